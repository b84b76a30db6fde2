/*
 * Gives static access to one PlayerInput: finding actions, switching maps, reading values and
 * changing bindings. SetInputHandle comes first, since the other calls that need the input do
 * little or nothing without it; it also restores the stored overrides. Rebinding and resetting
 * change the action set in memory, then write to the preferences store under a key made from the
 * input object's name.
 */
#include "input_actions/backend.h"

#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input_action.h"
#include "engine/input/player_input.h"
#include "engine/input/stored_overrides.h"
#include "engine/store/preferences_store.h"

namespace Quorvane::BackEnd {

using kelto::ActionPhase;
using kelto::InputAction;
using kelto::InputActionSet;
using kelto::PlayerInput;
using kelto::PreferencesStore;

kelto::Handle<PlayerInput> Backend::_inputHandle;
std::set<std::string, std::less<>> Backend::_reportedNames;
// Going through SetInputHandle clears the handle and the reported names together.
KELTO_STATIC_RESET({
  Backend::SetInputHandle(nullptr);
});

namespace {

// Folds "no input" and "no action set" into one null, so callers need a single check.
InputActionSet* handleSet(PlayerInput* h) { return h ? h->actionSet() : nullptr; }

}  // namespace

std::string Backend::RebindsKeyFor(const std::string& objectName) {
  return std::string(REBINDS_DIRECTORY) + "." + objectName;
}

// The object's name is part of the key, so renaming the object makes it look for its overrides
// under a different key, and objects sharing a name share overrides.
std::string Backend::RebindsDirectory() {
  PlayerInput* h = _inputHandle.get();
  return RebindsKeyFor(h ? h->object().name() : std::string());
}

// The handle must be set before LoadRebinds, which reads it. Clearing the names lets a new input
// report its own missing actions.
void Backend::SetInputHandle(PlayerInput* handle) {
  _inputHandle.reset(handle);
  _reportedNames.clear();
  if (handle) LoadRebinds();
}

PlayerInput* Backend::InputHandle() { return _inputHandle.get(); }

void Backend::LoadRebinds() {
  PlayerInput* h = _inputHandle.get();
  InputActionSet* set = handleSet(h);
  if (!set) {
    if (h) h->world().log().errorf("InputHandler on {}: its PlayerInput has no action set; nothing to restore{}", h->object().path(),
                                 h->object().whereInFile());
    return;
  }
  auto* store = h->world().service<PreferencesStore>();
  if (!store) return;
  kelto::loadStoredOverrides(*set, *store, RebindsDirectory(), h->world().log());
}

void Backend::SaveRebinds() {
  PlayerInput* h = _inputHandle.get();
  InputActionSet* set = handleSet(h);
  if (!set) return;
  auto* store = h->world().service<PreferencesStore>();
  if (!store) {
    h->world().log().errorf("No preferences store: the input overrides of {} were not saved", h->object().path());
    return;
  }
  // Writes the overrides of the whole set, not just the binding that changed.
  store->setString(RebindsDirectory(), set->saveOverridesJson());
}

InputAction* Backend::GetAction(const std::string& actionName) {
  PlayerInput* h = _inputHandle.get();
  InputActionSet* set = handleSet(h);
  if (!set) return nullptr;
  if (InputAction* a = set->findAction(actionName)) return a;
  // The insert succeeds only the first time a name is seen, so code asking for a missing action
  // every frame logs it once.
  if (_reportedNames.insert(actionName).second)
    h->world().log().errorf("Input actions of {}: no action '{}'{}", h->object().path(), actionName, h->object().whereInFile());
  return nullptr;
}

void Backend::SwitchActionMap(const std::string& actionMap) {
  if (PlayerInput* h = _inputHandle.get()) h->switchCurrentActionMap(actionMap);
}

void Backend::EnableActionMap(const std::string& actionMap) {
  if (InputActionSet* set = handleSet(_inputHandle.get()))
    if (kelto::InputActionMap* m = set->findMap(actionMap)) m->enable();
}

void Backend::DisableActionMap(const std::string& actionMap) {
  if (InputActionSet* set = handleSet(_inputHandle.get()))
    if (kelto::InputActionMap* m = set->findMap(actionMap)) m->disable();
}

void Backend::Rebind(InputAction* action, const std::string& bindingPath, int32_t bindingIndex) {
  PlayerInput* h = _inputHandle.get();
  if (!action || !h) return;
  // A refused override is not saved, which leaves the stored document untouched.
  if (action->setOverridePath(bindingIndex, bindingPath, h->world().log())) SaveRebinds();
}

std::string Backend::GetBindingName(const InputAction* action, int32_t bindingIndex) {
  PlayerInput* h = _inputHandle.get();
  if (!action || !h) return {};
  // The sign is tested before the cast, because -1 as size_t would become a huge index.
  if (bindingIndex < 0 || static_cast<size_t>(bindingIndex) >= action->bindings().size()) {
    h->world().log().errorf("input action {}/{}: no binding {} (it has {}){}", action->mapName(), action->name(), bindingIndex,
                            action->bindings().size(), h->object().whereInFile());
    return {};
  }
  return kelto::controlDisplayName(action->bindings()[static_cast<size_t>(bindingIndex)].effectivePath());
}

void Backend::ResetRebinds() {
  PlayerInput* h = _inputHandle.get();
  InputActionSet* set = handleSet(h);
  if (!set) return;
  set->removeAllOverrides();
  if (auto* store = h->world().service<PreferencesStore>()) store->setString(RebindsDirectory(), "");
}

void Backend::ResetRebind(InputAction* action, int32_t bindingIndex) {
  PlayerInput* h = _inputHandle.get();
  if (!action || !h) return;
  // Index 0 clears every override of the action; any other index clears just that one, and a
  // failed removal skips the save.
  if (bindingIndex == 0) action->removeAllOverrides();
  else if (!action->removeOverride(bindingIndex, h->world().log())) return;
  SaveRebinds();
}

// Tells whether the action is in one of three active phases. It dereferences action, so callers
// test for null first.
bool Backend::CheckActionPhase(const InputAction* action) {
  ActionPhase p = action->phase();
  return p == ActionPhase::Started || p == ActionPhase::Performed || p == ActionPhase::Canceled;
}

bool Backend::GetButtonDown(const InputAction* action) {
  // Needs a trigger as well as a value above 0, which separates a press from GetButton's test of
  // the phase alone.
  return action && CheckActionPhase(action) && action->triggered() && action->readFloat() > 0;
}

bool Backend::GetButton(const InputAction* action) { return action && CheckActionPhase(action); }

bool Backend::GetButtonUp(const InputAction* action) {
  // Leaves out the phase test used by the other readers: a trigger with the value back at 0 is
  // enough to count as a release.
  return action && action->triggered() && action->readFloat() <= 0;
}

// Outside the active phases the axis reads 0, as the vector readers below give a default vector.
float Backend::GetAxis(const InputAction* action) { return action && CheckActionPhase(action) ? action->readFloat() : 0.0f; }

kelto::Vec2 Backend::GetVector2(const InputAction* action) {
  return action && CheckActionPhase(action) ? action->readVec2() : kelto::Vec2();
}

kelto::Vec3 Backend::GetVector3(const InputAction* action) {
  return action && CheckActionPhase(action) ? action->readVec3() : kelto::Vec3();
}

}  // namespace Quorvane::BackEnd
