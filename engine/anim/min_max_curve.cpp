/*
 * Evaluates a value that is a constant, a curve or a band between two of either, chosen by mode.
 * The factories set the mode together with the members evaluate reads for it and leave the rest at
 * their defaults. The single-value modes read the upper members, constantMax and curveMax.
 */
#include "engine/anim/min_max_curve.h"

#include "engine/core/math.h"
#include "engine/reflect/register.h"

namespace kelto {

KELTO_RECORD(MinMaxCurve) {
  t.field("mode", &MinMaxCurve::mode, "0 one constant, 1 one curve, 2 a band between two curves, 3 a band between two constants");
  t.field("curveMultiplier", &MinMaxCurve::curveMultiplier, "scales the curve modes' values");
  t.field("curveMin", &MinMaxCurve::curveMin, "the curve (mode 1) or the band's lower curve (mode 2)");
  t.field("curveMax", &MinMaxCurve::curveMax, "the band's upper curve (mode 2)");
  t.field("constantMin", &MinMaxCurve::constantMin, "the constant (mode 0) or the band's lower value (mode 3)");
  t.field("constantMax", &MinMaxCurve::constantMax, "the band's upper value (mode 3)");
}

float MinMaxCurve::evaluate(float t, float k) const {
  switch (mode) {
    case MinMaxMode::Constant:
      return constantMax;
    case MinMaxMode::Curve:
      return curveMax.evaluate(t) * curveMultiplier;
    case MinMaxMode::TwoCurves:
      // Blends first and scales after: curves at 2 and 4 with k = 0.25 and multiplier 10 give 2.5
      // * 10 = 25.
      return lerp(curveMin.evaluate(t), curveMax.evaluate(t), k) * curveMultiplier;
    case MinMaxMode::TwoConstants:
      return lerp(constantMin, constantMax, k);
  }
  // A mode number outside the four (hand-edited scene data) reads as the constant.
  return constantMax;
}

MinMaxCurve MinMaxCurve::constant(float v) {
  MinMaxCurve c;
  c.mode = MinMaxMode::Constant;
  // Goes into constantMax because that is what evaluate returns in this mode.
  c.constantMax = v;
  return c;
}

MinMaxCurve MinMaxCurve::curve(AnimationCurve cv, float multiplier) {
  MinMaxCurve c;
  c.mode = MinMaxMode::Curve;
  // Stored as the upper curve, the one evaluate reads here; curveMin stays without keys.
  c.curveMax = std::move(cv);
  c.curveMultiplier = multiplier;
  return c;
}

MinMaxCurve MinMaxCurve::twoCurves(AnimationCurve lo, AnimationCurve hi, float multiplier) {
  MinMaxCurve c;
  c.mode = MinMaxMode::TwoCurves;
  c.curveMin = std::move(lo);
  c.curveMax = std::move(hi);
  c.curveMultiplier = multiplier;
  return c;
}

MinMaxCurve MinMaxCurve::twoConstants(float lo, float hi) {
  MinMaxCurve c;
  c.mode = MinMaxMode::TwoConstants;
  c.constantMin = lo;
  c.constantMax = hi;
  return c;
}

}  // namespace kelto
