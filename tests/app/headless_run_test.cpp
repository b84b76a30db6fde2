// The frame loop in this process: a headless run must leave SDL's video,
// audio and controller subsystems untouched.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "app/game_run.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {
namespace fs = std::filesystem;

TEST(HeadlessRun, RunsFramesWithoutStartingAnySdlSubsystem) {
  fs::path prefs = fs::temp_directory_path() / ("kelto-headless-" + std::to_string(::getpid()));
  Options o;
  o.headless = true;
  o.frames = 10;
  o.assets = test::assetsDir();
  o.prefsDir = prefs.string();
  EXPECT_EQ(runGame(o, ""), 0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_TRUE(fs::exists(prefs / "prefs.sqlite3"));
  fs::remove_all(prefs);
}

}  // namespace
}  // namespace kelto
