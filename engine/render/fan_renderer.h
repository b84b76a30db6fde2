// A flat fan of translucent triangles in world space, from a centre point to
// a rim of points: view cones, ranges and areas drawn on the ground. Colour
// blends from `centerColor` at the centre to `rimColor` along the rim, so a
// fan fades out toward its edge. Scripts fill the geometry each frame; it is
// drawn after opaque geometry and before sprites, tested against depth.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderable.h"

namespace kelto {

class FanRenderer : public Renderable {
 public:
  Rgba centerColor{1, 1, 1, 0.4f};
  Rgba rimColor{1, 1, 1, 0};
  // World positions; the rim is a polyline (closed when its last point
  // repeats its first). Fewer than two rim points draw nothing.
  Vec3 center;
  std::vector<Vec3> rim;
};

}  // namespace kelto
