/*
 * Turns pointer presses, drags and horizontal keys into a whole number held between two ends, and
 * shows it as a fill and as text. Pointer and keys both end in setValue, which stores through
 * setValueWithoutNotify and then runs the hook if the stored number moved. pointerPressed starts a
 * drag and onUpdate carries it on, with dragging_ passing the state between them.
 */
#include "engine/ui/ui_slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_text.h"

namespace kelto {

void UISlider::setValue(int32_t v) {
  // Compared after clamping, so a step from 100 to 110 with a maximum of 100 leaves the hook
  // silent.
  int32_t before = value;
  setValueWithoutNotify(v);
  if (value != before) onValueChanged.invoke(value);
}

void UISlider::setValueWithoutNotify(int32_t v) {
  // std::clamp needs its low bound first, so the ends are sorted; minValue may lie above maxValue,
  // and the slider then runs backwards.
  value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  refresh();
}

float UISlider::fraction() const {
  if (maxValue == minValue) return 0.0f;
  // Reversed ends work too: from 10 to 0 with value 4 this is -6 / -10 = 0.6.
  return clamp01(static_cast<float>(value - minValue) / static_cast<float>(maxValue - minValue));
}

UIRectF UISlider::trackRect() const {
  const SceneObject& o = track ? track->object() : object();
  return screenRectOf(o, UIScreen::sizeOf(world()));
}

int32_t UISlider::valueAtPointer(float pointerX) const {
  UIRectF r = trackRect();
  // A track without width gives 0, and so minValue, instead of a division by zero.
  float f = r.width > 0 ? clamp01((pointerX - r.x) / r.width) : 0.0f;
  return minValue + static_cast<int32_t>(std::lround(f * static_cast<float>(maxValue - minValue)));
}

bool UISlider::takeHorizontalKey(int direction) {
  // Stepping past an end lands on the end, and the key still counts as taken.
  setValue(value + (direction < 0 ? -step : step));
  return true;
}

void UISlider::pointerPressed(Vec2 pointer) {
  Vec2 screen = UIScreen::sizeOf(world());
  // Window pixels have y down; layout rectangles have it up.
  dragging_ = trackRect().contains({pointer.x, screen.y - pointer.y});
  // A press beside the track leaves dragging_ false, so moving onto the track with the button held
  // changes nothing.
  if (dragging_) setValue(valueAtPointer(pointer.x));
}

void UISlider::onActivate() {
  // Scene data may have set value without the setters, so the fill and text are brought in line
  // here.
  refresh();
  UISelectable::onActivate();
}

void UISlider::onUpdate() {
  // Dragging: a press on the track, then the pointer sets the value until released.
  if (!pressedByPointer()) dragging_ = false;
  if (!dragging_ || !isInteractable()) return;
  // Just x matters once a drag has begun: the pointer may stray above or below the track, and
  // beyond its sides the value stays at that end.
  if (const Input* in = world().service<Input>()) setValue(valueAtPointer(in->pointerPosition().x));
}

void UISlider::refresh() {
  if (UIImage* f = fill.get()) f->setFillAmount(fraction());
  if (UIText* t = valueText.get()) t->text = std::to_string(value);
}

KELTO_COMPONENT(UISlider, UISelectable) {
  t.field("minValue", &UISlider::minValue, "the lowest value");
  t.field("maxValue", &UISlider::maxValue, "the highest value");
  t.field("value", &UISlider::value, "the value now");
  t.field("step", &UISlider::step, "how far one left or right press moves the value");
  t.field("track", &UISlider::track, "where a press sets the value (the slider itself when unset)");
  t.field("fill", &UISlider::fill, "image filled to the value's place");
  t.field("valueText", &UISlider::valueText, "text showing the value");
  t.field("onValueChanged", &UISlider::onValueChanged, "told each new value (arg: pass)");
  t.op("setValue", &UISlider::setValue, "sets the value and tells onValueChanged");
  t.op("setValueWithoutNotify", &UISlider::setValueWithoutNotify, "sets the value quietly");
}

}  // namespace kelto
