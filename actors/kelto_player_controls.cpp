/*
 * Carries the player's stored key choices into the control sets and finds the display name of a
 * keyboard key. Stored overrides are merged into the action set, and each usable one is written to
 * the control field that bears the action's name. Naming a key prefers the live KeltoGamePadInputs
 * and works from the action set only when there is none.
 */
#include "actors/kelto_player_controls.h"

#include "engine/input/control_path.h"
#include "engine/input/player_input.h"
#include "engine/input/stored_overrides.h"
#include "engine/reflect/type_info.h"
#include "engine/core/type_of.h"
#include "engine/store/preferences_store.h"
#include "engine/store/resources.h"
#include "input_actions/backend.h"

namespace kelto {
namespace {

using controls = KeltoGamePadInputs::controls;

// Returns a pointer into the set itself, so writing through it changes the binding; null if the
// name is no field or not a key.
KeyId* field(controls& set, const std::string& name) {
  static const TypeInfo& type = typeInfoStorage<controls>();
  const FieldInfo* f = type.findField(name);
  if (!f || f->type->kind != FieldKind::Key) return nullptr;
  return static_cast<KeyId*>(f->inRecord(&set));
}

}  // namespace

std::string KeltoPlayerControls::storeKey() { return Quorvane::BackEnd::Backend::RebindsKeyFor(kHandleObject); }

bool KeltoPlayerControls::apply(World& world, controls& keyboard, std::vector<controls>& gamepads) {
  auto* store = world.service<PreferencesStore>();
  auto* resources = world.service<Resources>();
  // With nothing stored, the action set is not even loaded.
  if (!store || !resources || store->getStringOr(storeKey()).empty()) return false;
  auto asset = resources->load<InputActionAsset>(kActionSet);
  if (!asset) {
    world.log().errorf("Player controls: no action set '{}'; the scene's keys stay", kActionSet);
    return false;
  }
  InputActionSet set = asset->set();
  if (loadStoredOverrides(set, *store, storeKey(), world.log()) == StoredOverrides::None) return false;
  std::vector<std::string> unusable;
  for (const InputActionMap& map : set.maps())
    for (const InputAction& action : map.actions())
      for (const InputBinding& b : action.bindings()) {
        // Bindings without an override are passed over, so their controls keep the key the caller
        // supplied.
        if (!b.overridePath) continue;
        bool pad = b.id == kPadBinding;
        if (!pad && b.id != kKeyBinding) continue;
        auto control = parseControlPath(*b.overridePath);
        // Looked up in the keyboard set for pad bindings too. Gamepad sets have the same type, so
        // a name found here is also found in each of them, and the unchecked dereference below
        // relies on that.
        KeyId* target = field(keyboard, action.name());
        if (!target || !control || control->kind != Control::Kind::Key) {
          unusable.push_back(action.name() + " " + *b.overridePath);
          continue;
        }
        if (!pad) {
          *target = control->key;
          continue;
        }
        // Written to every gamepad set, so the chosen button survives a swap to another set.
        for (controls& g : gamepads) *field(g, action.name()) = control->key;
      }
  // Gathered into one log entry with the count and the first example, instead of one entry per
  // key.
  if (!unusable.empty())
    world.log().errorf("Player controls: {} stored key(s) cannot drive a control ({}...); those keep the scene's key",
                       unusable.size(), unusable.front());
  return true;
}

std::string KeltoPlayerControls::keyboardKeyName(World& world, const std::string& name) {
  KeltoGamePadInputs* pads = KeltoGamePadInputs::singleton.get();
  // Texts may be filled in before the sets record themselves (first frame).
  for (Component* c : world.activeComponents())
    if (!pads) pads = dynamic_cast<KeltoGamePadInputs*>(c);
  // The live sets already carry the overrides once loaded, so they need no merging here.
  if (pads) {
    KeyId k = KeltoGamePadInputs::keyByName(pads->keyboardInputs, name);
    return k == KeyId() ? std::string() : controlDisplayName(controlPathOf(k));
  }
  auto* resources = world.service<Resources>();
  auto asset = resources ? resources->load<InputActionAsset>(kActionSet) : nullptr;
  if (!asset) return {};
  InputActionSet set = asset->set();
  // Without live sets the overrides are merged here, so the name matches the player's choice and
  // not the default.
  if (auto* store = world.service<PreferencesStore>(); store && !store->getStringOr(storeKey()).empty())
    set.applyOverridesJson(store->getStringOr(storeKey()));
  const InputAction* a = set.findAction(name);
  // An unknown action yields an empty list, and with it an empty name.
  for (const InputBinding& b : a ? a->bindings() : std::vector<InputBinding>())
    if (b.id == kKeyBinding) return controlDisplayName(b.effectivePath());
  return {};
}

}  // namespace kelto
