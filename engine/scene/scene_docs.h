// The component reference of docs/SCENES.md, printed from the type registry
// so that it can be regenerated whenever types change (kelto_scene_docs).
#pragma once

#include <ostream>

namespace kelto {

// Markdown: every registered component and record type with its fields
// (scene type and default) and the operations hooks may bind.
void writeComponentReference(std::ostream& out);

}  // namespace kelto
