// One keyboard key or gamepad button, with a stable name for scene files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// Values follow from the order without gaps and serve as positions in the name table, so a new key
// needs its name at the same place there. Inserting one renumbers those behind it.
enum class Key : int32_t {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash, BackQuote,
  // Gamepad buttons, any pad.
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
  // One past the last button, which makes it the number of entries with None included; it has no
  // name of its own.
  Count
};

struct KeyId {
  Key key = Key::None;
  constexpr KeyId() = default;
  constexpr KeyId(Key k) : key(k) {}  // NOLINT(google-explicit-constructor)
  constexpr bool operator==(const KeyId&) const = default;
  int index() const { return static_cast<int>(key); }
};

// The views point at string literals and stay valid for the whole run.
std::string_view keyName(KeyId k);
std::optional<KeyId> keyFromName(std::string_view name);
// Starts with "None", so a position in this list equals KeyId::index().
const std::vector<std::string_view>& allKeyNames();

}  // namespace kelto
