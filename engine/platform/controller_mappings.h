// Game-controller mappings added when the game starts, so pads SDL does not
// know out of the box work too: SDL's text database ("gamecontrollerdb.txt")
// from the assets folder (shipped) and then from the preferences folder (the
// player's own), and last the SDL_GAMECONTROLLERCONFIG variable, one mapping
// a line. A later mapping of the same pad replaces an earlier one, so the
// player's file and the variable win over what the game ships.
#pragma once

#include <string>
#include <vector>

namespace kelto {

class Log;

struct ControllerMappingSource {
  std::string what;  // for the log: a file path or the variable's name
  int added = 0;     // a file: mappings new to SDL (one that replaces an earlier is not
                     // counted); the variable: the lines taken
};

// Needs SDL's game-controller subsystem started. Missing files are passed
// over; unreadable ones and bad lines are reported and skipped.
std::vector<ControllerMappingSource> addControllerMappings(const std::vector<std::string>& databaseFiles, Log& log);

// The files looked for, in order: <assets>/gamecontrollerdb.txt,
// <assets>/Settings/gamecontrollerdb.txt, <prefs>/gamecontrollerdb.txt.
std::vector<std::string> controllerDatabaseFiles(const std::string& assetsDir, const std::string& prefsDir);

constexpr const char* kControllerConfigVariable = "SDL_GAMECONTROLLERCONFIG";

}  // namespace kelto
