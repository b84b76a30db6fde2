// Level03 played headless from its scripts: the stalker wakes and heads for
// the player with its reach across the hall, a bell stuns everyone but the
// warden, the braziers move the spawn point, and a death there brings the
// player back to the brazier and the stalker back to its lair.
#include <gtest/gtest.h>

#include "actors/kelto_enemy_behavior_base.h"
#include "actors/kelto_enemy_murder_monkey_mod.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/scene/scene_manager.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;
using test::objectAt;

KeltoLevelManager& level() { return *KeltoLevelManager::singleton; }
Vec3 playerAt() { return KeltoEntityPlayer::singleton->entityTarget->node().position(); }

struct Cast {
  KeltoPursuerBehavior* stalker;
  KeltoPursuerBehavior* keeper1;
  KeltoPursuerBehavior* keeper2;
  KeltoPursuerBehavior* warden;
  SceneObject* reach;
};

Cast cast(World& w) {
  auto pursuer = [&](const std::string& path) { return objectAt(w, path).get<KeltoPursuerBehavior>(); };
  return {pursuer("Stalker 1 Home/Stalker 1"), pursuer("Keeper 1 Home/Keeper 1"), pursuer("Keeper 2 Home/Keeper 2"),
          pursuer("Warden 1 Home/Warden 1"), &objectAt(w, "Stalker 1 Home/Stalker 1/Hit/Reach")};
}

TEST(Level03, TheRouteWakesTheStalkerRingsABellAndCrossesTheOssuary) {
  LevelRun run("Level03", "level03_route.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  EXPECT_EQ(level().levelIndex, 2);
  Cast c = cast(w);
  SceneObject& lair = objectAt(w, "Stalker 1 Home");
  EXPECT_FALSE(lair.activeSelf()) << "asleep until the player passes";
  EXPECT_TRUE(c.warden->bossEnemy);

  ASSERT_TRUE(run.stepUntil([&] { return lair.activeSelf(); }, 600));
  EXPECT_GT(playerAt().z, -4.0f) << "woken once the player is past its door (z -6 to -4)";
  run.step(30);
  EXPECT_EQ(c.stalker->patrolPathContainer.get(), &KeltoEntityPlayer::singleton->node());
  EXPECT_TRUE(c.reach->activeInHierarchy()) << "its reach shows while it moves";

  // The bell: everyone reels but the warden.
  ASSERT_TRUE(run.stepUntil([&] { return c.keeper1->stunTime > 0; }, 300));
  EXPECT_GT(c.stalker->stunTime, 4.5f);
  EXPECT_GT(c.keeper2->stunTime, 4.5f);
  EXPECT_EQ(c.warden->stunTime, 0);
  EXPECT_FALSE(c.reach->activeInHierarchy()) << "a stunned stalker reaches for nobody";
  EXPECT_TRUE(objectAt(w, "Bell 2/Rung").activeSelf());

  // The checkpoints take the spawn point with them, and the exit ends the level.
  ASSERT_TRUE(run.stepUntil([&] { return !objectAt(w, "Exit/Zone").activeSelf(); }, 1800));
  EXPECT_EQ(level().livesLost, 0);
  Node* spawn = level().yourSpawnPoint.get();
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->parent()->object().name(), "Checkpoint 2");
  EXPECT_TRUE(objectAt(w, "Checkpoint 1 Marker/Lit").activeSelf());
  EXPECT_FALSE(objectAt(w, "SecretFiles/Relic1").activeSelf());
  EXPECT_FALSE(c.warden->aggro) << "the warden never saw the player";
  // A first clear of the last level: its results, the finale, the credits.
  EXPECT_TRUE(objectAt(w, "ResultsScreen").activeSelf());
  ASSERT_TRUE(run.stepUntil([&] { return w.service<SceneManager>()->activeSceneName() == "Finale"; }, 900));
  ASSERT_TRUE(run.stepUntil([&] { return w.service<SceneManager>()->activeSceneName() == "Credits"; }, 600));
}

TEST(Level03, CaughtAtTheBrazierTheStalkerGoesBackToItsLairAndComesAgain) {
  LevelRun run("Level03", "level03_caught.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  Cast c = cast(w);
  Node& lair = objectAt(w, "Stalker 1 Home").node();
  auto spawnIn = [&](const char* checkpoint) {
    Node* parent = level().yourSpawnPoint ? level().yourSpawnPoint->parent() : nullptr;
    return parent && parent->object().name() == checkpoint;
  };
  ASSERT_TRUE(run.stepUntil([&] { return spawnIn("Checkpoint 1"); }, 900));
  // It walks to the player, its reach turned the way it goes.
  Vec2 heading;
  ASSERT_TRUE(run.stepUntil(
      [&] {
        heading = c.stalker->user->movementDirection;
        return heading.length() > 0.9f && heading.y > 0.9f;
      },
      900));
  run.step();
  Vec3 ahead = c.reach->node().rotation().rotate(Vec3::up());
  Vec2 dir = c.stalker->user->movementDirection.normalized();
  EXPECT_NEAR(ahead.x, dir.x, 0.05f);
  EXPECT_NEAR(ahead.z, dir.y, 0.05f);
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 1; }, 1200));
  ASSERT_TRUE(run.stepUntil([&] { return KeltoGameManager::isGoing(); }, 400)) << "continued";
  Vec3 p = playerAt(), s = level().yourSpawnPoint->position();
  EXPECT_NEAR(p.x, s.x, 1e-3f);
  EXPECT_NEAR(p.z, s.z, 1e-3f);
  Vec3 at = c.stalker->user->node().position(), home = lair.position();
  EXPECT_NEAR(at.x, home.x, 0.2f);
  EXPECT_NEAR(at.z, home.z, 0.2f);
  EXPECT_FALSE(c.stalker->aggro);
  // It comes again: out of the lair (its own patrol point) and round to the player.
  run.step(240);
  EXPECT_GT(distance(c.stalker->user->node().position(), home), 5.0f);
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 2; }, 1200));
}

}  // namespace
}  // namespace kelto
