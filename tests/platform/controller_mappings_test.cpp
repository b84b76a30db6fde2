// Controller mappings at start: the shipped database, the player's own in the
// preferences folder, then SDL_GAMECONTROLLERCONFIG, each later one winning.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/controller_mappings.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Pad A is listed in both files and pad B in the player's file and the variable, so each pad tests
// one step of the order.
constexpr const char* kPadA = "03000000aaaa00000000000000000000";
constexpr const char* kPadB = "03000000bbbb00000000000000000000";

// Asks SDL which mapping it holds now. A mapping reads GUID,name,bindings, so the name lies
// between the first two commas. SDL allocates the string, hence the copy and SDL_free.
std::string nameOf(const char* guid) {
  char* m = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  if (!m) return "(none)";
  std::string s(m);
  SDL_free(m);
  size_t a = s.find(','), b = s.find(',', a + 1);
  return s.substr(a + 1, b - a - 1);
}

std::string line(const char* guid, const char* name) {
  return std::string(guid) + "," + name + ",a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,";
}

TEST(ControllerMappings, TheShippedFileThePlayersFileAndTheVariableEachWinOverTheOneBefore) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  test::TestWorld tw;
  // The process id keeps test runs side by side out of each other's folders, and the removal
  // clears what an earlier run with the same id left.
  fs::path root = fs::temp_directory_path() / ("kelto-pads-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "assets");
  fs::create_directories(root / "prefs");
  // The stream is a temporary: it closes, and so flushes, at the end of the statement, before the
  // file is read.
  std::ofstream(root / "assets" / "gamecontrollerdb.txt") << "# shipped\n" << line(kPadA, "Shipped Pad") << "\n";
  std::ofstream(root / "prefs" / "gamecontrollerdb.txt")
      << line(kPadA, "Player Pad") << "\n" << line(kPadB, "Player Pad B") << "\n";
  std::string env = line(kPadB, "Env Pad") + "\nnot a mapping\n";
  ::setenv(kControllerConfigVariable, env.c_str(), 1);

  auto files = controllerDatabaseFiles((root / "assets").string(), (root / "prefs").string());
  auto used = addControllerMappings(files, tw->log());
  ::unsetenv(kControllerConfigVariable);

  EXPECT_EQ(nameOf(kPadA), "Player Pad");
  EXPECT_EQ(nameOf(kPadB), "Env Pad");
  ASSERT_EQ(used.size(), 3u) << "assets/Settings has no file: passed over";
  EXPECT_EQ(used[0].added, 1);
  // A file's count covers new pads only.
  EXPECT_EQ(used[1].added, 1) << "pad B is new; pad A's mapping was replaced";
  EXPECT_EQ(used[2].what, kControllerConfigVariable);
  // Pad B already had the player's mapping, yet the variable's replacement of it counts, unlike
  // pad A's replacement in the file above.
  EXPECT_EQ(used[2].added, 1);
  bool warned = false;
  for (const LogLine& l : tw.log().lines()) warned |= l.text.find("line 2 is not a controller mapping") != std::string::npos;
  EXPECT_TRUE(warned);
  fs::remove_all(root);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace kelto
