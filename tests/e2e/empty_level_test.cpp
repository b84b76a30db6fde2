// The level template (assets/Scenes/EmptyLevel.yaml) plays as the manual says:
// a shard to take, a pursuer that catches, an exit to the results screen.
#include <gtest/gtest.h>

#include "game/kelto_level_manager.h"
#include "tests/e2e/level_run.h"

namespace kelto::test {
namespace {

LevelRunSetup templateRun() {
  LevelRunSetup setup;
  setup.extraScenes = {"EmptyLevel"};
  return setup;
}

TEST(EmptyLevel, TheShardAndTheExitEndTheLevelInTheResultsScreen) {
  LevelRun run("EmptyLevel", "emptylevel_route.txt", templateRun());
  ASSERT_TRUE(run.loaded());
  bool finished = run.stepUntil([&] { return objectAt(run.world(), "ResultsScreen").activeSelf(); }, 420);
  EXPECT_TRUE(finished) << "the route reaches the exit";
  KeltoLevelManager& level = *KeltoLevelManager::singleton.get();
  EXPECT_EQ(level.shardsCollected, 1);
  EXPECT_EQ(level.livesLost, 0);
  EXPECT_FALSE(objectAt(run.world(), "Hud").activeSelf()) << "the display goes with the level";
}

TEST(EmptyLevel, ThePursuerCatchesAPlayerInItsWay) {
  // Into the pursuer's triangle, then wait there.
  LevelRun run("EmptyLevel", LevelRun::ScriptText{"30 down D\n30 down W\n150 up W\n240 up D\n"}, templateRun());
  ASSERT_TRUE(run.loaded());
  bool caught = run.stepUntil([&] { return KeltoLevelManager::singleton->livesLost > 0; }, 1200);
  EXPECT_TRUE(caught);
  run.step(5);
  EXPECT_TRUE(objectAt(run.world(), "Hud/DeathScreen").activeInHierarchy());
}

}  // namespace
}  // namespace kelto::test
