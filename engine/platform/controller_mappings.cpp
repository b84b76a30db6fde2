/*
 * Lists the places a controller database may lie and feeds those that exist to SDL, followed by
 * the mappings in an environment variable. Unreadable files and bad lines are logged and skipped,
 * so one fault doesn't stop the rest. The result tells which sources were used.
 */
#include "engine/platform/controller_mappings.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/log.h"

namespace kelto {

std::vector<std::string> controllerDatabaseFiles(const std::string& assetsDir, const std::string& prefsDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  if (!assetsDir.empty()) {
    files.push_back((fs::path(assetsDir) / "gamecontrollerdb.txt").string());
    files.push_back((fs::path(assetsDir) / "Settings" / "gamecontrollerdb.txt").string());
  }
  // SDL lets a later mapping for the same controller replace an earlier one from a file, so the
  // preferences file comes after the assets.
  if (!prefsDir.empty()) files.push_back((fs::path(prefsDir) / "gamecontrollerdb.txt").string());
  return files;
}

std::vector<ControllerMappingSource> addControllerMappings(const std::vector<std::string>& databaseFiles, Log& log) {
  std::vector<ControllerMappingSource> used;
  for (const std::string& file : databaseFiles) {
    std::error_code ec;
    // With an error code the check doesn't throw; a missing file is passed over without a warning.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    int n = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (n < 0) {
      log.warningf("cannot read the controller database {}: {}", file, SDL_GetError());
      continue;
    }
    used.push_back({file, n});
  }
  // SDL reads the variable itself when its controller subsystem starts, that
  // is before the files above; adding its lines again puts them last.
  if (const char* env = std::getenv(kControllerConfigVariable); env && *env) {
    ControllerMappingSource fromEnv{kControllerConfigVariable, 0};
    std::istringstream lines(env);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
      ++lineNo;
      if (line.empty() || line[0] == '#') continue;
      if (SDL_GameControllerAddMapping(line.c_str()) < 0)
        log.warningf("{} line {} is not a controller mapping: {}", kControllerConfigVariable, lineNo, SDL_GetError());
      else
        ++fromEnv.added;
    }
    used.push_back(fromEnv);
  }
  for (const auto& s : used) log.infof("controller mappings: {} from {}", s.added, s.what);
  return used;
}

}  // namespace kelto
