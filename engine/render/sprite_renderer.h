// Draws a sprite as a camera-facing quad in the 3D scene, after opaque
// geometry, ordered by sorting order then distance.
#pragma once

#include <memory>

#include "engine/render/renderable.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace kelto {

class SpriteRenderer : public Renderable {
 public:
  std::shared_ptr<Sprite> sprite;
  bool flipX = false;
  Rgba color{1, 1, 1, 1};
  int32_t sortingOrder = 0;
  // Upright and turned about the vertical axis to face the camera, so actors
  // read the same whichever way their node turns; false uses the node's own
  // rotation (the picture faces the node's -z).
  bool billboard = true;
};

}  // namespace kelto
