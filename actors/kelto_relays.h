// The small relays levels are wired from: trigger volumes, named controls,
// click counts, delays and animator switches, each invoking scene hooks.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/layer_set.h"
#include "engine/core/math.h"
#include "engine/ui/ui_image.h"

namespace kelto {

class Animator;

class KeltoTriggerEvent : public Script {
 public:
  LayerSet layerMask;
  EventHook enterEvent;
  EventHook exitEvent;
  void onTriggerEnter(SceneObject& other) override;
  void onTriggerExit(SceneObject& other) override;
};

class KeltoPushButton : public Script {
 public:
  // Invoked at most once per update by the polling, on the press and not while the control is
  // held.
  EventHook onButtonPush;
  std::string buttonName;
  bool playOnly = true;
  void buttonTrigger();
  void onUpdate() override;
};

class KeltoCounterEvent : public Script {
 public:
  Handle<UIImage> fillingThing;
  // Both the running count and its goal; a y of 0 or less is met by the first click.
  Vec2i clicks;
  EventHook onClickComplete;
  void click();
};

class KeltoDelayedEvent : public Script {
 public:
  EventHook onEvent;
  bool callOnAwake = false;
  float awakeDelay = 0;
  bool unscaled = false;
  void onActivate() override;
  void delayTrigger(float delay);
  // The waiting part of delayTrigger. It takes the delay by value, so the number outlives the call
  // that started it.
  Routine iDelayTrigger(float delay);
  void triggerImmediate();
};

// One relay serves one parameter; which setter to bind depends on the type that parameter has in
// the controller.
class KeltoAnimatorParam : public Script {
 public:
  Handle<Animator> m_animator;
  std::string targetParameter;
  void setBool(bool boolSet);
  void setFloat(float floatSet);
  void setInt(int32_t intSet);
};

}  // namespace kelto
