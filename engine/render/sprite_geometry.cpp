/*
 * Turns sprite renderers into an ordered drawing list and works out where a quad stands in the
 * world. collectSprites picks and sorts the renderers for one camera position; spriteAxes then
 * gives the plane of a sprite and spriteCorners its four points on that plane.
 */
#include "engine/render/sprite_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace kelto {

Vec2 spriteWorldSize(const Sprite* sprite) {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return {};
  // Pixels per unit of zero or less counts as 100, which also avoids dividing by zero.
  float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
  return {static_cast<float>(sprite->width) / ppu, static_cast<float>(sprite->height) / ppu};
}

std::array<Vec3, 4> spriteCorners(const Sprite& sprite, Vec3 position, Vec3 right, Vec3 up, Vec2 scale) {
  Vec2 size = spriteWorldSize(&sprite);
  float w = size.x * scale.x, h = size.y * scale.y;
  // The pivot lands on position. A 200 by 100 pixel sprite at 100 pixels per unit, scale 1 and
  // pivot (0.5, 0) spans -1 to 1 across and 0 to 1 upward.
  float left = -sprite.pivot.x * w, rightEdge = (1 - sprite.pivot.x) * w;
  float bottom = -sprite.pivot.y * h, top = (1 - sprite.pivot.y) * h;
  return {position + right * left + up * bottom, position + right * rightEdge + up * bottom,
          position + right * rightEdge + up * top, position + right * left + up * top};
}

void spriteAxes(const SpriteRenderer& r, Vec3 cameraForward, Vec3& right, Vec3& up) {
  if (r.billboard) {
    // Dropping y keeps the sprite upright however far the camera tilts.
    Vec3 flat{cameraForward.x, 0, cameraForward.z};
    flat = flat.normalized();
    if (flat == Vec3{}) flat = Vec3::forward();  // camera straight down: keep the default facing
    up = Vec3::up();
    // The picture faces back along the view direction.
    right = cross(up, flat).normalized();
    return;
  }
  const Node& n = r.node();
  right = n.right();
  up = n.up();
}

void sortForDrawing(std::vector<SpriteDrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const SpriteDrawItem& a, const SpriteDrawItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.distance != b.distance) return a.distance > b.distance;
    // std::sort is not stable; this last key keeps full ties in submission order, so they do not
    // swap between frames.
    return a.submitted < b.submitted;
  });
}

std::vector<SpriteDrawItem> collectSprites(const std::vector<SpriteRenderer*>& renderers, Vec3 cameraPosition) {
  std::vector<SpriteDrawItem> items;
  items.reserve(renderers.size());
  for (SpriteRenderer* r : renderers) {
    if (!r || !r->sprite || !r->isActiveAndEnabled()) continue;
    SpriteDrawItem it;
    it.renderer = r;
    it.sortingOrder = r->sortingOrder;
    it.distance = distance(r->node().position(), cameraPosition);
    // Counts only the renderers kept so far, so each item gets its own number.
    it.submitted = items.size();
    items.push_back(it);
  }
  sortForDrawing(items);
  return items;
}

}  // namespace kelto
