// Level02 played headless from its route: Brask turns and talks, the doors of
// Lantern Lane peek without catching a player who times them, the bonus shards
// blink and hop at 30 s, the hall watchman passes the alcove, the ferry ends it.
#include <gtest/gtest.h>

#include "actors/kelto_brask_behavior.h"
#include "actors/kelto_enemy_behavior_base.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_mb_monkey_door.h"
#include "engine/json/json_reader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;
using test::objectAt;

KeltoLevelManager& level() { return *KeltoLevelManager::singleton; }
Vec3 playerAt() { return KeltoEntityPlayer::singleton->entityTarget->node().position(); }

TEST(Level02, TheRouteTimesTheDoorsAndTheWatchmenAndReachesTheFerry) {
  LevelRun run("Level02", "level02_route.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  EXPECT_EQ(level().levelIndex, 1);
  KeltoBraskBehavior& brask = *objectAt(w, "Brask").get<KeltoBraskBehavior>();
  SpriteRenderer& face = *brask.sprite;
  SceneObject& talk = objectAt(w, "Brask/Talk");
  std::vector<SceneObject*> bonuses;
  for (int i = 1; i <= 3; ++i) bonuses.push_back(&objectAt(w, "BonusShards/Bonus Shard" + std::to_string(i)));
  auto spotOf = [&](SceneObject* b) {
    Node& spots = objectAt(w, "Bonus Placer").node();
    for (size_t k = 0; k < spots.childCount(); ++k)
      if (distance(spots.child(k)->position(), b->node().position()) < 1e-3f) return static_cast<int>(k);
    return -1;
  };
  run.step();
  ASSERT_EQ(KeltoMBMonkeyDoor::doors->size(), 4u);
  EXPECT_EQ(spotOf(bonuses[0]), 1);
  EXPECT_EQ(spotOf(bonuses[1]), 2);
  EXPECT_EQ(spotOf(bonuses[2]), 3);

  // East of Brask he looks right, past him to the west he looks left (his picture faces left).
  ASSERT_TRUE(run.stepUntil([&] { return playerAt().x > -15; }, 600));
  EXPECT_TRUE(face.flipX);
  // A word with Brask: his tip on screen, and no emote while he talks.
  ASSERT_TRUE(run.stepUntil([&] { return talk.activeSelf(); }, 600));
  run.step();
  EXPECT_EQ(KeltoGameGUI::singleton->messageText->text.rfind("Brask: ", 0), 0u);
  for (int i = 0; i < 120; ++i) {
    run.step();
    for (auto& e : brask.emotes) ASSERT_FALSE(e->activeSelf()) << "latched while he talks";
  }
  ASSERT_TRUE(run.stepUntil([&] { return playerAt().x < -25; }, 600));
  EXPECT_FALSE(face.flipX);

  // Lantern Lane: doors light up around the player, who never stands in their light.
  int litFrames = 0;
  bool blinkedOff = false;
  std::vector<int> before;
  ASSERT_TRUE(run.stepUntil(
      [&] {
        for (KeltoMBMonkeyDoor* d : *KeltoMBMonkeyDoor::doors)
          litFrames += d->node().find("Peek/Gaze")->object().activeInHierarchy() ? 1 : 0;
        if (level().timeTaken > 25.5f && level().timeTaken < 29.9f)
          blinkedOff = blinkedOff || !bonuses[1]->node().child(0)->object().activeSelf();
        return level().timeTaken >= 30.2f;
      },
      2400));
  EXPECT_GT(litFrames, 200);
  EXPECT_TRUE(blinkedOff) << "the bonus shards blink before they move";
  EXPECT_NE(spotOf(bonuses[1]), 2) << "and hop at 30 s";
  EXPECT_TRUE(bonuses[1]->node().child(0)->object().activeSelf());
  EXPECT_EQ(level().livesLost, 0);

  // The ledger at the lane's end, then the fish hall: the watchman passes the alcove without seeing.
  KeltoEnemyBehaviorBase* hall = objectAt(w, "Watchman 2 Home/Watchman 2").get<KeltoEnemyBehaviorBase>();
  bool sawInHall = false;
  ASSERT_TRUE(run.stepUntil(
      [&] {
        sawInHall = sawInHall || hall->aggro;
        return !objectAt(w, "Exit/Zone").activeSelf();
      },
      2400));
  EXPECT_FALSE(sawInHall);
  EXPECT_EQ(level().livesLost, 0);
  EXPECT_FALSE(objectAt(w, "SecretFiles/Ledger1").activeSelf());
  EXPECT_GE(level().shardsCollected, 140);
  EXPECT_FALSE(KeltoGameManager::isGoing()) << "the exit holds the play";
  EXPECT_TRUE(objectAt(w, "ResultsScreen").activeSelf());
  // A first clear: the results store it, then Brask's word at the quay, then the level select.
  ASSERT_TRUE(run.stepUntil([&] { return w.service<SceneManager>()->activeSceneName() == "Quayside"; }, 900));
  JsonValue save = parseJsonOrNull(KeltoGameManager::singleton->gameData);
  EXPECT_EQ(save["clearedLevels"][1].asInt(), 1);
  EXPECT_EQ(save["stageRecords"][1]["secrets"].asInt(), 1);
  ASSERT_TRUE(run.stepUntil([&] { return w.service<SceneManager>()->activeSceneName() == "LevelSelect"; }, 600));
}

}  // namespace
}  // namespace kelto
