// Where something was written: a file and a line in it. Objects, components
// and hook bindings built from scene files carry one, so run-time messages and
// `kelto check` can send the designer to the line to change.
#pragma once

#include <memory>
#include <string>

namespace kelto {

struct SourceSpot {
  std::shared_ptr<const std::string> file;  // shared by everything read from one file
  int line = 0;                             // 1-based; 0 when unknown

  bool known() const { return file && !file->empty(); }
  // "FILE:LINE" (or just FILE), empty when unknown.
  std::string text() const {
    if (!known()) return {};
    return line > 0 ? *file + ":" + std::to_string(line) : *file;
  }
};

}  // namespace kelto
