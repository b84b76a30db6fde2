// A path over the navigation mesh: whether it reaches the target, and the
// corners an agent walks through, from its start on the mesh to the end.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace kelto {

enum class NavPathStatus {
  Complete,  // ends at the target (as placed on the mesh)
  Partial,   // the target cannot be reached; ends where the mesh gets closest to it
  Invalid,   // no path: the start or the target is off the mesh, or there is no mesh
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  // First: the start placed on the mesh; last: the (reachable) end.
  std::vector<Vec3> corners;

  bool complete() const { return status == NavPathStatus::Complete; }
  void clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
  }
};

}  // namespace kelto
