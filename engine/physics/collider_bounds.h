// The world-space box around a collider, as its node places it now. Tools
// (`kelto check`) use it to ask whether two actors' colliders can ever touch,
// on objects that are not in the physics world.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace kelto {

class Collider;

struct Bounds {
  Vec3 min, max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 halfSize() const { return (max - min) * 0.5f; }
};

// Null for a mesh collider without a mesh.
std::optional<Bounds> worldBounds(const Collider& c);

}  // namespace kelto
