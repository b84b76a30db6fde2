/*
 * Evaluates keyframed curves by finding the two keys around a time and blending them with a cubic
 * Hermite polynomial. Infinite tangents mark a step and bypass the polynomial. makeLinear and
 * makeStepped just rewrite tangents, so evaluate needs no separate mode for either shape.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/reflect/register.h"

namespace kelto {

KELTO_RECORD(Keyframe) {
  t.field("time", &Keyframe::time, "the key's time in seconds");
  t.field("value", &Keyframe::value, "the curve's value at that time");
  t.field("inTangent", &Keyframe::inTangent, "the slope arriving at the key (value per second); an infinite one holds the previous value");
  t.field("outTangent", &Keyframe::outTangent, "the slope leaving the key (value per second); an infinite one holds this value to the next key");
}

KELTO_RECORD(AnimationCurve) { t.field("keys", &AnimationCurve::keys, "the keys in time order"); }

float AnimationCurve::evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Curves are short (a handful of keys); a linear walk is cheaper than a search.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  if (i >= keys.size()) return keys.back().value;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  float span = b.time - a.time;
  if (!(span > 0.0f)) return b.value;
  // Must come before the polynomial, where an infinite slope would give infinity or NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float s = (t - a.time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Slopes are per second while s runs from 0 to 1, hence the factor span. For keys (0, 0) and (2,
  // 10) with slopes 5, t = 1 gives 0 + 1.25 + 5 - 1.25 = 5.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::sortKeys() {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::makeLinear() {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) {
      float span = keys[i].time - keys[i - 1].time;
      // Keys at the same time get slope 0 instead of a division by zero.
      keys[i].inTangent = span > 0 ? (keys[i].value - keys[i - 1].value) / span : 0.0f;
    } else {
      keys[i].inTangent = 0;
    }
    if (i + 1 < keys.size()) {
      float span = keys[i + 1].time - keys[i].time;
      keys[i].outTangent = span > 0 ? (keys[i + 1].value - keys[i].value) / span : 0.0f;
    } else {
      // The outer tangents of the end keys have no neighbour, and evaluate does not use them.
      keys[i].outTangent = 0;
    }
  }
}

void AnimationCurve::makeStepped() {
  for (auto& k : keys) {
    k.inTangent = std::numeric_limits<float>::infinity();
    k.outTangent = std::numeric_limits<float>::infinity();
  }
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // The zero tangents are placeholders that makeLinear replaces. Nothing sorts the keys, so t0
  // must come before t1.
  AnimationCurve c({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
  c.makeLinear();
  return c;
}

}  // namespace kelto
