// One collider as the debug overlay draws it: its kind, world placement and
// scaled dimensions, whether it is a trigger volume, and its layer.
#pragma once

#include <memory>

#include "engine/core/math.h"

namespace kelto {

class Collider;
struct TriangleMesh;

struct WireShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  // World placement of the shape's centre (the node's pose plus the collider's centre).
  Vec3 position;
  Quat rotation;
  Vec3 halfExtents;   // box, already scaled
  float radius = 0;   // sphere and capsule, already scaled
  float height = 0;   // capsule, end to end, already scaled
  int axis = 1;       // capsule: 0 = x, 1 = y, 2 = z in the node's frame
  // Mesh: world point = position + rotation.rotate(scale(meshScale, vertex)).
  std::shared_ptr<const TriangleMesh> mesh;
  Vec3 meshScale = Vec3::one();
  bool trigger = false;
  int layer = 0;
  const Collider* collider = nullptr;
};

}  // namespace kelto
