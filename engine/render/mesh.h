// Triangles loaded from an OBJ file in the assets folder, flattened to one
// vertex per corner (position, normal, texture coordinate). The renderer
// places them in the world each frame, batched with the other opaque geometry.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resource.h"

namespace kelto {

class Mesh : public Resource {
 public:
  static constexpr const char* kKind = "Mesh";
  const char* kind() const override { return kKind; }

  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
  };
  // Three per triangle.
  std::vector<Vertex> vertices;
  Vec3 boundsMin, boundsMax;
};

}  // namespace kelto
