// The six planes of a camera's view volume, taken from its view-projection
// matrix, to leave out what cannot be seen before anything is drawn.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace kelto {

class Frustum {
 public:
  explicit Frustum(const Mat4& viewProjection);

  // False only when the sphere lies wholly outside one plane (so a few
  // objects near a corner are kept though unseen, never the other way round).
  bool sphereVisible(Vec3 center, float radius) const;
  // False only when every point lies outside the same plane.
  bool anyVisible(const Vec3* points, size_t count) const;

 private:
  struct Plane {
    Vec3 normal;  // pointing inward, unit length
    float offset;
    float distance(Vec3 p) const { return dot(normal, p) + offset; }
  };
  std::array<Plane, 6> planes_{};
};

}  // namespace kelto
