// Wire shapes other modules ask to see over the world (navigation edges,
// paths, view cones, trigger volumes). Shapes live for one frame unless given
// a duration; the renderer draws them only while the debug view is on, so
// producers may skip work when enabled() is false.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace kelto {

class DebugDraw : public Service {
 public:
  struct Line {
    Vec3 a, b;
    Rgba color;
    double until = 0;  // game-independent: real time at which it expires
  };

  explicit DebugDraw(World& world);
  ~DebugDraw() override;
  static DebugDraw& of(World& world);

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  void line(Vec3 a, Vec3 b, Rgba color, float seconds = 0);
  void polyline(const std::vector<Vec3>& points, Rgba color, bool closed = false, float seconds = 0);
  // An axis-aligned box before `rotation` is applied about its centre.
  void wireBox(Vec3 center, Vec3 halfExtents, Quat rotation, Rgba color, float seconds = 0);
  void wireCircle(Vec3 center, Vec3 normal, float radius, Rgba color, int segments = 24, float seconds = 0);
  void wireSphere(Vec3 center, float radius, Rgba color, float seconds = 0);
  // A flat fan from `origin` along `direction` (horizontal), `angleDegrees`
  // wide in total: the shape of a view cone seen from above.
  void wireArc(Vec3 origin, Vec3 direction, float angleDegrees, float radius, Rgba color, float seconds = 0);

  const std::vector<Line>& lines() const { return lines_; }

 private:
  void expire();
  World& world_;
  int hook_ = 0;
  bool enabled_ = false;
  std::vector<Line> lines_;
};

}  // namespace kelto
