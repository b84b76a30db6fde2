// The game's lenient JSON reader. Beyond strict JSON it accepts identifier-like
// unquoted keys ({stages:[0]}), a comma before a closing bracket and a leading
// UTF-8 byte-order mark. It never crashes or recurses without bound: nesting
// past kJsonMaxDepth is an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json_value.h"

namespace kelto {

inline constexpr int kJsonMaxDepth = 512;

struct JsonError {
  int line = 1;    // 1-based
  int column = 1;  // 1-based, in characters (UTF-8 sequences count once)
  std::string message;
  // "LINE:COLUMN: message"
  std::string toString() const;
};

struct JsonParseResult {
  JsonValue value;  // null when the text did not parse
  std::optional<JsonError> error;
  bool ok() const { return !error.has_value(); }
  explicit operator bool() const { return ok(); }
};

// Reads one JSON value (surrounded by optional whitespace). A key that occurs
// twice keeps its first position and takes the later value.
JsonParseResult parseJson(std::string_view text);
// The value, or null when the text does not parse.
JsonValue parseJsonOrNull(std::string_view text);

}  // namespace kelto
