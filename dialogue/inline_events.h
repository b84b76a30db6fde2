// The inline events of one dialogue box: the bank entry under the dialogue key
// followed by "-properties" holds the inside of a JSON array of objects, each
// an event at a character position:
//
//   {c: 0, s: 20}, {c: 12, b: 0.4}, {c: 13, v: 2, e: 0, ea: 1}
//
// c: position (characters already shown; absent is 0), b: pause in seconds,
// s: characters per second, v: voice line, e: hook index, ea: its argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"

namespace kelto {

struct InlineEvent {
  int32_t c = 0;
  std::optional<float> b;
  std::optional<float> s;
  std::optional<int32_t> v;
  int32_t ea = 0;
  std::optional<int32_t> e;
};

struct InlineEventList {
  std::vector<InlineEvent> events;
  // Set when the entry does not parse; the position is within the entry.
  std::optional<JsonError> error;
  bool ok() const { return !error.has_value(); }
  // The largest position any event names (-1 with no events).
  int32_t lastPosition = -1;
};

// Reads an entry; an empty entry has no events.
InlineEventList parseInlineEvents(std::string_view entry);

// A member counts as given when it is there and reads as true: true, any
// number (0 included), or a text other than "" and "false" (any case, blanks
// around it ignored). Absent, null, false, "false" and "" are not given;
// nor is an array or an object, which hold no value.
bool inlineMemberGiven(const JsonValue& member);
// A given member's value: a number as it is, true as 1, a text as the
// decimal number it spells (0 when it spells none).
double inlineMemberNumber(const JsonValue& member);
// An integer member drops its fraction toward zero (clamped to 32 bits).
int32_t inlineMemberInt(const JsonValue& member);

}  // namespace kelto
