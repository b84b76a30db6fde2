// The component reference of docs/SCENES.md, printed from the type registry
// so that it can be regenerated whenever types change:
//   cmake --build build --target scene-docs
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace kelto {

// The heading under which docs/SCENES.md carries the reference, to its end.
extern const char* const kReferenceHeading;

// Markdown: every registered component and record type with its fields
// (scene type and default) and the operations hooks may bind.
void writeComponentReference(std::ostream& out);

// The manual with everything below kReferenceHeading replaced by a fresh
// reference; nothing when the manual has no such heading.
std::optional<std::string> manualWithReference(const std::string& manual);

}  // namespace kelto
