// Bakes triangles into the data of a single-tile Detour navigation mesh with
// Recast: rasterise, filter, erode by the agent radius, build regions, contours,
// polygons and the detail surface.
#pragma once

#include <string>

#include "engine/nav/nav_bake_input.h"
#include "engine/nav/nav_mesh_data.h"

namespace kelto {

struct NavBuildResult {
  NavMeshData data;  // empty on failure
  int polygons = 0;
  std::string error;  // why nothing was built
};

NavBuildResult buildNavMeshData(const NavBakeInput& input);

}  // namespace kelto
