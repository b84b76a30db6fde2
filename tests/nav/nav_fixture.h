// A small level for navigation tests: a 20 x 10 floor with its top at y = 0, a
// wall across it with a gap at the far end, a curb-high obstacle, and a raised
// platform nobody can climb onto.
#pragma once

#include <cmath>

#include <string_view>

#include "engine/core/log.h"
#include "engine/nav/nav_bake_input.h"

namespace kelto::test {

// The wall runs along z from -5 to 3 at x = 0; the gap is z 3 to 5.
constexpr float kWallHalfWidth = 0.2f;
constexpr float kWallEndZ = 3.0f;
const Vec3 kPlatformTop{7, 1.5f, -3};
const Vec3 kCurb{-5, 0.1f, 3.5f};

inline NavBakeInput fixtureInput(NavSettings settings = {}) {
  NavBakeInput in;
  in.settings = settings;
  in.addBox({0, -0.05f, 0}, {20, 0.1f, 10}, false);                         // floor
  in.addBox({0, 0.5f, -1}, {kWallHalfWidth * 2, 1, 8}, true);               // wall
  in.addBox(kCurb, {1, 0.2f, 1}, true);                                     // curb
  in.addBox({kPlatformTop.x, 0.75f, kPlatformTop.z}, {2, 1.5f, 2}, false);  // platform
  return in;
}

// Lines of a level that contain `text`.
inline size_t countContaining(const LogCapture& log, LogLevel level, std::string_view text) {
  size_t n = 0;
  for (const LogLine& l : log.lines())
    if (l.level == level && l.text.find(text) != std::string::npos) ++n;
  return n;
}

inline float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether the segment a-b passes through the wall's footprint (slab test).
inline bool crossesWall(Vec3 a, Vec3 b) {
  float t0 = 0, t1 = 1;
  const float p[2] = {a.x, a.z}, d[2] = {b.x - a.x, b.z - a.z};
  const float lo[2] = {-kWallHalfWidth, -5}, hi[2] = {kWallHalfWidth, kWallEndZ};
  for (int i = 0; i < 2; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (p[i] < lo[i] || p[i] > hi[i]) return false;
      continue;
    }
    float u0 = (lo[i] - p[i]) / d[i], u1 = (hi[i] - p[i]) / d[i];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace kelto::test
