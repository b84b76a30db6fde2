// Triangles loaded from an OBJ file in the assets folder, flattened to one
// vertex per corner (position, normal, texture coordinate). The GPU buffers
// are made by the renderer on first use; headless runs keep only the data.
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

  // Set by the renderer (0 = not uploaded).
  uint32_t vertexArray = 0;
  uint32_t vertexBuffer = 0;
};

}  // namespace kelto
