// `kelto check`: validates scene files and the prefabs and text resources they
// name, then builds each scene that reads cleanly into a world of its own
// (dormant: no script runs) and runs the game's rules over it
// (engine/scene/check_rules.h).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kelto {

// Checks the named scenes (files, or names of the build list such as
// "Level01") and prefab files, or, when `files` is empty, every scene of the
// build list, every other scene file under Scenes/ and every prefab under
// Prefabs/. Prints one "FILE:LINE: message" line per problem, then a
// one-line summary; returns 1 when there is any problem, 0 otherwise.
int runSceneCheck(const std::string& assetsDir, const std::vector<std::string>& files, std::ostream& out);

// The scene file a `kelto check` argument names: a file path as it stands, a
// scene name ("Level01" is Scenes/Level01.yaml) or a path inside the assets folder.
std::optional<std::string> findSceneFile(const std::string& assetsDir, const std::string& nameOrPath);

}  // namespace kelto
