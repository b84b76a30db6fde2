// Where the game's assets are when --assets is not given. A folder counts only
// when it has the build list, so a half-filled build folder is never picked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelto {

// The folder of the running executable (from /proc/self/exe, else argv[0]).
std::string executableDir(const char* argv0);

// Candidates in order: <exe>/assets, <exe>/../assets (the build tree, where
// kelto sits in app/), <exe>/../share/kelto/assets (an install), ./assets,
// then the source tree's assets this binary was built from. Each tried path
// is appended to `tried` for the error message.
std::optional<std::string> findAssetsDir(const std::string& exeDir, std::vector<std::string>& tried);

// The file every assets folder has.
constexpr const char* kBuildListFile = "build_list.yaml";

}  // namespace kelto
