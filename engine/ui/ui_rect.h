// The placement of a UI element inside its parent: anchors (fractions of the
// parent), a pivot, an offset and a size change, in canvas units.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_geometry.h"

namespace kelto {

class SceneObject;

class UIRect : public Component {
 public:
  // Corners of the anchor box as fractions of the parent (0,0 bottom left).
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // The point of this rectangle (fractions of its own size) placed at the anchors.
  Vec2 pivot{0.5f, 0.5f};
  // From the pivot's place in the anchor box, in canvas units.
  Vec2 anchoredPosition{};
  // Added to the anchor box's size, in canvas units (the size itself when both anchors meet).
  Vec2 sizeDelta{100, 100};

  // The rectangle inside a parent rectangle (pixels) at a canvas scale.
  UIRectF layout(const UIRectF& parent, float scale) const;
  // This element's rectangle on the world's screen.
  UIRectF screenRect() const;

  void setAnchoredPosition(Vec2 p) { anchoredPosition = p; }
  void setSizeDelta(Vec2 s) { sizeDelta = s; }
};

// An object's rectangle in pixels (y up): the whole screen for a root canvas,
// the parent's rectangle for objects without a UIRect.
UIRectF screenRectOf(const SceneObject& obj, Vec2 screen);

}  // namespace kelto
