// `kelto check`: validates scene files, and the prefabs and text resources they
// name, from YAML and the type registry alone (no World, no script runs).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kelto {

// Checks the named scene files, or every scene of the build list and every
// prefab under Prefabs/ when `files` is empty. Prints one "FILE:LINE: message" line per problem; returns 1 when
// there is any, 0 otherwise.
int runSceneCheck(const std::string& assetsDir, const std::vector<std::string>& files, std::ostream& out);

}  // namespace kelto
