// One source of a named axis: a pair of key lists and, optionally, a gamepad
// stick or trigger with a dead zone. Several definitions may share a name;
// their values add up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/key_id.h"
#include "engine/core/log.h"

namespace kelto {

enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

std::string_view padAxisName(PadAxis a);
std::optional<PadAxis> padAxisFromName(std::string_view name);

struct AxisDefinition {
  std::string name;
  std::vector<KeyId> negative;  // any held gives -1
  std::vector<KeyId> positive;  // any held gives +1
  std::optional<PadAxis> padAxis;
  // Stick values closer to rest than this read 0; beyond it the value is
  // rescaled so the stick still reaches 1 at the edge.
  float deadZone = 0.2f;
  bool invert = false;  // sticks report +y down; "up" axes invert

  // The stick's contribution after dead zone and inversion.
  float stickValue(float raw) const;
};

// The axes the game ships with: Horizontal (A/D, arrows, left stick x) and
// Vertical (S/W, arrows, left stick y inverted so up is +1).
std::vector<AxisDefinition> defaultAxes();

// Reads an input settings file (assets/Settings/input_axes.yaml). Errors name
// the file and line; a definition with errors is skipped, the rest are kept.
// Returns nullopt when the file is missing or cannot be parsed at all.
std::optional<std::vector<AxisDefinition>> loadAxisSettings(const std::string& path, Log& log);
std::optional<std::vector<AxisDefinition>> parseAxisSettings(const std::string& text, const std::string& fileName,
                                                             Log& log);

}  // namespace kelto
