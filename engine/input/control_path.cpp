#include "engine/input/control_path.h"

#include <array>
#include <cctype>

#include "engine/input/input.h"

namespace kelto {
namespace {

constexpr std::array<std::string_view, 15> kPadButtons = {
    "buttonSouth", "buttonEast",      "buttonWest",       "buttonNorth", "leftShoulder",
    "rightShoulder", "select",        "start",            "leftStickPress", "rightStickPress",
    "dpad/up",     "dpad/down",       "dpad/left",        "dpad/right",  "home"};

// Keyboard control names are the key names with a lower-case first letter.
std::string keyboardName(KeyId k) {
  std::string n(keyName(k));
  if (!n.empty()) n[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(n[0])));
  return n;
}

std::optional<KeyId> keyFromControl(std::string_view c) {
  if (c == "enter") return KeyId(Key::Return);
  if (c.size() == 6 && c.substr(0, 5) == "digit" && std::isdigit(static_cast<unsigned char>(c[5])))
    return KeyId(static_cast<Key>(static_cast<int>(Key::Alpha0) + (c[5] - '0')));
  for (auto name : allKeyNames()) {
    if (name.size() != c.size() || name == "None" || name.starts_with("Joystick")) continue;
    if (std::tolower(static_cast<unsigned char>(name[0])) == c[0] && name.substr(1) == c.substr(1))
      return keyFromName(name);
  }
  return std::nullopt;
}

// "leftShoulder" -> "Left Shoulder", "dpad/up" -> "Dpad Up".
std::string words(std::string_view s) {
  std::string out;
  bool startWord = true;
  for (char ch : s) {
    if (ch == '/') {
      startWord = true;
      continue;
    }
    if (std::isupper(static_cast<unsigned char>(ch)) && !out.empty()) startWord = true;
    if (startWord && !out.empty()) out += ' ';
    out += startWord ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    startWord = false;
  }
  return out;
}

// What players read on a pad: the face letters and the names printed on the
// common controllers, not the positions the paths use.
constexpr std::array<std::string_view, 15> kPadButtonNames = {
    "A",     "B",     "X",     "Y",     "Left Shoulder", "Right Shoulder", "Back",       "Start",
    "Left Stick Press", "Right Stick Press", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right", "Guide"};

}  // namespace

Vec2 Control::read(const Input& in) const {
  switch (kind) {
    case Kind::Key: return {in.held(key) ? 1.0f : 0.0f, 0};
    case Kind::PointerButton: return {in.pointerHeld(pointerButton) ? 1.0f : 0.0f, 0};
    case Kind::PadAxis: {
      float v = 0;
      for (int pad : in.padIds()) v += in.padAxis(pad, axis);
      // Sticks report +y down; up reads positive here, as everywhere in the game.
      if (axis == PadAxis::LeftY || axis == PadAxis::RightY) v = -v;
      return {std::clamp(v, -1.0f, 1.0f), 0};
    }
    case Kind::Stick: {
      PadAxis x = leftStick ? PadAxis::LeftX : PadAxis::RightX;
      PadAxis y = leftStick ? PadAxis::LeftY : PadAxis::RightY;
      Vec2 v;
      for (int pad : in.padIds()) v += Vec2(in.padAxis(pad, x), -in.padAxis(pad, y));
      return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
    }
  }
  return {};
}

bool Control::wentDown(const Input& in) const {
  if (kind == Kind::Key) return in.pressed(key);
  if (kind == Kind::PointerButton) return in.pointerPressed(pointerButton);
  return false;
}

std::optional<Control> parseControlPath(std::string_view path) {
  if (path.empty() || path.front() != '<') return std::nullopt;
  size_t close = path.find(">/");
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view device = path.substr(1, close - 1);
  std::string_view c = path.substr(close + 2);
  Control out;
  if (device == "Keyboard") {
    auto k = keyFromControl(c);
    if (!k) return std::nullopt;
    out.key = *k;
    return out;
  }
  if (device == "Gamepad") {
    for (size_t i = 0; i < kPadButtons.size(); ++i)
      if (kPadButtons[i] == c) {
        out.key = KeyId(static_cast<Key>(static_cast<int>(Key::JoystickButton0) + static_cast<int>(i)));
        return out;
      }
    struct AxisName {
      std::string_view name;
      PadAxis axis;
    };
    for (auto [n, a] : {AxisName{"leftStick/x", PadAxis::LeftX}, AxisName{"leftStick/y", PadAxis::LeftY},
                        AxisName{"rightStick/x", PadAxis::RightX}, AxisName{"rightStick/y", PadAxis::RightY},
                        AxisName{"leftTrigger", PadAxis::TriggerLeft}, AxisName{"rightTrigger", PadAxis::TriggerRight}})
      if (c == n) {
        out.kind = Control::Kind::PadAxis;
        out.axis = a;
        return out;
      }
    if (c == "leftStick" || c == "rightStick") {
      out.kind = Control::Kind::Stick;
      out.leftStick = c == "leftStick";
      return out;
    }
    return std::nullopt;
  }
  if (device == "Mouse" || device == "Pointer") {
    out.kind = Control::Kind::PointerButton;
    if (c == "leftButton" || c == "press") out.pointerButton = 0;
    else if (c == "rightButton") out.pointerButton = 1;
    else if (c == "middleButton") out.pointerButton = 2;
    else return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::string controlDisplayName(std::string_view path) {
  auto c = parseControlPath(path);
  if (c && c->kind == Control::Kind::Key && c->key.index() < static_cast<int>(Key::JoystickButton0)) {
    std::string_view n = keyName(c->key);
    if (n.starts_with("Alpha")) return std::string(n.substr(5));
    return words(n);
  }
  if (c && c->kind == Control::Kind::Key)
    return std::string(kPadButtonNames[static_cast<size_t>(c->key.index() - static_cast<int>(Key::JoystickButton0))]);
  if (c && c->kind == Control::Kind::PointerButton)
    return c->pointerButton == 0 ? "Left Click" : c->pointerButton == 1 ? "Right Click" : "Middle Click";
  size_t close = path.find(">/");
  std::string_view control = close == std::string_view::npos ? path : path.substr(close + 2);
  if (close == std::string_view::npos) {
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) control = path.substr(slash + 1);
  }
  return words(control);
}

std::string controlPathOf(KeyId key) {
  int i = key.index();
  int pad = static_cast<int>(Key::JoystickButton0);
  if (i >= pad && i < pad + static_cast<int>(kPadButtons.size()))
    return "<Gamepad>/" + std::string(kPadButtons[static_cast<size_t>(i - pad)]);
  if (key == KeyId{}) return {};
  return "<Keyboard>/" + keyboardName(key);
}

}  // namespace kelto
