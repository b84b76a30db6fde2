// Keyframed curves with Hermite tangents: the shape of a shake, a fade or a
// clip's property over time. Outside the keys the curve holds its end values.
#pragma once

#include <vector>

namespace kelto {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per second) arriving at and leaving this key. An infinite
  // slope holds the previous value until the next key (a step).
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  // Keys in ascending time; evaluate walks them in that order.
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

  // Zero for a curve without keys, the key's value for a single key.
  float evaluate(float t) const;
  float startTime() const { return keys.empty() ? 0.0f : keys.front().time; }
  float endTime() const { return keys.empty() ? 0.0f : keys.back().time; }

  // Sorts the keys by time (stable: keys at the same time keep their order).
  void sortKeys();
  // Sets every tangent to the slope of the straight line to its neighbour.
  void makeLinear();
  // Sets every tangent infinite, so the value jumps at each key.
  void makeStepped();

  static AnimationCurve constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
};

}  // namespace kelto
