// The shipped TestLevel, played headless from scripted input: the mesh is baked
// as the scene becomes active, and the relays it is wired with answer.
#include <gtest/gtest.h>

#include "actors/kelto_entity_player.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preferences_store.h"
#include "engine/store/resources.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

class TestLevelTest : public ::testing::Test {
 protected:
  // Services are put in place before the scene is loaded, since its components come to life
  // against them.
  void SetUp() override {
    World& w = tw.world();
    w.setService(std::make_unique<Resources>(test::assetsDir(), w.log()));
    w.setService(std::make_unique<PreferencesStore>("", w.log()));
    input = &w.setService(std::make_unique<Input>());
    input->setAxes(defaultAxes());
    input->attach(w);
    Physics::of(w);
    Audio::install(w, false);
    // Told to follow scenes ahead of the load below, because the mesh is baked when a scene
    // becomes active.
    w.setService(std::make_unique<Navigation>(w.log())).followScenes(w);
    scenes = &w.setService(std::make_unique<SceneManager>(w, test::assetsDir()));
    ASSERT_TRUE(scenes->loadSceneNow("TestLevel"));
    tw.step();
  }
  void tap(Key k) {
    input->queueKey(k, true);
    input->queueKey(k, false);
    tw.step();
  }

  test::TestWorld tw;
  Input* input = nullptr;
  SceneManager* scenes = nullptr;
};

TEST_F(TestLevelTest, LoadsBakesAndPlaysWithoutErrors) {
  EXPECT_TRUE(tw.world().service<Navigation>()->hasMesh());
  ASSERT_NE(KeltoEntityPlayer::singleton.get(), nullptr);
  ASSERT_TRUE(KeltoEnemyBehaviorBase::enemiesInPlay.has_value());
  EXPECT_EQ(KeltoEnemyBehaviorBase::enemiesInPlay->size(), 3u);
  // Positions are compared by index after the run, so this relies on the enemy list keeping its
  // order and size meanwhile.
  std::vector<Vec3> start;
  for (auto* e : *KeltoEnemyBehaviorBase::enemiesInPlay) start.push_back(e->node().position());
  // Two seconds leave room for the message due at 1.5 s.
  tw.run(2.0f);
  EXPECT_TRUE(tw.log().contains(LogLevel::Info, "TestLevel: the level has run for 1.5 seconds"));
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
  // Every pursuer has walked off along its patrol.
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_GT(distance((*KeltoEnemyBehaviorBase::enemiesInPlay)[i]->node().position(), start[i]), 1.0f) << i;
}

TEST_F(TestLevelTest, TerminalAnswersTheActionButtonOnlyInItsZone) {
  // Pressed outside the zone first. The log keeps its lines, so this absence can be checked only
  // before the terminal has been used.
  tap(Key::E);
  EXPECT_FALSE(tw.log().containsText("the terminal was used"));
  // Walk right into the terminal's zone, then act.
  input->queueKey(Key::D, true);
  tw.run(0.5f);
  input->queueKey(Key::D, false);
  tw.step(2);
  // Separates a walk that missed the zone from a button that did not answer, and guards the steps
  // that follow.
  ASSERT_NE(KeltoEntityPlayer::singleton->nearbyInteraction.get(), nullptr);
  tap(Key::E);
  EXPECT_TRUE(tw.log().contains(LogLevel::Info, "TestLevel: the terminal was used"));
  tap(Key::Q);
  EXPECT_TRUE(tw.log().contains(LogLevel::Info, "TestLevel: the tablet button was pushed"));
}

// Returns null when no enemy has the name, and also when the one that has it is not a pursuer. The
// enemy list is an optional that is dereferenced unchecked, so call this only with the level
// loaded.
KeltoPursuerBehavior* pursuerNamed(const std::string& name) {
  for (auto* e : *KeltoEnemyBehaviorBase::enemiesInPlay)
    if (e->object().name() == name) return dynamic_cast<KeltoPursuerBehavior*>(e);
  return nullptr;
}

TEST_F(TestLevelTest, TheScreenWallHidesThePlayerFromThePursuerBehindIt) {
  KeltoPursuerBehavior* guard = pursuerNamed("Pursuer3");
  ASSERT_NE(guard, nullptr);
  KeltoEntity& player = *KeltoEntityPlayer::singleton->entityTarget.get();
  SceneObject& spot = tw.world().createObject("Spot");
  // MoveToPosition takes a node, not coordinates, so one spare object is placed at each point in
  // turn.
  auto warp = [&](KeltoEntity& e, Vec3 p) {
    spot.node().setPosition(p);
    e.MoveToPosition(&spot.node());
  };
  warp(*guard->user.get(), {6, 0, 4});
  guard->user->movementDirection = {-1, 0};
  warp(player, {2, 0, 4});  // four units away, straight ahead, across the screen
  // Asked directly with no frame stepped since the warps, so the pursuer's own behaviour cannot
  // move or turn it first. It stands at x 6 facing -x, towards the player at x 2, and only the
  // screen blocks the view.
  EXPECT_FALSE(guard->canSeePlayer());
  warp(player, {8, 0, 4});
  // Turned to face +x, where the player now stands two units away on the open side. The same query
  // then succeeds, which shows that the earlier refusal was not a general failure to see.
  guard->user->movementDirection = {1, 0};
  EXPECT_TRUE(guard->canSeePlayer());
  // Played on, it starts a chase and says so.
  tw.step();
  EXPECT_TRUE(guard->aggro);
  EXPECT_TRUE(tw.log().contains(LogLevel::Info, "Pursuer3: spotted the player"));
}

}  // namespace
}  // namespace kelto
