/*
 * Turns the text of one bank entry into a list of typed events. The entry is only the inside of an
 * array, so it is wrapped into a whole JSON document, parsed, and read back element by element.
 * Each member first passes inlineMemberGiven and only then a conversion, because the conversions
 * return 0 for a missing value and could not tell it from a written 0. A parse error ends the work
 * with no events and a position shifted back to the entry's own text.
 */
#include "dialogue/inline_events.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/decimal_text.h"

namespace kelto {
namespace {

constexpr std::string_view kOpen = "{events: [";
// The wrapper itself uses a bare key and a comma before the closing brace, so it depends on
// parseJson accepting both.
constexpr std::string_view kClose = "],}";

bool spellsFalse(std::string_view s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // The length test keeps the indexing below in range and rejects longer words: " False " passes
  // once trimmed, "falsey" does not.
  if (s.size() != 5) return false;
  for (size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != "false"[i]) return false;
  return true;
}

}  // namespace

bool inlineMemberGiven(const JsonValue& m) {
  switch (m.type()) {
    case JsonValue::Type::Bool: return m.asBool();
    case JsonValue::Type::Number: return true;
    case JsonValue::Type::String: return !m.stringView().empty() && !spellsFalse(m.stringView());
    default: return false;
  }
}

double inlineMemberNumber(const JsonValue& m) {
  switch (m.type()) {
    case JsonValue::Type::Bool: return m.asBool() ? 1.0 : 0.0;
    case JsonValue::Type::Number: return m.asNumber();
    case JsonValue::Type::String: return decimalTextAsDouble(m.stringView());
    default: return 0.0;
  }
}

int32_t inlineMemberInt(const JsonValue& m) {
  double d = std::trunc(inlineMemberNumber(m));
  // NaN has to go before the clamp, which would let it through to a cast with undefined behaviour.
  // Infinities are handled by the clamp.
  if (std::isnan(d)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // Both limits are exact as doubles, so the cast always fits: -2.7 gives -2 and 1e12 gives
  // 2147483647.
  return static_cast<int32_t>(std::clamp(d, lo, hi));
}

InlineEventList parseInlineEvents(std::string_view entry) {
  InlineEventList out;
  std::string wrapped;
  wrapped.reserve(kOpen.size() + entry.size() + kClose.size());
  wrapped.append(kOpen).append(entry).append(kClose);
  JsonParseResult r = parseJson(wrapped);
  if (!r.ok()) {
    JsonError e = *r.error;
    // Positions count from the entry's own start, as the designer wrote it.
    if (e.line == 1) e.column = std::max(1, e.column - static_cast<int>(kOpen.size()));
    out.error = e;
    return out;
  }
  const JsonValue& list = r.value["events"];
  out.events.reserve(list.size());
  for (const JsonValue& ev : list.elements()) {
    InlineEvent e;
    auto given = [&](const char* key) { return inlineMemberGiven(ev[key]); };
    // A member not given keeps its default: c and ea stay 0, while the others stay empty, so "b:
    // 0" remains distinct from no b at all.
    if (given("c")) e.c = inlineMemberInt(ev["c"]);
    if (given("b")) e.b = static_cast<float>(inlineMemberNumber(ev["b"]));
    if (given("s")) e.s = static_cast<float>(inlineMemberNumber(ev["s"]));
    if (given("v")) e.v = inlineMemberInt(ev["v"]);
    if (given("ea")) e.ea = inlineMemberInt(ev["ea"]);
    if (given("e")) e.e = inlineMemberInt(ev["e"]);
    // Events keep their written order, so the largest position need not belong to the last one.
    out.lastPosition = std::max(out.lastPosition, e.c);
    out.events.push_back(e);
  }
  return out;
}

}  // namespace kelto
