/*
 * Checks the two lookups that turn SDL's codes into the engine's own: scancodes into keys and
 * controller buttons into button numbers. A code without a counterpart gives an empty key or -1,
 * so callers can drop it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/sdl_keymap.h"

namespace kelto {
namespace {

// A scancode names a place on the keyboard, not the letter printed there: on a German layout the
// key at SDL_SCANCODE_Z is labelled Y and still gives Key::Z.
TEST(SdlKeymap, ScancodesByPhysicalPosition) {
  const std::pair<SDL_Scancode, Key> cases[] = {
      {SDL_SCANCODE_A, Key::A},         {SDL_SCANCODE_Z, Key::Z},          {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_0, Key::Alpha0},    {SDL_SCANCODE_1, Key::Alpha1},     {SDL_SCANCODE_9, Key::Alpha9},
      {SDL_SCANCODE_F1, Key::F1},       {SDL_SCANCODE_F12, Key::F12},      {SDL_SCANCODE_UP, Key::UpArrow},
      {SDL_SCANCODE_LEFT, Key::LeftArrow}, {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_GRAVE, Key::BackQuote},
      {SDL_SCANCODE_F13, Key::None},    {SDL_SCANCODE_UNKNOWN, Key::None},
  };
  for (auto [sc, key] : cases) EXPECT_EQ(keyFromScancode(sc), KeyId(key)) << SDL_GetScancodeName(sc);
  EXPECT_EQ(keyFromScancode(-5), KeyId{});
  // SDL_NUM_SCANCODES is one past the last valid scancode, so this is the first value a lookup by
  // index must turn away.
  EXPECT_EQ(keyFromScancode(SDL_NUM_SCANCODES), KeyId{});
}

TEST(SdlKeymap, ControllerButtonsInTheDocumentedOrder) {
  // The place in this array is the expected number. It differs from SDL's own numbering: the left
  // shoulder is 9 in SDL and 4 here.
  const SDL_GameControllerButton order[] = {
      SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
      SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_GUIDE,
  };
  for (int i = 0; i < 15; ++i) EXPECT_EQ(padButtonFromSdl(order[i]), i) << i;
  EXPECT_EQ(padButtonFromSdl(SDL_CONTROLLER_BUTTON_MISC1), -1);
  EXPECT_EQ(padButtonFromSdl(SDL_CONTROLLER_BUTTON_INVALID), -1);
  EXPECT_EQ(padButtonFromSdl(SDL_CONTROLLER_BUTTON_MAX), -1);
}

}  // namespace
}  // namespace kelto
