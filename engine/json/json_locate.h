// Finds where a value sits in a JSON text, for messages that point a designer
// at the line to fix. The text is one the game's reader accepts (unquoted
// keys, a comma before a closing bracket).
#pragma once

#include <cstddef>
#include <string_view>

namespace kelto {

// The 1-based line on which element `index` of the array under the top-level
// key `key` starts; 0 when the text has no such key or element.
int jsonElementLine(std::string_view text, std::string_view key, size_t index);

}  // namespace kelto
