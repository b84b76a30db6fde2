// A value given as one constant, one curve, a band between two curves or a
// band between two constants; the blend factor picks a point in the band.
#pragma once

#include <cstdint>

#include "engine/anim/curve.h"

namespace kelto {

// Stored as an int in scene files: 0 constant, 1 curve, 2 two curves, 3 two constants.
enum class MinMaxMode : int32_t { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

struct MinMaxCurve {
  MinMaxMode mode = MinMaxMode::Constant;
  float curveMultiplier = 1;
  AnimationCurve curveMin;
  AnimationCurve curveMax;
  float constantMin = 0;
  float constantMax = 0;

  // k in [0, 1] blends from the lower to the upper bound (clamped). The
  // single-value modes ignore it; the multiplier scales the curve modes only.
  float evaluate(float t, float k) const;

  static MinMaxCurve constant(float v);
  static MinMaxCurve curve(AnimationCurve c, float multiplier = 1);
  static MinMaxCurve twoCurves(AnimationCurve lo, AnimationCurve hi, float multiplier = 1);
  static MinMaxCurve twoConstants(float lo, float hi);
};

}  // namespace kelto
