/*
 * Computes an axis-aligned world box around a collider from its node's pose and the dimensions its
 * describe() reports, so no physics world is needed. Boxes and capsules go through the eight
 * turned corners of a local box, meshes through their vertices, and spheres need no rotation.
 */
#include "engine/physics/collider_bounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/obj_mesh.h"

namespace kelto {
namespace {

// The first point seeds both corners, so no starting value can leak into the result.
void include(Bounds& b, Vec3 p, bool& first) {
  if (first) {
    b.min = b.max = p;
    first = false;
    return;
  }
  b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
  b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
}

// The corners of a box of half extents `h` around `c`, turned by `r`.
Bounds turnedBox(Vec3 c, Quat r, Vec3 h) {
  Bounds b;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks the sign on one axis: i = 5 gives (+x, -y, +z).
    Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    include(b, c + r.rotate(corner), first);
  }
  return b;
}

}  // namespace

std::optional<Bounds> worldBounds(const Collider& c) {
  const Node& n = c.object().node();
  Vec3 lossy = n.lossyScale();
  WireShape w;
  c.describe(w, lossy);
  Quat r = n.rotation();
  // The offset is scaled, then turned, then moved; another order would misplace an off-centre
  // collider.
  Vec3 center = n.position() + r.rotate(scale(lossy, c.center));
  switch (w.kind) {
    case WireShape::Kind::Box: return turnedBox(center, r, w.halfExtents);
    case WireShape::Kind::Sphere: return Bounds{center - Vec3{w.radius, w.radius, w.radius}, center + Vec3{w.radius, w.radius, w.radius}};
    case WireShape::Kind::Capsule: {
      Vec3 h{w.radius, w.radius, w.radius};
      // A capsule is treated as its enclosing box: radius 0.5 and height 2 along y give (0.5, 1,
      // 0.5). When tilted, the result can be somewhat larger than the capsule itself.
      float along = std::max(w.height * 0.5f, w.radius);
      (w.axis == 0 ? h.x : w.axis == 1 ? h.y : h.z) = along;
      return turnedBox(center, r, h);
    }
    case WireShape::Kind::Mesh: {
      if (!w.mesh || w.mesh->vertices.empty()) return std::nullopt;
      Bounds b;
      bool first = true;
      for (Vec3 v : w.mesh->vertices) include(b, center + r.rotate(scale(w.meshScale, v)), first);
      return b;
    }
  }
  return std::nullopt;
}

}  // namespace kelto
