// The navigation mesh of a scene under `kelto check`, baked from its
// walkable sources as the game would bake it when the scene loads, once per
// checked scene. Rules that ask whether a point is on the mesh share it.
#pragma once

#include "engine/nav/navigation.h"

namespace kelto {

class CheckContext;

// Null when the scene has no navigation sources or the bake fails.
const Navigation* checkNavigation(CheckContext& ctx);

// "nothing walkable within 5 units" or "the nearest walkable point is 2.3 units away".
std::string distanceToMesh(const Navigation& nav, Vec3 point);

}  // namespace kelto
