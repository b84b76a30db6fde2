// Draws a sprite as a camera-facing quad in the 3D scene, after opaque
// geometry, ordered by sorting order then distance.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace kelto {

class SpriteRenderer : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  bool flipX = false;
  Rgba color{1, 1, 1, 1};
  int32_t sortingOrder = 0;
};

}  // namespace kelto
