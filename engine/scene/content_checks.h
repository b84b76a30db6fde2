// Checks that game code adds to `kelto check` for the text resources bound to
// one particular field: the engine only knows that a field holds text, the
// game knows that Type.field holds, say, a ranking sheet and what makes one
// wrong. A check registers itself from a static initialiser next to the class
// whose data it knows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

struct ContentProblem {
  int line = 1;  // 1-based, in the checked file
  std::string message;
};

// Gets the file's whole text (already known to read as JSON when it is JSON).
using TextResourceCheck = std::function<std::vector<ContentProblem>(const std::string& text)>;

// `field` is "Type.field" as a scene names it, e.g. "KeltoLevelManager.rankingSheet".
// Returns true so it can initialise a static.
bool registerTextResourceCheck(std::string field, TextResourceCheck check);
// The check registered for that field, or null.
const TextResourceCheck* textResourceCheckFor(std::string_view field);

}  // namespace kelto
