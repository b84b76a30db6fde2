// The phone's on-screen controls: the panel fades in while play runs and out
// while it is paused, in a cutscene or without a player (in real time, so a
// paused game still fades it); the stick steers the player by angle and runs
// it past three quarters of its tilt; the interact button works only while
// something is in reach; the tablet button shows while the tablet can open.
// KeltoAreWeOnMobile lets a scene switch phone-only objects on or off.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"

namespace kelto {

class UIButton;
class UIGroup;
class UIJoystick;
class UIToggle;

class KeltoVeskMobileControls : public Script {
 public:
  Handle<UIGroup> cg;
  Handle<UIJoystick> virtualJoystick;
  Handle<UIButton> interactButton;
  Handle<UIToggle> tabletButton;

  // The stick's tilt above which the player runs.
  static constexpr float kRunTilt = 0.75f;
  // Alpha per second of real time: a whole fade takes half a second.
  static constexpr float kFadeRate = 2.0f;

  void onUpdate() override;
  void interactionEvent();
};

class KeltoAreWeOnMobile : public Script {
 public:
  EventHook isMobile;
  // Invoked instead on every other platform (desktops, and consoles).
  EventHook isNotMobile;

  void onActivate() override;
};

}  // namespace kelto
