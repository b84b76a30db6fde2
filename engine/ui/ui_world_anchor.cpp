/*
 * Projects the node's world position through the main camera to a window pixel, then works out the
 * anchoredPosition that puts the rectangle's pivot there. place runs the whole chain and
 * screenPoint does the projection; if a step cannot be done, the rectangle is not touched.
 */
#include "engine/ui/ui_world_anchor.h"

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/rendering.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"

namespace kelto {

bool UIWorldAnchor::screenPoint(Vec2& out) const {
  auto* rendering = world().service<Rendering>();
  Camera* cam = rendering ? rendering->mainCamera() : nullptr;
  if (!cam) return false;
  Vec2 screen = UIScreen::sizeOf(world());
  // Keeps a window without height from reaching the aspect division below.
  if (screen.x <= 0 || screen.y <= 0) return false;
  Vec3 view = cam->viewMatrix().transformPoint(node().position() + worldOffset);
  // Visible points have negative z. Points behind the camera must go, since the perspective divide
  // would mirror them onto the screen.
  if (view.z >= -cam->nearClip) return false;  // the view looks down -z
  Vec3 ndc = cam->projectionMatrix(screen.x / screen.y).transformPoint(view);
  // Maps -1..1 to pixels: x = 0.5 in a window 800 wide gives 1.5 * 0.5 * 800 = 600.
  out = {(ndc.x + 1) * 0.5f * screen.x, (ndc.y + 1) * 0.5f * screen.y};
  return true;
}

void UIWorldAnchor::place() {
  UIRect* rect = object().get<UIRect>();
  if (!rect) return;
  Vec2 p;
  if (!screenPoint(p)) return;
  Vec2 screen = UIScreen::sizeOf(world());
  Node* parent = node().parent();
  // Anchors are fractions of the parent's rectangle, or of the whole window at the root.
  UIRectF base = parent ? screenRectOf(parent->object(), screen) : UIRectF{0, 0, screen.x, screen.y};
  float scale = canvasScaleOf(object(), screen);
  if (scale <= 0) return;
  // The pivot lands on the point: undo the anchor box's own placement.
  Vec2 a{rect->anchorMin.x + (rect->anchorMax.x - rect->anchorMin.x) * rect->pivot.x,
         rect->anchorMin.y + (rect->anchorMax.y - rect->anchorMin.y) * rect->pivot.y};
  Vec2 anchor{base.x + base.width * a.x, base.y + base.height * a.y};
  // Pixels become canvas units: point 600, anchor 400 and scale 2 give 100.
  rect->anchoredPosition = (p - anchor) / scale;
}

KELTO_COMPONENT(UIWorldAnchor, Component) { t.field("worldOffset", &UIWorldAnchor::worldOffset, "added to the node's world position, world units"); }

}  // namespace kelto
