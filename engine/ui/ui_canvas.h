// The root of a screen-space UI: it scales its contents with the window from a
// reference resolution, so a layout made for 1280x720 fits any window.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

// ScaleToFit: the whole reference resolution fits inside the window, the
// longer side getting the room to spare, so a layout made for 1280x720 never
// overlaps itself in a tall or narrow window (800x900, a portrait phone).
enum class CanvasScaleMode : int32_t { ConstantPixelSize, ScaleWithScreenSize, ScaleToFit };

class UICanvas : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1280, 720};
  // 0 follows the width, 1 the height, between blends the two (in log space, so
  // doubling one side and halving the other leaves the scale alone).
  float matchWidthOrHeight = 0.5f;
  // Scale of ConstantPixelSize.
  float scaleFactor = 1;
  // Canvases draw in ascending order (then in creation order); the last drawn
  // is the topmost for the pointer.
  int32_t sortOrder = 0;

  // Canvas units to pixels for a window of this size.
  float scaleFor(Vec2 screen) const;

  // Passes pointer events to the world's selection.
  void onActivate() override;
  void onGui(const GuiEvent& e) override;
};

class SceneObject;

// The outermost canvas above (or on) an object, or null when it is on none.
UICanvas* rootCanvasOf(const SceneObject& obj);
// Canvas units to pixels for an object (1 when it is on no canvas).
float canvasScaleOf(const SceneObject& obj, Vec2 screen);

}  // namespace kelto
