// A problem found in a scene or prefab file, with the file and line it is on;
// loaders collect them instead of stopping at the first one.
#pragma once

#include <string>
#include <vector>

namespace kelto {

class Log;

struct SceneError {
  std::string file;
  int line = 0;  // 1-based; 0 when the problem has no line (a missing file)
  std::string message;
  // "FILE:LINE: message", the form editors and `kelto check` understand.
  std::string text() const;
};

using SceneErrors = std::vector<SceneError>;

// Each error at error level as "FILE:LINE: message".
void logSceneErrors(Log& log, const SceneErrors& errors);

}  // namespace kelto
