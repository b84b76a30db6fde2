// Control paths of the input-action system: "<Device>/control", such as
// "<Keyboard>/space", "<Gamepad>/buttonSouth", "<Gamepad>/leftStick",
// "<Mouse>/leftButton". They name what a binding reads and are what players
// rebind; overrides store them as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/key_id.h"
#include "engine/core/math.h"
#include "engine/input/axis_definition.h"

namespace kelto {

class Input;

struct Control {
  enum class Kind { Key, PadAxis, Stick, PointerButton };
  Kind kind = Kind::Key;
  KeyId key;                         // keys and gamepad buttons
  PadAxis axis = PadAxis::LeftX;     // one axis of a stick, or a trigger
  bool leftStick = true;             // Stick: which one
  int pointerButton = 0;             // PointerButton: 0 left, 1 right, 2 middle

  // The control's value now: buttons 0 or 1; axes -1..1 (stick y up is +);
  // sticks as a 2D vector. Summed over pads where several are connected.
  Vec2 read(const Input& in) const;
  bool isVector() const { return kind == Kind::Stick; }
  // Keys, pad buttons and pointer buttons that went down in this frame; axes
  // and sticks have no such moment and never do.
  bool wentDown(const Input& in) const;
};

// Nothing for paths of unknown devices or controls.
std::optional<Control> parseControlPath(std::string_view path);

// The human-readable text of a control, without the device: "Space", "Q",
// "Left Arrow", "7"; pad buttons by their printed names ("A", "Start",
// "D-Pad Left"); "Left Stick". Unknown paths give the part after the last '/'.
std::string controlDisplayName(std::string_view path);

// "<Keyboard>/space" for Key::Space; gamepad buttons give their <Gamepad> path.
std::string controlPathOf(KeyId key);

}  // namespace kelto
