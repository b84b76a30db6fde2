/*
 * Translates SDL keyboard scancodes and controller buttons into the game's own numbers by table
 * lookup. The keyboard table is filled once, on the first call, and the pad table at compile time.
 * Both lookups check the range first, so a number SDL might add later gives an empty result
 * instead of a read past the table.
 */
#include "engine/platform/sdl_keymap.h"

#include <SDL.h>

#include <array>

namespace kelto {
namespace {

struct Pair {
  SDL_Scancode sc;
  Key key;
};

// Keys outside the runs that buildTable fills by counting, so each is paired by hand.
constexpr Pair kKeys[] = {
    {SDL_SCANCODE_SPACE, Key::Space},        {SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_ESCAPE, Key::Escape},      {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_INSERT, Key::Insert},      {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},            {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown},  {SDL_SCANCODE_UP, Key::UpArrow},
    {SDL_SCANCODE_DOWN, Key::DownArrow},     {SDL_SCANCODE_LEFT, Key::LeftArrow},
    {SDL_SCANCODE_RIGHT, Key::RightArrow},   {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift},  {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_RCTRL, Key::RightControl}, {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt},      {SDL_SCANCODE_MINUS, Key::Minus},
    {SDL_SCANCODE_EQUALS, Key::Equals},      {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},      {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon}, {SDL_SCANCODE_APOSTROPHE, Key::Quote},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash}, {SDL_SCANCODE_GRAVE, Key::BackQuote},
};

std::array<Key, SDL_NUM_SCANCODES> buildTable() {
  // Scancodes not set below keep the value-initialized Key, numerically 0.
  std::array<Key, SDL_NUM_SCANCODES> t{};
  // Letters, digits and function keys are contiguous in both enumerations.
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = static_cast<Key>(static_cast<int>(Key::A) + i);
  // SDL orders the digit row 1 to 9 and then 0, so the loop ends with i = 8 at the 9 key and 0 is
  // set apart.
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<Key>(static_cast<int>(Key::Alpha1) + i);
  t[SDL_SCANCODE_0] = Key::Alpha0;
  // Stops at F12, because SDL's F13 does not follow directly after it.
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<Key>(static_cast<int>(Key::F1) + i);
  for (auto& p : kKeys) t[p.sc] = p.key;
  return t;
}

constexpr std::array<int, SDL_CONTROLLER_BUTTON_MAX> buildPadTable() {
  std::array<int, SDL_CONTROLLER_BUTTON_MAX> t{};
  // 0 is a real button here (A), so without this fill an unmapped button, such as a paddle, would
  // act as A.
  for (auto& v : t) v = -1;
  t[SDL_CONTROLLER_BUTTON_A] = 0;
  t[SDL_CONTROLLER_BUTTON_B] = 1;
  t[SDL_CONTROLLER_BUTTON_X] = 2;
  t[SDL_CONTROLLER_BUTTON_Y] = 3;
  t[SDL_CONTROLLER_BUTTON_LEFTSHOULDER] = 4;
  t[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] = 5;
  t[SDL_CONTROLLER_BUTTON_BACK] = 6;
  t[SDL_CONTROLLER_BUTTON_START] = 7;
  t[SDL_CONTROLLER_BUTTON_LEFTSTICK] = 8;
  t[SDL_CONTROLLER_BUTTON_RIGHTSTICK] = 9;
  t[SDL_CONTROLLER_BUTTON_DPAD_UP] = 10;
  t[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = 11;
  t[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = 12;
  t[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = 13;
  t[SDL_CONTROLLER_BUTTON_GUIDE] = 14;
  return t;
}

}  // namespace

KeyId keyFromScancode(int sc) {
  // A function-local static is built on first use, and C++ makes that initialization thread-safe.
  static const auto table = buildTable();
  if (sc < 0 || sc >= SDL_NUM_SCANCODES) return {};
  return table[static_cast<size_t>(sc)];
}

int padButtonFromSdl(int b) {
  static constexpr auto table = buildPadTable();
  // SDL's invalid button is -1 and stops here too; pumpEvents drops negative results.
  if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX) return -1;
  return table[static_cast<size_t>(b)];
}

}  // namespace kelto
