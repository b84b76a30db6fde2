// A background layer: just before each camera renders, it moves to the
// camera's position scaled per axis, so it seems to move at its own rate.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

class Camera;

class KeltoParallaxObject : public Script {
 public:
  Vec3 positionMultiplier = Vec3::one();

  void onStart() override;
  void onDestroy() override;

  // Moves the node for the camera about to render.
  void placeFor(const Camera& camera);

 private:
  int callback_ = 0;
};

}  // namespace kelto
