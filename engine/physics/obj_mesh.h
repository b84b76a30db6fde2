// Triangle soup read from a Wavefront OBJ file: what collision meshes (and
// anyone else who only needs positions and triangles) are built from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resource.h"

namespace kelto {

struct TriangleMesh : Resource {
  static constexpr const char* kKind = "TriangleMesh";
  const char* kind() const override { return kKind; }

  // Colliders read these in place: leave them unchanged once a mesh is in use.
  std::vector<Vec3> vertices;
  // Three indices into `vertices` per triangle; always in range.
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
};

// Reads every face of every object in the file (polygons are triangulated).
// Returns null and fills `error` when the file cannot be read or holds no
// usable triangle; faces with an index out of range are skipped.
std::shared_ptr<TriangleMesh> loadObjTriangles(const std::string& file, std::string* error = nullptr);

// The same from OBJ text already in memory (tests, generated geometry).
std::shared_ptr<TriangleMesh> parseObjTriangles(const std::string& text, std::string* error = nullptr);

}  // namespace kelto
