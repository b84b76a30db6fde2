// The key bindings: one control set for the keyboard and a list of gamepad
// sets, one of them current and cycled by a key; and whether the run key is a
// toggle (the default) or is held to run, as the player chose in the options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/key_id.h"

namespace kelto {

class KeltoGamePadInputs : public Script {
 public:
  struct controls {
    std::string name;
    KeyId moveLeft, moveRight, moveUp, moveDown, pauseButton, confirmButton, cancelButton, runButton, actionButton,
        tabletButton, powerL, powerR, powerLCycle, powerRCycle;
  };

  static Handle<KeltoGamePadInputs> singleton;
  // Counts the changes of the player's keys (each applyPlayerControls), so
  // texts that name keys can tell when to name them again.
  static uint32_t keysChanged;

  KeyId swapGamepads;
  controls keyboardInputs;
  std::vector<controls> gamepads;
  int32_t gamePadIndex = 0;
  // Run while the run key is held instead of switching at each press. The
  // player's stored choice replaces the scene's value before the first frame.
  bool holdToRun = false;

  static constexpr const char* kHoldToRunKey = "kelto.play.holdToRun";
  // The player's choice: stored for every later level and applied to the
  // recorded control sets at once.
  static void chooseHoldToRun(World& world, bool hold);
  // The stored choice, or toggling when none was made.
  static bool storedHoldToRun(World& world);

  // The current gamepad set, or null when there is none.
  const controls* currentGamepad() const;
  // The key stored under a field name of a control set ("runButton"); None for unknown names.
  static KeyId keyByName(const controls& set, std::string_view fieldName);
  // Whether the named control went down this frame on the keyboard or the current gamepad set.
  bool pressedEither(std::string_view fieldName) const;
  // Whether it is down now on either.
  bool heldEither(std::string_view fieldName) const;

  // Sets the keys the player chose on the Controls page over the scene's own
  // (on load, and again whenever the page changes them).
  void applyPlayerControls();

  void onLoad() override;
  void onStart() override;
  void onUpdate() override;

 private:
  // The scene's sets, so that a reset brings them back.
  controls sceneKeyboard_;
  std::vector<controls> sceneGamepads_;
  bool sceneKept_ = false;
};

// Submits the UI button that the selection has selected.
class KeltoGamepadButton : public Script {
 public:
  void forceSubmit();
};

}  // namespace kelto
