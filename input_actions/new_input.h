// The input-action facade: scripts ask for input by action name ("Jump", or
// "Menu/Jump" for one map's), switch and toggle action maps by name, and
// rebind an action's binding to a new control path. Every call looks the
// action up through the back end and hands over to it; before a handle is
// registered everything does nothing and reads false or zero.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace kelto {
class PlayerInput;
}

namespace Quorvane {

class NewInput {
 public:
  static void SetInputHandle(kelto::PlayerInput* handle);
  static void SwitchActionMap(const std::string& actionMap);
  static void EnableActionMap(const std::string& actionMap);
  static void DisableActionMap(const std::string& actionMap);

  static void Rebind(const std::string& actionName, const std::string& bindingPath, int32_t bindingIndex);
  static std::string GetBindingName(const std::string& actionName, int32_t bindingIndex);
  static void ResetRebinds();
  static void ResetRebind(const std::string& actionName, int32_t bindingIndex);

  static bool GetButtonDown(const std::string& actionName);
  static bool GetButton(const std::string& actionName);
  static bool GetButtonUp(const std::string& actionName);
  static float GetAxis(const std::string& actionName);
  static kelto::Vec2 GetVector2(const std::string& actionName);
  static kelto::Vec3 GetVector3(const std::string& actionName);
};

}  // namespace Quorvane
