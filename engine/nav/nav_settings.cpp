/*
 * Reads navigation settings from text and says whether a bake can use them. One table ties the
 * text keys to float members; isKnownKey and fromLookup both walk it, so a row added there is
 * recognised and parsed alike. fromMap only adapts a string map to the lookup that fromLookup
 * takes. Reading does not check ranges: a radius of -1 is stored as given, and problem() is what
 * reports it.
 */
#include "engine/nav/nav_settings.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace kelto {

namespace {

struct Key {
  const char* name;
  float NavSettings::*member;
};

// Row order matters where two keys share a member: a scene that gives both maxClimb and agentClimb
// ends up with agentClimb, the later row.
constexpr Key kKeys[] = {
    {"navigation.agentRadius", &NavSettings::agentRadius},
    {"navigation.agentHeight", &NavSettings::agentHeight},
    {"navigation.maxClimb", &NavSettings::maxClimb},
    {"navigation.agentClimb", &NavSettings::maxClimb},  // the name the scene manual's example uses
    {"navigation.maxSlope", &NavSettings::maxSlope},
    {"navigation.cellSize", &NavSettings::cellSize},
    {"navigation.cellHeight", &NavSettings::cellHeight},
    {"navigation.regionMinSize", &NavSettings::regionMinSize},
    {"navigation.regionMergeSize", &NavSettings::regionMergeSize},
    {"navigation.edgeMaxLength", &NavSettings::edgeMaxLength},
    {"navigation.edgeMaxError", &NavSettings::edgeMaxError},
    {"navigation.detailSampleDistance", &NavSettings::detailSampleDistance},
    {"navigation.detailSampleMaxError", &NavSettings::detailSampleMaxError},
};

// The number must reach the end of the text, blanks after it aside: "0.5 " gives 0.5, while
// "0.5m", "inf" and "" are refused and leave `out` as it was.
bool parseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

bool NavSettings::isKnownKey(std::string_view key) {
  // Not a float, so it has no row in the table; without this line the scene check would report it
  // as unknown.
  if (key == "navigation.pathSearchExtents") return true;
  for (const Key& k : kKeys)
    if (key == k.name) return true;
  return false;
}

NavSettings NavSettings::fromLookup(const Lookup& lookup, Log& log) {
  NavSettings s;
  for (const Key& k : kKeys) {
    std::optional<std::string> text = lookup(k.name);
    if (!text) continue;
    float v = 0;
    if (parseFloat(*text, v))
      s.*k.member = v;
    else
      log.warningf("Navigation setting {} is not a number: \"{}\"; keeping {}", k.name, *text, s.*k.member);
  }
  return s;
}

NavSettings NavSettings::fromMap(const std::map<std::string, std::string>& settings, Log& log) {
  return fromLookup(
      [&settings](std::string_view key) -> std::optional<std::string> {
        auto it = settings.find(std::string(key));
        if (it == settings.end()) return std::nullopt;
        return it->second;
      },
      log);
}

// Gives only the first problem found, so mending one setting can bring up another.
std::string NavSettings::problem() const {
  const std::pair<const char*, float> positive[] = {
      {"cell size", cellSize}, {"cell height", cellHeight}, {"agent height", agentHeight}};
  // Written as !(v > 0) and not v <= 0, so that NaN is refused too.
  for (auto& [name, v] : positive)
    if (!(v > 0)) return std::string(name) + " must be above 0";
  const std::pair<const char*, float> nonNegative[] = {{"agent radius", agentRadius},
                                                       {"max climb", maxClimb},
                                                       {"region min size", regionMinSize},
                                                       {"region merge size", regionMergeSize},
                                                       {"edge max length", edgeMaxLength},
                                                       {"edge max error", edgeMaxError},
                                                       {"detail sample distance", detailSampleDistance},
                                                       {"detail sample max error", detailSampleMaxError}};
  for (auto& [name, v] : nonNegative)
    if (!(v >= 0) || !std::isfinite(v)) return std::string(name) + " must be 0 or more";
  // NaN fails both comparisons and is refused; 89.9 passes, 90 does not.
  if (!(maxSlope >= 0 && maxSlope < 90)) return "max slope must be from 0 to below 90 degrees";
  return {};
}

}  // namespace kelto
