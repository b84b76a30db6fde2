// The triangles a navigation bake reads, each marked walkable or obstacle, and
// the settings to bake them with. Obstacle triangles are rasterised as solid
// but never walkable: they block the floor under and around them (widened by
// the agent radius) and no agent walks on top of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/nav/nav_settings.h"

namespace kelto {

class Node;

struct NavBakeInput {
  std::vector<float> vertices;     // x, y, z per vertex, world space
  std::vector<int32_t> triangles;  // three vertex indices per triangle
  std::vector<uint8_t> obstacle;   // one flag per triangle
  NavSettings settings;

  size_t vertexCount() const { return vertices.size() / 3; }
  size_t triangleCount() const { return obstacle.size(); }
  bool empty() const { return obstacle.empty(); }

  // Appends triangles over the given vertices (indices into `verts`).
  void addTriangles(const std::vector<Vec3>& verts, const std::vector<int32_t>& indices, bool isObstacle);
  // A box of `size` centred on `center` in the node's space, with the node's
  // world placement applied; faces wound outward.
  void addBox(const Node& node, Vec3 center, Vec3 size, bool isObstacle);
  // An axis-aligned box in world space (tests, tools).
  void addBox(Vec3 center, Vec3 size, bool isObstacle);
  // The triangles of an OBJ file, placed by the node. Returns false, with a
  // warning naming the file, when it cannot be read.
  bool addObj(const std::string& file, const Node* node, bool isObstacle, Log& log);

  // A stable 64-bit key of everything that decides the baked mesh: geometry,
  // obstacle marks and the bake settings (not the query extents).
  uint64_t key() const;
};

}  // namespace kelto
