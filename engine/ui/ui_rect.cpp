/*
 * Works out where a UI object lies in window pixels, y up. screenRectOf climbs the parents to a
 * root canvas or the top of the hierarchy, then applies each UIRect's layout on the way back down.
 * No result is kept, so a changed anchor or window size shows in the next call.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_screen.h"

namespace kelto {

// Anchors become pixels through the parent's size, so only sizeDelta and anchoredPosition take the
// scale. With the default fields, a 1280 by 720 parent at 0,0 and scale 1, both anchors fall on
// 640,360 and the result is 590,310 sized 100 by 100.
UIRectF UIRect::layout(const UIRectF& p, float scale) const {
  float ax0 = p.x + anchorMin.x * p.width, ax1 = p.x + anchorMax.x * p.width;
  float ay0 = p.y + anchorMin.y * p.height, ay1 = p.y + anchorMax.y * p.height;
  float w = (ax1 - ax0) + sizeDelta.x * scale;
  float h = (ay1 - ay0) + sizeDelta.y * scale;
  float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * scale;
  float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * scale;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

UIRectF UIRect::screenRect() const { return screenRectOf(object(), UIScreen::sizeOf(world())); }

UIRectF screenRectOf(const SceneObject& obj, Vec2 screen) {
  UIRectF whole{0, 0, screen.x, screen.y};
  Node* parent = obj.node().parent();
  // A root canvas covers the window whatever its own rectangle says.
  if (obj.get<UICanvas>() && rootCanvasOf(obj) == obj.get<UICanvas>()) return whole;
  UIRectF base = parent ? screenRectOf(parent->object(), screen) : whole;
  const UIRect* r = obj.get<UIRect>();
  return r ? r->layout(base, canvasScaleOf(obj, screen)) : base;
}

KELTO_COMPONENT(UIRect, Component) {
  t.field("anchorMin", &UIRect::anchorMin, "the lower left corner of the anchor box, as fractions of the parent (0,0 bottom left)");
  t.field("anchorMax", &UIRect::anchorMax, "the upper right corner of the anchor box, as fractions of the parent");
  t.field("pivot", &UIRect::pivot, "the point of this rectangle (fractions of its own size) placed at the anchors");
  t.field("anchoredPosition", &UIRect::anchoredPosition, "the offset of the pivot from its place in the anchor box, in canvas units");
  t.field("sizeDelta", &UIRect::sizeDelta, "added to the anchor box's size in canvas units (the size itself when both anchors meet)");
}

}  // namespace kelto
