// A whole-number value between a minimum and a maximum (a volume from 0 to
// 100): dragged with the pointer along its track, or, while selected, stepped
// with the left and right keys and the d-pad. A horizontal fill image shows
// where the value lies. The slider itself may be a whole row (its label
// included); only a press on the track sets the value.
#pragma once

#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_selectable.h"

namespace kelto {

class UIRect;
class UIText;

class UISlider : public UISelectable {
 public:
  int32_t minValue = 0;
  int32_t maxValue = 100;
  int32_t value = 0;
  // How far one key press moves the value.
  int32_t step = 10;
  // Where the pointer sets the value; the slider's own rectangle when unset.
  Handle<UIRect> track;
  // Filled from the left to the value's place.
  Handle<UIImage> fill;
  // Shows the value as a number.
  Handle<UIText> valueText;
  // Told the new value whenever it changes.
  IntEventHook onValueChanged;

  // Clamps to the range; the hook runs only when the value changes.
  void setValue(int32_t v);
  void setValueWithoutNotify(int32_t v);
  // The value's place in the range, 0 to 1.
  float fraction() const;
  // The value a pointer at this window x (pixels) asks for.
  int32_t valueAtPointer(float pointerX) const;

  bool takeHorizontalKey(int direction) override;
  void pointerPressed(Vec2 pointer) override;
  void submit() override {}
  void onActivate() override;
  void onUpdate() override;

 private:
  void refresh();
  UIRectF trackRect() const;
  bool dragging_ = false;
};

}  // namespace kelto
