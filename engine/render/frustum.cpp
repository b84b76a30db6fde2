#include "engine/render/frustum.h"

#include <cmath>

namespace kelto {

Frustum::Frustum(const Mat4& m) {
  // A point is inside when -w <= x, y, z <= w in clip space: each bound is a
  // plane made of the fourth row plus or minus one of the others.
  auto row = [&m](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  auto w = row(3);
  int k = 0;
  for (int r = 0; r < 3; ++r) {
    auto v = row(r);
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n{w[0] + sign * v[0], w[1] + sign * v[1], w[2] + sign * v[2]};
      float d = w[3] + sign * v[3];
      float len = n.length();
      if (len > 0) {
        n = n * (1 / len);
        d /= len;
      }
      planes_[static_cast<size_t>(k++)] = {n, d};
    }
  }
}

bool Frustum::sphereVisible(Vec3 center, float radius) const {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) || !std::isfinite(radius))
    return true;  // let the rasteriser decide what a broken placement shows
  for (const Plane& p : planes_)
    if (p.distance(center) < -radius) return false;
  return true;
}

bool Frustum::anyVisible(const Vec3* points, size_t count) const {
  for (const Plane& p : planes_) {
    bool allOutside = true;
    for (size_t i = 0; i < count && allOutside; ++i)
      if (!(p.distance(points[i]) < 0)) allOutside = false;
    if (allOutside) return false;
  }
  return true;
}

}  // namespace kelto
