/*
 * Holds the key bindings that the player's movement and other callers ask for, either as whole
 * control sets or by field name through the type registry. On load the scene's own sets are kept
 * aside and the player's stored keys laid over them; on start the component records itself and
 * takes the stored hold-to-run choice; each update then handles the swap key. Every rebuild of the
 * sets raises keysChanged, which readers compare to notice new keys.
 */
#include "actors/kelto_game_pad_inputs.h"

#include "actors/kelto_player_controls.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/store/preferences_store.h"
#include "engine/store/stored_setting.h"
#include "engine/ui/ui_selection.h"

namespace kelto {

Handle<KeltoGamePadInputs> KeltoGamePadInputs::singleton;
uint32_t KeltoGamePadInputs::keysChanged = 0;
KELTO_STATIC_RESET({
  KeltoGamePadInputs::singleton = nullptr;
  KeltoGamePadInputs::keysChanged = 0;
});

// The pointer leads into gamepads, which applyPlayerControls assigns anew, so fetch it again each
// time instead of keeping it.
const KeltoGamePadInputs::controls* KeltoGamePadInputs::currentGamepad() const {
  if (gamePadIndex < 0 || static_cast<size_t>(gamePadIndex) >= gamepads.size()) return nullptr;
  return &gamepads[static_cast<size_t>(gamePadIndex)];
}

KeyId KeltoGamePadInputs::keyByName(const controls& set, std::string_view fieldName) {
  // The control names are scene-data vocabulary: look them up in the registry.
  static const TypeInfo& type = typeInfoStorage<controls>();
  const FieldInfo* f = type.findField(fieldName);
  // A control set also has a field that is no key ("name"). Checking the kind keeps the cast below
  // from reading a string as a KeyId.
  if (!f || f->type->kind != FieldKind::Key) return {};
  // The const_cast only satisfies inRecord's parameter; the set is read and not written.
  return *static_cast<const KeyId*>(f->inRecord(const_cast<controls*>(&set)));
}

namespace {

// Tries the keyboard's key first and then the current gamepad's. Unbound or unknown controls are
// skipped, so the test never receives an empty key.
template <class Test>
bool eitherSet(const KeltoGamePadInputs& c, std::string_view fieldName, Test test) {
  KeyId k = KeltoGamePadInputs::keyByName(c.keyboardInputs, fieldName);
  if (k != KeyId() && test(k)) return true;
  if (const KeltoGamePadInputs::controls* g = c.currentGamepad()) {
    KeyId gk = KeltoGamePadInputs::keyByName(*g, fieldName);
    if (gk != KeyId() && test(gk)) return true;
  }
  return false;
}

}  // namespace

bool KeltoGamePadInputs::pressedEither(std::string_view fieldName) const {
  const Input* in = world().service<Input>();
  return in && eitherSet(*this, fieldName, [in](KeyId k) { return in->pressed(k); });
}

bool KeltoGamePadInputs::heldEither(std::string_view fieldName) const {
  const Input* in = world().service<Input>();
  return in && eitherSet(*this, fieldName, [in](KeyId k) { return in->held(k); });
}

void KeltoGamePadInputs::chooseHoldToRun(World& world, bool hold) {
  if (auto* store = world.service<PreferencesStore>()) writeStoredInt(*store, kHoldToRunKey, hold ? 1 : 0);
  // With no recorded component the choice is only stored, and onStart picks it up later. With no
  // preferences store it lasts only in the live component.
  if (KeltoGamePadInputs* c = singleton.get()) c->holdToRun = hold;
}

bool KeltoGamePadInputs::storedHoldToRun(World& world) {
  const auto* store = world.service<PreferencesStore>();
  return store && readStoredInt(*store, kHoldToRunKey, 0, world.log(), "play setting", {0, 1}) != 0;
}

void KeltoGamePadInputs::onLoad() { applyPlayerControls(); }

void KeltoGamePadInputs::applyPlayerControls() {
  // The scene's sets are kept on the first call only. A later call would copy sets that already
  // carry the player's keys: if the scene has E and the player chose F, a reset could then no
  // longer bring back E.
  if (!sceneKept_) {
    sceneKeyboard_ = keyboardInputs;
    sceneGamepads_ = gamepads;
    sceneKept_ = true;
  }
  // Starts from the scene's keys each time, because KeltoPlayerControls::apply writes only
  // overridden keys and may return without writing at all; a dropped override would otherwise
  // linger.
  keyboardInputs = sceneKeyboard_;
  gamepads = sceneGamepads_;
  KeltoPlayerControls::apply(world(), keyboardInputs, gamepads);
  // Raised even if no override was applied, since restoring the scene's keys can be a change in
  // itself.
  ++keysChanged;
}

void KeltoGamePadInputs::onStart() {
  singleton = this;
  // Asks hasKey first because storedHoldToRun answers false when nothing is stored, which would
  // overwrite a scene that has holdToRun on.
  if (auto* store = world().service<PreferencesStore>(); store && store->hasKey(kHoldToRunKey))
    holdToRun = storedHoldToRun(world());
}

void KeltoGamePadInputs::onUpdate() {
  const Input* in = world().service<Input>();
  if (in && swapGamepads != KeyId() && in->pressed(swapGamepads)) ++gamePadIndex;
  // Wraps after the step: with two sets, index 1 goes to 2 and then to 0. The empty check avoids a
  // remainder by zero; currentGamepad returns null in that case.
  if (!gamepads.empty()) gamePadIndex %= static_cast<int32_t>(gamepads.size());
}

void KeltoGamepadButton::forceSubmit() {
  if (auto* sel = world().service<UISelection>()) sel->submitButton();
}

// These names are what keyByName looks up, and KeltoPlayerControls matches its action names
// against them, so renaming a field here breaks both lookups.
KELTO_RECORD_NAMED(KeltoGamePadInputs::controls, "controls", KeltoGamePadInputs_controls) {
  using C = KeltoGamePadInputs::controls;
  t.field("name", &C::name, "the control set's name (shown nowhere; for the designer)");
  t.field("moveLeft", &C::moveLeft, "the key or button that walks left");
  t.field("moveRight", &C::moveRight, "the key or button that walks right");
  t.field("moveUp", &C::moveUp, "the key or button that walks away from the camera");
  t.field("moveDown", &C::moveDown, "the key or button that walks toward the camera");
  t.field("pauseButton", &C::pauseButton, "opens and closes the pause menu");
  t.field("confirmButton", &C::confirmButton, "confirms in menus and dialogue");
  t.field("cancelButton", &C::cancelButton, "goes back in menus");
  t.field("runButton", &C::runButton, "switches running on and off (or runs while held, as the player chose)");
  t.field("actionButton", &C::actionButton, "uses what the player stands beside (its nearby interaction)");
  t.field("tabletButton", &C::tabletButton, "opens and closes the tablet");
  t.field("powerL", &C::powerL, "kept from older scenes; no power uses it");
  t.field("powerR", &C::powerR, "kept from older scenes; no power uses it");
  t.field("powerLCycle", &C::powerLCycle, "kept from older scenes; no power uses it");
  t.field("powerRCycle", &C::powerRCycle, "kept from older scenes; no power uses it");
}

KELTO_COMPONENT(KeltoGamePadInputs, Script) {
  t.field("swapGamepads", &KeltoGamePadInputs::swapGamepads, "a key that moves to the next gamepad control set");
  t.field("keyboardInputs", &KeltoGamePadInputs::keyboardInputs, "the keyboard's control set");
  t.field("gamepads", &KeltoGamePadInputs::gamepads, "the gamepad control sets, one of them current");
  t.field("gamePadIndex", &KeltoGamePadInputs::gamePadIndex, "which gamepad control set is current");
  t.field("holdToRun", &KeltoGamePadInputs::holdToRun, "run while the run key is held instead of toggling; the stored choice wins");
}

KELTO_COMPONENT(KeltoGamepadButton, Script) { t.op("forceSubmit", &KeltoGamepadButton::forceSubmit); }

}  // namespace kelto
