// Feeds the debug-line view (F2) with what the engine services know: the
// navigation mesh and trigger volumes (and solid colliders, dimmer). Game
// scripts add their own lines (enemy paths, view cones) the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace kelto {

class WorldDebugView : public Service {
 public:
  static constexpr Rgba kNavEdge{0.2f, 0.8f, 1.0f, 0.5f};
  static constexpr Rgba kNavBoundary{0.1f, 1.0f, 0.6f, 0.9f};
  static constexpr Rgba kTrigger{1.0f, 0.85f, 0.1f, 1.0f};
  static constexpr Rgba kSolid{0.6f, 0.6f, 0.7f, 0.35f};

  explicit WorldDebugView(World& world);
  ~WorldDebugView() override;
  static WorldDebugView& install(World& world);

  // Runs after the physics step, before drawing; does nothing while the debug view is off.
  void draw();

 private:
  World& world_;
  int hook_ = 0;
  // Navigation mesh edges, rebuilt only when the mesh changes.
  uint64_t navRevision_ = UINT64_MAX;
  std::vector<Vec3> navEdges_;
  std::vector<Vec3> navBoundary_;
};

}  // namespace kelto
