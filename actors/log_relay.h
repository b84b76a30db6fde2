// Writes a line of the scene's choosing to the log: bind `log` to a hook to see
// in a run's log (or a test's capture) that the hook fired.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace kelto {

class LogRelay : public Script {
 public:
  // Written before each line, so several relays can share one text.
  std::string prefix;

  void log(std::string text);
};

}  // namespace kelto
