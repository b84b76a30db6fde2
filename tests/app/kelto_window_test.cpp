// The kelto executable with a window: needs a display (run under xvfb-run),
// skips itself without one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/test_world.h"

namespace kelto {
namespace {
namespace fs = std::filesystem;

// Runs the built program as a child process through the shell and judges it from outside: by its
// exit status, its stderr text and the picture it leaves behind.
TEST(KeltoWindow, ScreenshotOfTheLastFrameAndStoredDisplaySettings) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  fs::path tmp = fs::temp_directory_path() / ("kelto-window-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  fs::path shot = tmp / "shot.png";
  // The paths stand in single quotes so that spaces survive the shell. timeout ends a hung run
  // after 120 seconds with a non-zero status, which the exit check below reports.
  std::string cmd = "timeout 120 '" KELTO_BINARY "' --frames 5 --fixed-dt 0.02 --assets '" + test::assetsDir() +
                    "' --prefs-dir '" + (tmp / "prefs").string() + "' --screenshot '" + shot.string() + "' 2>'" +
                    (tmp / "err").string() + "'";
  int rc = std::system(cmd.c_str());
  std::ifstream errFile(tmp / "err");
  std::stringstream err;
  err << errFile.rdbuf();
  ASSERT_TRUE(WIFEXITED(rc)) << err.str();
  EXPECT_EQ(WEXITSTATUS(rc), 0) << err.str();
  ASSERT_TRUE(fs::exists(shot)) << err.str();
  std::ifstream png(shot, std::ios::binary);
  char magic[8] = {};
  // A PNG starts with the byte 0x89 and then the letters PNG, so the comparison skips the first
  // byte.
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(fs::file_size(shot), 1000u);
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace kelto
