/*
 * Builds, combines and applies quaternion rotations, reads them back as angles, and formats
 * positions. Products work from right to left: a * b turns a vector by b first, then by a.
 * fromEuler and toEuler depend on the same axis order and must change together.
 */
#include "engine/core/math.h"

#include <fmt/format.h>

namespace kelto {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::fromEuler(Vec3 d) {
  // z first, then x, then y: q = qy * qx * qz
  return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Vec3 Quat::toEuler() const {
  // Inverse of fromEuler's y-x-z order.
  float sinx = 2.0f * (w * x - y * z);
  float ex;
  // Rounding can push the sine just past 1, where asin gives NaN, so the pitch is pinned to 90
  // degrees with its sign; wrap then turns -90 into 270.
  if (std::fabs(sinx) >= 1.0f) {
    ex = std::copysign(90.0f, sinx);
  } else {
    ex = std::asin(sinx) * kRadToDeg;
  }
  float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
  float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

std::string positionText(Vec3 p) {
  // Without this -0.04 would print as "-0.0".
  auto tidy = [](float f) { return std::signbit(f) && f > -0.05f ? 0.0f : f; };
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", tidy(p.x), tidy(p.y), tidy(p.z));
}

}  // namespace kelto
