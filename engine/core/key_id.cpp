/*
 * Translates keys to names and back through one table in which a name's position is its key's
 * number. keyName indexes the table directly, while keyFromName scans it and turns the position
 * found back into a key.
 */
#include "engine/core/key_id.h"

#include <array>

namespace kelto {
namespace {

const std::vector<std::string_view>& names() {
  // The order must match the Key enum: Key::A is 1 and finds "A" at index 1. A name left out would
  // shift all those after it.
  static const std::vector<std::string_view> n = {
      "None",
      "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
      "S", "T", "U", "V", "W", "X", "Y", "Z",
      "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
      "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
      "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
      "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
      "Minus", "Equals", "Comma", "Period", "Slash", "Semicolon", "Quote", "LeftBracket", "RightBracket",
      "Backslash", "BackQuote",
      "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
      "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9",
      "JoystickButton10", "JoystickButton11", "JoystickButton12", "JoystickButton13", "JoystickButton14",
  };
  return n;
}

}  // namespace

std::string_view keyName(KeyId k) {
  // A negative number turns into a huge size_t, so one comparison rejects both ends; Key::Count
  // reads "None" too.
  auto i = static_cast<size_t>(k.index());
  return i < names().size() ? names()[i] : "None";
}

// The match is exact, so "space" finds nothing, while "None" succeeds and gives Key::None.
std::optional<KeyId> keyFromName(std::string_view name) {
  const auto& n = names();
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return KeyId(static_cast<Key>(i));
  return std::nullopt;
}

const std::vector<std::string_view>& allKeyNames() {
  static_assert(static_cast<int>(Key::Count) > 0);
  return names();
}

}  // namespace kelto
