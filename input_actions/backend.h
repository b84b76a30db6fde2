// The back end of the input-action facade: the one registered player-input
// handle, actions looked up by name, the reads with their phase test, and the
// handle's binding overrides kept in the preferences store under
// "Quorvane.Rebinds." followed by the name of the handle's scene object.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace kelto {
class InputAction;
class PlayerInput;
}  // namespace kelto

namespace Quorvane::BackEnd {

class Backend {
 public:
  static constexpr const char* REBINDS_DIRECTORY = "Quorvane.Rebinds";
  // The store key of the overrides of a handle on a scene object of that name.
  static std::string RebindsKeyFor(const std::string& objectName);

  // Registers the handle (replacing any earlier one) and restores its stored overrides.
  static void SetInputHandle(kelto::PlayerInput* handle);
  static kelto::PlayerInput* InputHandle();
  // Null (reported once per name) when the handle's action set has no such
  // action, and null without a word before any handle is registered.
  static kelto::InputAction* GetAction(const std::string& actionName);

  static void SwitchActionMap(const std::string& actionMap);
  static void EnableActionMap(const std::string& actionMap);
  static void DisableActionMap(const std::string& actionMap);

  static void Rebind(kelto::InputAction* action, const std::string& bindingPath, int32_t bindingIndex);
  static std::string GetBindingName(const kelto::InputAction* action, int32_t bindingIndex);
  static void ResetRebinds();
  // Index 0 resets every binding of the action, any other index that binding only.
  static void ResetRebind(kelto::InputAction* action, int32_t bindingIndex);

  static bool GetButtonDown(const kelto::InputAction* action);
  static bool GetButton(const kelto::InputAction* action);
  static bool GetButtonUp(const kelto::InputAction* action);
  static float GetAxis(const kelto::InputAction* action);
  static kelto::Vec2 GetVector2(const kelto::InputAction* action);
  static kelto::Vec3 GetVector3(const kelto::InputAction* action);

 private:
  static std::string RebindsDirectory();
  static void SaveRebinds();
  static void LoadRebinds();
  static bool CheckActionPhase(const kelto::InputAction* action);

  static kelto::Handle<kelto::PlayerInput> _inputHandle;
  // Unknown names already reported for the registered handle: a script that
  // polls one every frame says so once, not sixty times a second.
  static std::set<std::string, std::less<>> _reportedNames;
};

}  // namespace Quorvane::BackEnd
