#include "actors/kelto_relays.h"

#include "actors/kelto_game_pad_inputs.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "game/kelto_game_manager.h"

namespace kelto {

void KeltoTriggerEvent::onTriggerEnter(SceneObject& other) {
  if (layerMask.contains(other.layer())) enterEvent.invoke();
}

void KeltoTriggerEvent::onTriggerExit(SceneObject& other) {
  if (layerMask.contains(other.layer())) exitEvent.invoke();
}

void KeltoPushButton::buttonTrigger() {
  if (enabled()) onButtonPush.invoke();
}

void KeltoPushButton::onUpdate() {
  if (playOnly && !KeltoGameManager::isGoing()) return;
  KeltoGamePadInputs* pads = KeltoGamePadInputs::singleton.get();
  const Input* in = world().service<Input>();
  if (!pads || !in) return;
  KeyId k = KeltoGamePadInputs::keyByName(pads->keyboardInputs, buttonName);
  if (k != KeyId() && in->pressed(k)) {
    buttonTrigger();
    return;
  }
  if (const auto* g = pads->currentGamepad()) {
    KeyId gk = KeltoGamePadInputs::keyByName(*g, buttonName);
    if (gk != KeyId() && in->pressed(gk)) buttonTrigger();
  }
}

void KeltoCounterEvent::click() {
  if (!enabled()) return;
  ++clicks.x;
  if (clicks.x >= clicks.y) onClickComplete.invoke();
}

void KeltoDelayedEvent::onActivate() {
  if (callOnAwake) delayTrigger(awakeDelay);
}

void KeltoDelayedEvent::delayTrigger(float delay) {
  if (object().activeInHierarchy()) startRoutine(iDelayTrigger(delay));
}

Routine KeltoDelayedEvent::iDelayTrigger(float delay) {
  if (unscaled)
    co_await WaitRealSeconds{delay};
  else
    co_await WaitSeconds{delay};
  onEvent.invoke();
}

void KeltoDelayedEvent::triggerImmediate() { onEvent.invoke(); }

void KeltoAnimatorParam::setBool(bool boolSet) {
  if (Animator* a = m_animator.get()) a->setBool(targetParameter, boolSet);
}
void KeltoAnimatorParam::setFloat(float floatSet) {
  if (Animator* a = m_animator.get()) a->setFloat(targetParameter, floatSet);
}
void KeltoAnimatorParam::setInt(int32_t intSet) {
  if (Animator* a = m_animator.get()) a->setInt(targetParameter, intSet);
}

KELTO_COMPONENT(KeltoTriggerEvent, Script) {
  t.field("layerMask", &KeltoTriggerEvent::layerMask);
  t.field("enterEvent", &KeltoTriggerEvent::enterEvent);
  t.field("exitEvent", &KeltoTriggerEvent::exitEvent);
}

KELTO_COMPONENT(KeltoPushButton, Script) {
  t.field("onButtonPush", &KeltoPushButton::onButtonPush);
  t.field("buttonName", &KeltoPushButton::buttonName).means(meaning::kControlName);
  t.field("playOnly", &KeltoPushButton::playOnly);
  t.op("buttonTrigger", &KeltoPushButton::buttonTrigger);
}

KELTO_COMPONENT(KeltoCounterEvent, Script) {
  t.field("fillingThing", &KeltoCounterEvent::fillingThing);
  t.field("clicks", &KeltoCounterEvent::clicks);
  t.field("onClickComplete", &KeltoCounterEvent::onClickComplete);
  t.op("click", &KeltoCounterEvent::click);
}

KELTO_COMPONENT(KeltoDelayedEvent, Script) {
  t.field("onEvent", &KeltoDelayedEvent::onEvent);
  t.field("callOnAwake", &KeltoDelayedEvent::callOnAwake);
  t.field("awakeDelay", &KeltoDelayedEvent::awakeDelay);
  t.field("unscaled", &KeltoDelayedEvent::unscaled);
  t.op("delayTrigger", &KeltoDelayedEvent::delayTrigger);
  t.op("triggerImmediate", &KeltoDelayedEvent::triggerImmediate);
}

KELTO_COMPONENT(KeltoAnimatorParam, Script) {
  t.field("m_animator", &KeltoAnimatorParam::m_animator);
  t.field("targetParameter", &KeltoAnimatorParam::targetParameter);
  t.op("setBool", &KeltoAnimatorParam::setBool);
  t.op("setFloat", &KeltoAnimatorParam::setFloat);
  t.op("setInt", &KeltoAnimatorParam::setInt);
}

}  // namespace kelto
