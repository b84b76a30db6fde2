// Base of the UI controls the selection can rest on (buttons, toggles): the
// interactable switch and the state colours written to a target image.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_image.h"

namespace kelto {

class UISelectable : public Component {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  // The image whose tint shows the state; the control's own image when unset.
  Handle<UIImage> targetGraphic;
  Rgba normalColor{1, 1, 1, 1};
  Rgba highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
  Rgba selectedColor{0.96f, 0.96f, 0.96f, 1};
  Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Becomes the current selection on activation when nothing (or nothing
  // active) is selected, so a menu opened with a gamepad has somewhere to start.
  bool selectOnActivate = false;
  // Off: a control for the pointer only (a scroll arrow): the keys and the pad
  // pass it by and pressing it leaves the selection where it was.
  bool navigable = true;
  // Run each time the control becomes the selection (keys, pad or pointer).
  EventHook onSelect;

  // Enabled, on an object active in the hierarchy, interactable, and allowed
  // by every group above it.
  bool isInteractable() const;
  void setInteractable(bool on) { interactable = on; }
  // What the confirm control does on this control; nothing unless interactable.
  virtual void submit() = 0;
  // Makes this control the current selection (a panel that opens picks where
  // the keys and the pad start).
  void select();
  // A left or right key while this control is selected: true when the control
  // used it (a slider changes its value) instead of moving the selection.
  virtual bool takeHorizontalKey(int /*direction*/) { return false; }
  // The pointer went down on this control (window pixels, origin top left).
  virtual void pointerPressed(Vec2 /*pointer*/) {}

  State visualState() const;
  // Writes the state colour to the target image's tint.
  void applyVisuals();
  // Pointer state, kept by the selection.
  bool hovered() const { return hovered_; }
  bool pressedByPointer() const { return pressed_; }

  void onActivate() override;
  void onDeactivate() override;

 private:
  friend class UISelection;
  bool hovered_ = false;
  bool pressed_ = false;
  bool isToggle_ = false;  // set from the registry's type when it joins the selection
};

}  // namespace kelto
