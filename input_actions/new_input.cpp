/*
 * Forwards calls by action name to the back end, turning the name into an action first where one
 * is involved. It holds no state of its own, so a handle registered later serves the calls that
 * follow. The map calls and the full reset act on the registered handle and need no lookup.
 */
#include "input_actions/new_input.h"

#include "input_actions/backend.h"

namespace Quorvane {

using BackEnd::Backend;

void NewInput::SetInputHandle(kelto::PlayerInput* handle) { Backend::SetInputHandle(handle); }
void NewInput::SwitchActionMap(const std::string& actionMap) { Backend::SwitchActionMap(actionMap); }
void NewInput::EnableActionMap(const std::string& actionMap) { Backend::EnableActionMap(actionMap); }
void NewInput::DisableActionMap(const std::string& actionMap) { Backend::DisableActionMap(actionMap); }

void NewInput::Rebind(const std::string& actionName, const std::string& bindingPath, int32_t bindingIndex) {
  // The lookup gives null for an unknown name or before a handle is registered, and that null is
  // passed on untested, here and in the other calls by name.
  Backend::Rebind(Backend::GetAction(actionName), bindingPath, bindingIndex);
}

std::string NewInput::GetBindingName(const std::string& actionName, int32_t bindingIndex) {
  return Backend::GetBindingName(Backend::GetAction(actionName), bindingIndex);
}

void NewInput::ResetRebinds() { Backend::ResetRebinds(); }

void NewInput::ResetRebind(const std::string& actionName, int32_t bindingIndex) {
  // The index goes through unchanged, so 0 means every binding of the action here too, not just
  // the first.
  Backend::ResetRebind(Backend::GetAction(actionName), bindingIndex);
}

bool NewInput::GetButtonDown(const std::string& actionName) { return Backend::GetButtonDown(Backend::GetAction(actionName)); }
bool NewInput::GetButton(const std::string& actionName) { return Backend::GetButton(Backend::GetAction(actionName)); }
bool NewInput::GetButtonUp(const std::string& actionName) { return Backend::GetButtonUp(Backend::GetAction(actionName)); }
float NewInput::GetAxis(const std::string& actionName) { return Backend::GetAxis(Backend::GetAction(actionName)); }
kelto::Vec2 NewInput::GetVector2(const std::string& actionName) { return Backend::GetVector2(Backend::GetAction(actionName)); }
kelto::Vec3 NewInput::GetVector3(const std::string& actionName) { return Backend::GetVector3(Backend::GetAction(actionName)); }

}  // namespace Quorvane
