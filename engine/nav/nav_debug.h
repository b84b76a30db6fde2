// What the developer overlay draws for navigation: the mesh surface, polygon
// outlines, the mesh's outer edges, and the legs of a path.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_path.h"

class dtNavMesh;

namespace kelto {

struct NavDebugGeometry {
  std::vector<Vec3> triangles;      // three points per triangle of the walkable surface
  std::vector<Vec3> edges;          // two points per segment shared by two polygons
  std::vector<Vec3> boundaryEdges;  // two points per segment where the mesh ends
};

NavDebugGeometry navDebugGeometry(const dtNavMesh& mesh);
// Two points per leg, corner to corner.
std::vector<Vec3> navPathSegments(const NavPath& path);

}  // namespace kelto
