// The player's own keys for the game's control sets. The Controls page keeps
// them as overrides of the action set Settings/KeltoControls, registered from
// an object named KeltoControls, so under "Quorvane.Rebinds.KeltoControls".
// Each action is named after a `controls` field; its binding "key" sets that
// field of the keyboard set, its binding "pad" that field of every gamepad set.
// Fields without an override keep what the scene gave them.
#pragma once

#include <string>

#include "actors/kelto_game_pad_inputs.h"

namespace kelto {

struct KeltoPlayerControls {
  static constexpr const char* kActionSet = "Settings/KeltoControls";
  static constexpr const char* kHandleObject = "KeltoControls";
  static constexpr const char* kKeyBinding = "key";
  static constexpr const char* kPadBinding = "pad";

  // The preferences key that holds the overrides.
  static std::string storeKey();
  // Writes the stored overrides into the sets; false (and the sets as they
  // were) when nothing is stored or the action set cannot be had.
  static bool apply(World& world, KeltoGamePadInputs::controls& keyboard,
                    std::vector<KeltoGamePadInputs::controls>& gamepads);
  // What the player reads for a control's keyboard key now ("E", "Left
  // Shift"): the control sets' in a level, else the stored or default key of
  // the action set; empty for a name that is no control.
  static std::string keyboardKeyName(World& world, const std::string& field);
};

}  // namespace kelto
