/*
 * Turns occasions in a level into calls on hooks set up in the scene: a collider crossing a
 * trigger, a named control going down, a click count reached or a delay run out. The animator
 * relay sits at the other end and writes a value into an animator parameter. The relays share no
 * state and do not call one another here. The blocks at the end register their fields, and the
 * operations other hooks can call, by name.
 */
#include "actors/kelto_relays.h"

#include "actors/kelto_game_pad_inputs.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "game/kelto_game_manager.h"

namespace kelto {

// The layer tested is that of the object passed in, not of its parents. Exit tests the mask
// afresh, so enter and exit calls pair up only while the object's layer and the mask stay as they
// were.
void KeltoTriggerEvent::onTriggerEnter(SceneObject& other) {
  if (layerMask.contains(other.layer())) enterEvent.invoke();
}

void KeltoTriggerEvent::onTriggerExit(SceneObject& other) {
  if (layerMask.contains(other.layer())) exitEvent.invoke();
}

void KeltoPushButton::buttonTrigger() {
  // Tested here because the operation is also registered for hooks, which can call it on a
  // disabled button.
  if (enabled()) onButtonPush.invoke();
}

void KeltoPushButton::onUpdate() {
  // Holds back only the listening: a hook that calls buttonTrigger directly gets through while the
  // game is not running.
  if (playOnly && !KeltoGameManager::isGoing()) return;
  KeltoGamePadInputs* pads = KeltoGamePadInputs::singleton.get();
  const Input* in = world().service<Input>();
  if (!pads || !in) return;
  KeyId k = KeltoGamePadInputs::keyByName(pads->keyboardInputs, buttonName);
  // A default KeyId means the name gave no key, so the input is not asked about it.
  if (k != KeyId() && in->pressed(k)) {
    buttonTrigger();
    // Leaves after the keyboard press, so key and pad going down in the same frame invoke the hook
    // once, not twice.
    return;
  }
  if (const auto* g = pads->currentGamepad()) {
    KeyId gk = KeltoGamePadInputs::keyByName(*g, buttonName);
    if (gk != KeyId() && in->pressed(gk)) buttonTrigger();
  }
}

void KeltoCounterEvent::click() {
  if (!enabled()) return;
  // Counts up from whatever the scene put in x, and nothing here sets it back. With clicks at (0,
  // 3) the third click makes x 3 and invokes the hook, and the fourth makes it 4 and invokes it
  // again.
  ++clicks.x;
  if (clicks.x >= clicks.y) onClickComplete.invoke();
}

void KeltoDelayedEvent::onActivate() {
  if (callOnAwake) delayTrigger(awakeDelay);
}

void KeltoDelayedEvent::delayTrigger(float delay) {
  // On an inactive object the request is dropped, not kept for later. There is no test for a delay
  // already under way.
  if (object().activeInHierarchy()) startRoutine(iDelayTrigger(delay));
}

Routine KeltoDelayedEvent::iDelayTrigger(float delay) {
  // Read once, before the wait: changing `unscaled` during a delay affects the next one only.
  if (unscaled)
    co_await WaitRealSeconds{delay};
  else
    co_await WaitSeconds{delay};
  onEvent.invoke();
}

// Skips the wait and the active test of delayTrigger, and leaves a delay already running alone.
void KeltoDelayedEvent::triggerImmediate() { onEvent.invoke(); }

void KeltoAnimatorParam::setBool(bool boolSet) {
  // The handle is resolved on every call, so an unset or vanished animator makes the three setters
  // do nothing.
  if (Animator* a = m_animator.get()) a->setBool(targetParameter, boolSet);
}
void KeltoAnimatorParam::setFloat(float floatSet) {
  if (Animator* a = m_animator.get()) a->setFloat(targetParameter, floatSet);
}
void KeltoAnimatorParam::setInt(int32_t intSet) {
  if (Animator* a = m_animator.get()) a->setInt(targetParameter, intSet);
}

KELTO_COMPONENT(KeltoTriggerEvent, Script) {
  t.field("layerMask", &KeltoTriggerEvent::layerMask, "the layers whose objects fire the hooks; others pass through unnoticed");
  t.field("enterEvent", &KeltoTriggerEvent::enterEvent, "called when an object on one of the mask's layers enters the trigger");
  t.field("exitEvent", &KeltoTriggerEvent::exitEvent, "called when such an object leaves it");
}

KELTO_COMPONENT(KeltoPushButton, Script) {
  t.field("onButtonPush", &KeltoPushButton::onButtonPush, "called when the named control goes down on the keyboard or the current gamepad");
  t.field("buttonName", &KeltoPushButton::buttonName, "the control, by its field name in a control set (actionButton, tabletButton, ...)").means(meaning::kControlName);
  t.field("playOnly", &KeltoPushButton::playOnly, "listens only while the game runs (not in cutscenes or pauses)");
  t.op("buttonTrigger", &KeltoPushButton::buttonTrigger);
}

KELTO_COMPONENT(KeltoCounterEvent, Script) {
  t.field("fillingThing", &KeltoCounterEvent::fillingThing, "kept from older scenes; nothing reads it");
  t.field("clicks", &KeltoCounterEvent::clicks, "the clicks so far (x) and how many complete it (y)");
  t.field("onClickComplete", &KeltoCounterEvent::onClickComplete, "called on every click from the one that reaches the count");
  t.op("click", &KeltoCounterEvent::click);
}

KELTO_COMPONENT(KeltoDelayedEvent, Script) {
  t.field("onEvent", &KeltoDelayedEvent::onEvent, "called when the delay runs out (or at once by triggerImmediate)");
  t.field("callOnAwake", &KeltoDelayedEvent::callOnAwake, "starts the delay each time the object comes to life");
  t.field("awakeDelay", &KeltoDelayedEvent::awakeDelay, "seconds from coming to life to the call, with callOnAwake");
  t.field("unscaled", &KeltoDelayedEvent::unscaled, "counts real seconds, so the delay runs on while the game is paused");
  // iDelayTrigger is not registered, so hooks start a delay through the active test.
  t.op("delayTrigger", &KeltoDelayedEvent::delayTrigger);
  t.op("triggerImmediate", &KeltoDelayedEvent::triggerImmediate);
}

KELTO_COMPONENT(KeltoAnimatorParam, Script) {
  t.field("m_animator", &KeltoAnimatorParam::m_animator, "the animator whose parameter the set operations change");
  t.field("targetParameter", &KeltoAnimatorParam::targetParameter, "the parameter's name in the animator's controller");
  t.op("setBool", &KeltoAnimatorParam::setBool);
  t.op("setFloat", &KeltoAnimatorParam::setFloat);
  t.op("setInt", &KeltoAnimatorParam::setInt);
}

}  // namespace kelto
