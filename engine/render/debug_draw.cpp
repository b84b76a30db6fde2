/*
 * Collects coloured line segments for debugging and drops them when their time is up. The shape
 * methods break boxes, circles, spheres and arcs into segments that end in line(), which stamps
 * each with an expiry time. An end-of-frame hook removes the expired ones.
 */
#include "engine/render/debug_draw.h"

#include <algorithm>
#include <cmath>

namespace kelto {

DebugDraw::DebugDraw(World& world) : world_(world) {
  // Shapes of this frame were drawn during Render; drop the expired ones after it.
  hook_ = world_.addPhaseHook(FramePhase::EndOfFrame, [this] { expire(); });
}

// The hook captures this, so it must be removed before the object goes away.
DebugDraw::~DebugDraw() { world_.removePhaseHook(hook_); }

DebugDraw& DebugDraw::of(World& world) {
  if (auto* d = world.service<DebugDraw>()) return *d;
  return world.setService(std::make_unique<DebugDraw>(world));
}

// Lines given zero seconds expire at the time they were added, so the next end of frame removes
// them.
void DebugDraw::expire() {
  double now = world_.clock().unscaledTime();
  std::erase_if(lines_, [now](const Line& l) { return l.until <= now; });
}

// Negative durations count as zero. With the unscaled clock at 10, a duration of 2 keeps the line
// until 12. While disabled, new lines are dropped but stored ones still run out.
void DebugDraw::line(Vec3 a, Vec3 b, Rgba color, float seconds) {
  if (!enabled_) return;
  lines_.push_back({a, b, color, world_.clock().unscaledTime() + (seconds > 0 ? seconds : 0)});
}

void DebugDraw::polyline(const std::vector<Vec3>& points, Rgba color, bool closed, float seconds) {
  for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], color, seconds);
  // With two points the closing line would only retrace the first segment, so it needs three.
  if (closed && points.size() > 2) line(points.back(), points.front(), color, seconds);
}

// h holds half the box's size along each local axis. The bits of a corner's index choose the
// signs: corner 5 is +x, -y, +z.
void DebugDraw::wireBox(Vec3 c, Vec3 h, Quat q, Rgba color, float seconds) {
  if (!enabled_) return;
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    p[i] = c + q.rotate(local);
  }
  // The corners of each pair differ in one bit, so the edges run along x, then y, then z, four
  // each.
  static constexpr int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                       {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (auto& e : edges) line(p[e[0]], p[e[1]], color, seconds);
}

void DebugDraw::wireCircle(Vec3 c, Vec3 normal, float r, Rgba color, int segments, float seconds) {
  if (!enabled_ || segments < 3) return;
  Vec3 n = normal.normalized();
  if (n == Vec3{}) n = Vec3::up();
  // Crossing n with a nearly parallel axis gives almost nothing to normalise, so a steep normal is
  // crossed with the right axis instead.
  Vec3 u = std::fabs(n.y) < 0.9f ? cross(n, Vec3::up()).normalized() : cross(n, Vec3::right()).normalized();
  Vec3 v = cross(n, u);
  Vec3 prev = c + u * r;
  for (int i = 1; i <= segments; ++i) {
    float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 p = c + u * (std::cos(a) * r) + v * (std::sin(a) * r);
    line(prev, p, color, seconds);
    prev = p;
  }
}

void DebugDraw::wireSphere(Vec3 c, float r, Rgba color, float seconds) {
  wireCircle(c, Vec3::up(), r, color, 24, seconds);
  wireCircle(c, Vec3::right(), r, color, 24, seconds);
  wireCircle(c, Vec3::forward(), r, color, 24, seconds);
}

// Draws a flat fan around dir with its height removed; a vertical dir draws nothing. An angle of
// 90 runs from -45 to 45 in 16 steps of 5.625, and the first and last points are also joined to
// the centre.
void DebugDraw::wireArc(Vec3 o, Vec3 dir, float angle, float r, Rgba color, float seconds) {
  if (!enabled_) return;
  Vec3 d{dir.x, 0, dir.z};
  d = d.normalized();
  if (d == Vec3{}) return;
  const int segments = 16;
  float half = angle * 0.5f;
  Vec3 prev;
  for (int i = 0; i <= segments; ++i) {
    float a = -half + angle * static_cast<float>(i) / segments;
    Vec3 p = o + Quat::angleAxis(a, Vec3::up()).rotate(d) * r;
    if (i == 0 || i == segments) line(o, p, color, seconds);
    if (i > 0) line(prev, p, color, seconds);
    prev = p;
  }
}

}  // namespace kelto
