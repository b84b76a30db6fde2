// An on/off control: a graphic shown while on, and a hook told the new value
// (0 or 1, so bindings can pass it on to a bool operation) when it changes.
#pragma once

#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_selectable.h"

namespace kelto {

class SceneObject;

class UIToggle : public UISelectable {
 public:
  bool isOn = false;
  // A check-mark image, enabled exactly while on.
  Handle<UIImage> graphic;
  // Or a whole object, active exactly while on.
  Handle<SceneObject> graphicObject;
  IntEventHook onValueChanged;

  // Changes the value; the hook runs only when it actually changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void toggle() { setIsOn(!isOn); }
  // Flips the value when active and interactable.
  void submit() override;
  // Left or Right flips it too, as option lists do.
  bool takeHorizontalKey(int direction) override;
  // Brings the graphic in line with isOn (scene data may set the field directly).
  void refreshGraphic();

  void onActivate() override;
};

}  // namespace kelto
