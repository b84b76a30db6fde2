// Screen rectangles and the vertices the UI pass draws, shared by layout,
// hit testing, fill geometry and text.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace kelto {

// A rectangle in screen pixels with y pointing up (origin at the bottom left
// of the window), the way the UI pass draws.
struct UIRectF {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const UIRectF&) const = default;
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

struct UIVertex {
  Vec2 pos;
  Vec2 uv;
};

}  // namespace kelto
