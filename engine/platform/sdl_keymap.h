// SDL scancodes and game-controller buttons to the game's KeyIds. Scancodes
// name physical positions, so WASD stays WASD on every keyboard layout.
#pragma once

#include "engine/core/key_id.h"

namespace kelto {

// Key::None for scancodes the game has no key for.
KeyId keyFromScancode(int sdlScancode);

// The JoystickButton index (0..14) of an SDL_GameControllerButton: A, B, X, Y,
// LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick, DPadUp,
// DPadDown, DPadLeft, DPadRight, Guide; -1 for buttons outside that list.
int padButtonFromSdl(int sdlButton);

}  // namespace kelto
