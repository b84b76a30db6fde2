/*
 * Builds and combines the matrices that place objects and project them. Vectors are columns, so in
 * a product the right-hand matrix acts first. The builders start from the identity that Mat4
 * defaults to and write only the elements that differ.
 */
#include "engine/render/mat4.h"

#include <cmath>

namespace kelto {

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::rotation(const Quat& q) {
  Mat4 r;
  // The columns of a rotation matrix are the images of the three unit axes.
  Vec3 cx = q.rotate({1, 0, 0}), cy = q.rotate({0, 1, 0}), cz = q.rotate({0, 0, 1});
  r.at(0, 0) = cx.x; r.at(1, 0) = cx.y; r.at(2, 0) = cx.z;
  r.at(0, 1) = cy.x; r.at(1, 1) = cy.y; r.at(2, 1) = cy.z;
  r.at(0, 2) = cz.x; r.at(1, 2) = cz.y; r.at(2, 2) = cz.z;
  return r;
}

Mat4 Mat4::trs(Vec3 t, const Quat& q, Vec3 s) { return translation(t) * rotation(q) * scaling(s); }

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  Mat4 r;
  float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
  // The identity's 1 at (3, 3) must go, or it would be added to w, which here has to be -z alone.
  r.m.fill(0);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // With near 1 and far 3 these two are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 /
  // 3 = 1.
  r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
  r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
  r.at(3, 2) = -1;
  return r;
}

Mat4 Mat4::orthographic(float l, float rr, float b, float t, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 2 / (rr - l);
  r.at(1, 1) = 2 / (t - b);
  r.at(2, 2) = -2 / (f - n);
  // For l = 0 and rr = 800, x = 0 lands on -1 and x = 800 on 1.
  r.at(0, 3) = -(rr + l) / (rr - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // A point with w = 0 has no finite image and is returned undivided.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverseRigid() const {
  // Columns are rotated axes times their scale: divide each by its squared
  // length to undo scale and rotation in one transpose.
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    float sq = at(0, c) * at(0, c) + at(1, c) * at(1, c) + at(2, c) * at(2, c);
    // A scale of 2 gives sq = 4, so an element of 2 becomes 0.5. A zero-length column yields a
    // zero row instead of a division by zero.
    float inv = sq > 0 ? 1.0f / sq : 0.0f;
    for (int row = 0; row < 3; ++row) r.at(c, row) = at(row, c) * inv;
  }
  Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
  // The offset must be undone in the unrotated, unscaled space: a shift of 6 under scale 2 becomes
  // -3.
  Vec3 it = r.transformDirection(t);
  r.at(0, 3) = -it.x;
  r.at(1, 3) = -it.y;
  r.at(2, 3) = -it.z;
  return r;
}

}  // namespace kelto
