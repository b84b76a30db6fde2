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

constexpr Key kKeys[] = {
    {"navAgentRadius", &NavSettings::agentRadius},
    {"navAgentHeight", &NavSettings::agentHeight},
    {"navMaxClimb", &NavSettings::maxClimb},
    {"navMaxSlope", &NavSettings::maxSlope},
    {"navCellSize", &NavSettings::cellSize},
    {"navCellHeight", &NavSettings::cellHeight},
    {"navRegionMinSize", &NavSettings::regionMinSize},
    {"navRegionMergeSize", &NavSettings::regionMergeSize},
    {"navEdgeMaxLength", &NavSettings::edgeMaxLength},
    {"navEdgeMaxError", &NavSettings::edgeMaxError},
    {"navDetailSampleDistance", &NavSettings::detailSampleDistance},
    {"navDetailSampleMaxError", &NavSettings::detailSampleMaxError},
};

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

NavSettings NavSettings::fromMap(const std::map<std::string, std::string>& settings, Log& log) {
  NavSettings s;
  for (const Key& k : kKeys) {
    auto it = settings.find(k.name);
    if (it == settings.end()) continue;
    float v = 0;
    if (parseFloat(it->second, v))
      s.*k.member = v;
    else
      log.warningf("Navigation setting {} is not a number: \"{}\"; keeping {}", k.name, it->second, s.*k.member);
  }
  return s;
}

std::string NavSettings::problem() const {
  const std::pair<const char*, float> positive[] = {
      {"cell size", cellSize}, {"cell height", cellHeight}, {"agent height", agentHeight}};
  for (auto& [name, v] : positive)
    if (!(v > 0)) return std::string(name) + " must be above 0";
  const std::pair<const char*, float> nonNegative[] = {
      {"agent radius", agentRadius},   {"max climb", maxClimb},
      {"region min size", regionMinSize}, {"region merge size", regionMergeSize},
      {"edge max length", edgeMaxLength}, {"edge max error", edgeMaxError},
      {"detail sample distance", detailSampleDistance},
      {"detail sample max error", detailSampleMaxError}};
  for (auto& [name, v] : nonNegative)
    if (!(v >= 0) || !std::isfinite(v)) return std::string(name) + " must be 0 or more";
  if (!(maxSlope >= 0 && maxSlope < 90)) return "max slope must be from 0 to below 90 degrees";
  return {};
}

}  // namespace kelto
