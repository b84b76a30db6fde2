// A 4x4 matrix in column-major order (as GL wants it) with the few builders
// the renderer needs: placement, camera view and perspective projection.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace kelto {

struct Mat4 {
  // m[column * 4 + row]
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 scaling(Vec3 s);
  static Mat4 rotation(const Quat& q);
  // Translation * rotation * scale.
  static Mat4 trs(Vec3 t, const Quat& r, Vec3 s);
  // GL clip space from a right-handed view space looking down -z.
  static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(Vec3 p) const;      // with the w divide
  Vec3 transformDirection(Vec3 d) const;  // no translation
  // The inverse of a placement made of rotation and positive scale only.
  Mat4 inverseRigid() const;
};

}  // namespace kelto
