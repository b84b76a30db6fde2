// A perspective camera on a scene object's node: it looks along the node's
// forward axis. Cameras render in ascending `depth`; the main camera is the
// first active one in that order.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace kelto {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Rgba clearColor{0.19f, 0.30f, 0.47f, 1};
  // Lower depths render first; a later camera draws over an earlier one.
  int32_t depth = 0;
  // Whether this camera clears the colour buffer (a camera drawn over
  // another usually clears only depth).
  bool clearColorBuffer = true;

  // World to GL view space (right-handed, looking down -z).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  Vec3 position() const;
  Vec3 forward() const;

  void onActivate() override;
  void onDeactivate() override;
};

}  // namespace kelto
