// Agent and voxel settings of a navigation bake, with defaults that suit a
// level whose floor is at y = 0 and whose walls are one unit high.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace kelto {

struct NavSettings {
  // The agent the mesh is made for. The mesh is shrunk by the radius, so its
  // edges are where an agent's centre may go.
  float agentRadius = 0.3f;
  float agentHeight = 1.0f;
  float maxClimb = 0.3f;   // highest step an agent walks up
  float maxSlope = 45.0f;  // degrees; steeper triangles are not walkable

  // Voxel size: horizontal cell size and vertical cell height, in world units.
  float cellSize = 0.1f;
  float cellHeight = 0.05f;

  // Finer controls of the polygon building; rarely changed.
  float regionMinSize = 8;         // cells along a side; smaller islands are dropped
  float regionMergeSize = 20;      // cells along a side; smaller regions merge into neighbours
  float edgeMaxLength = 12;        // world units; 0 = unlimited
  float edgeMaxError = 1.3f;       // cells
  float detailSampleDistance = 6;  // cells; below 0.9 no detail samples
  float detailSampleMaxError = 1;  // cell heights

  // Half-extents of the box searched for the polygons under a path's start and
  // end. Only queries read it, so it is not part of the bake's cache key.
  Vec3 pathSearchExtents{1.0f, 2.0f, 1.0f};

  // Reads the "navigation." keys of a scene's settings (navigation.agentRadius,
  // .agentHeight, .maxClimb (or .agentClimb), .maxSlope, .cellSize, .cellHeight, .regionMinSize,
  // .regionMergeSize, .edgeMaxLength, .edgeMaxError, .detailSampleDistance,
  // .detailSampleMaxError). `lookup` gives a key's text, or nothing when the
  // key is missing. A value that is not a number is reported in the log and
  // the default kept.
  using Lookup = std::function<std::optional<std::string>(std::string_view key)>;
  static NavSettings fromLookup(const Lookup& lookup, Log& log);
  static NavSettings fromMap(const std::map<std::string, std::string>& settings, Log& log);
  // Whether a full key ("navigation.cellSize") is one of the above, or
  // navigation.pathSearchExtents.
  static bool isKnownKey(std::string_view key);

  // Why these settings cannot be baked, or empty when they can.
  std::string problem() const;
};

}  // namespace kelto
