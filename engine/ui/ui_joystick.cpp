/*
 * Turns a finger or the mouse into a stick direction, once per frame in the input phase. While
 * free, the stick looks for a press that starts on its base; once taken, it follows only that
 * finger or the mouse until it is lifted, lost or blocked by a group. Following updates the
 * direction and the knob, and releasing clears both.
 */
#include "engine/ui/ui_joystick.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"

namespace kelto {

namespace {
// Window pixels (y down, as Input gives them) to layout pixels (y up).
Vec2 yUp(Vec2 p, Vec2 screen) { return {p.x, screen.y - p.y}; }
}  // namespace

// At scale 2 and range 70, full tilt is 140 pixels: a pointer 70 pixels right of the centre gives
// (0.5, 0), one 280 pixels away is shortened to length 1, and one 7 pixels away gives 0.05, which
// the default dead zone turns into none.
Vec2 UIJoystick::directionAt(Vec2 pointer) const {
  Vec2 screen = UIScreen::sizeOf(world());
  float scale = canvasScaleOf(object(), screen);
  if (scale <= 0 || handleRange <= 0) return {};
  Vec2 offset = (yUp(pointer, screen) - screenRectOf(object(), screen).center()) * (1.0f / (scale * handleRange));
  float len = offset.length();
  if (len > 1) offset = offset * (1.0f / len);
  if (len < deadZone) return {};
  return offset;
}

bool UIJoystick::catchesTouches() const {
  GroupState g = groupStateOf(object());
  return g.interactable && g.blocksRaycasts;
}

bool UIJoystick::onBase(Vec2 pointer) const {
  Vec2 screen = UIScreen::sizeOf(world());
  return screenRectOf(object(), screen).contains(yUp(pointer, screen));
}

void UIJoystick::follow(Vec2 pointer) {
  direction_ = directionAt(pointer);
  if (UIRect* h = handle.get()) {
    // The knob shows the whole tilt, dead zone included, so a finger sees it move.
    Vec2 screen = UIScreen::sizeOf(world());
    float scale = canvasScaleOf(object(), screen);
    Vec2 raw = scale > 0 ? (yUp(pointer, screen) - screenRectOf(object(), screen).center()) * (1.0f / scale) : Vec2{};
    if (float len = raw.length(); len > handleRange && len > 0) raw = raw * (handleRange / len);
    h->anchoredPosition = raw;
  }
}

void UIJoystick::release() {
  finger_.reset();
  mouse_ = false;
  direction_ = {};
  if (UIRect* h = handle.get()) h->anchoredPosition = {};
}

void UIJoystick::poll() {
  const Input* in = world().service<Input>();
  // Disabling the group in the middle of a drag also lets go, so the direction does not stay stuck
  // at its last value.
  if (!in || !catchesTouches()) {
    if (held()) release();
    return;
  }
  if (finger_) {
    // Only the finger that took the stick is looked at, so others on the screen cannot move it.
    for (const Input::Touch& t : in->touches())
      if (t.id == *finger_) {
        if (t.ended) release();
        else follow(t.position);
        return;
      }
    release();  // the finger vanished (the window lost it)
    return;
  }
  if (mouse_) {
    if (!in->pointerHeld(0)) release();
    else follow(in->pointerPosition());
    return;
  }
  // The touch must begin on the base; a finger that slides onto it from elsewhere does not take
  // the stick.
  for (const Input::Touch& t : in->touches())
    if (t.began && !t.ended && onBase(t.position)) {
      finger_ = t.id;
      follow(t.position);
      return;
    }
  // The mouse, where there is no finger; a finger also plays the pointer,
  // and that pointer must not take the stick a second time.
  if (in->pointerPressed(0) && in->pointerHeld(0) && !in->pointerFromTouch() && onBase(in->pointerPosition())) {
    mouse_ = true;
    follow(in->pointerPosition());
  }
}

void UIJoystick::onActivate() {
  // Zero means no hook, which keeps a repeated activation from adding a second one.
  if (!hook_) hook_ = world().addPhaseHook(FramePhase::Input, [this] { poll(); });
}

void UIJoystick::onDeactivate() {
  // The hook captures this object, so it must be gone before the object is.
  if (hook_) world().removePhaseHook(hook_);
  hook_ = 0;
  release();
}

KELTO_COMPONENT(UIJoystick, Component) {
  t.field("handle", &UIJoystick::handle, "the knob that follows the finger");
  t.field("handleRange", &UIJoystick::handleRange, "the knob's travel for full tilt, canvas units");
  t.field("deadZone", &UIJoystick::deadZone, "tilts below this share of the range read as none");
  t.op("release", &UIJoystick::release, "lets go of the finger and re-centres");
}

}  // namespace kelto
