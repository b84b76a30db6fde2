// The property the JSON fuzz target and the corpus replay test both check:
// whatever the reader accepts, the writer's text reads back and writes the
// same text again, and reads of missing keys and elements add nothing.
#pragma once

#include <string>
#include <string_view>

#include "engine/json/json.h"

namespace kelto::fuzz {

// Touches every accessor on every node, including reads that miss.
inline void walkJson(const JsonValue& v, size_t& work) {
  ++work;
  (void)v.asNumber();
  (void)v.asInt();
  (void)v.asInt64();
  (void)v.asBool();
  work += v.asString().size();
  (void)v.get("missing-key").asInt();
  (void)v.get(-1).asString();
  (void)v.get(static_cast<int>(v.size())).asNumber();
  for (const auto& m : v.members()) {
    work += v.get(m.key).size();
    walkJson(m.value, work);
  }
  for (const auto& e : v.elements()) walkJson(e, work);
}

// Empty when the round trip holds, else what went wrong.
inline std::string checkJsonRoundTrip(std::string_view input) {
  JsonParseResult first = parseJson(input);
  if (!first.ok()) {
    if (first.error->line < 1 || first.error->column < 1 || first.error->message.empty()) {
      return "error without a position or message";
    }
    return {};
  }
  size_t work = 0;
  walkJson(first.value, work);
  std::string written = first.value.write();
  JsonParseResult second = parseJson(written);
  if (!second.ok()) return "written text does not read back: " + second.error->toString() + " in " + written;
  std::string again = second.value.write();
  if (again != written) return "second write differs: " + written + " vs " + again;
  if (first.value.write() != written) return "reading added something to the value";
  return {};
}

}  // namespace kelto::fuzz
