#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/curve.h"
#include "engine/anim/min_max_curve.h"
#include "engine/core/component.h"
#include "engine/reflect/type_info.h"

namespace kelto {
namespace {

TEST(AnimationCurve, ClampsOutsideTheKeysAndInterpolatesBetween) {
  // 0 -> 2 over one second with slope 2 at both ends: the Hermite curve is the straight line.
  AnimationCurve straight({{0, 0, 2, 2}, {1, 2, 2, 2}});
  // Flat tangents: smoothstep from 0 to 1 over [1, 3].
  AnimationCurve ease({{1, 0, 0, 0}, {3, 1, 0, 0}});
  struct Case {
    const AnimationCurve* curve;
    float t, expected;
  };
  const Case cases[] = {
      {&straight, -5, 0}, {&straight, 0, 0}, {&straight, 0.25f, 0.5f}, {&straight, 0.5f, 1}, {&straight, 1, 2},
      {&straight, 7, 2},  {&ease, 0, 0},     {&ease, 1.5f, 0.15625f},  {&ease, 2, 0.5f},     {&ease, 2.5f, 0.84375f},
      {&ease, 3, 1},      {&ease, 100, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
}

TEST(AnimationCurve, TangentsShapeTheSegment) {
  // Same end values; a steep leaving tangent overshoots early, a steep arriving one late.
  AnimationCurve fastStart({{0, 0, 0, 4}, {1, 1, 0, 0}});
  AnimationCurve fastEnd({{0, 0, 0, 0}, {1, 1, 4, 0}});
  // h10 at s = 0.25 is 0.140625; h01 is 0.15625; h11 is -0.046875.
  EXPECT_NEAR(fastStart.evaluate(0.25f), 0.15625f + 4 * 0.140625f, 1e-5f);
  EXPECT_NEAR(fastEnd.evaluate(0.25f), 0.15625f - 4 * 0.046875f, 1e-5f);
}

TEST(AnimationCurve, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().evaluate(3), 0.0f);
  EXPECT_EQ(AnimationCurve::constant(4).evaluate(-1), 4.0f);
  EXPECT_EQ(AnimationCurve::constant(4).evaluate(9), 4.0f);
  AnimationCurve stepped({{0, 0, 0, 0}, {1, 5, 0, 0}, {2, 9, 0, 0}});
  stepped.makeStepped();
  EXPECT_EQ(stepped.evaluate(0.99f), 0.0f);
  EXPECT_EQ(stepped.evaluate(1.5f), 5.0f);
  EXPECT_EQ(stepped.evaluate(2), 9.0f);
  AnimationCurve lin = AnimationCurve::linear(0, 10, 2, 20);
  EXPECT_NEAR(lin.evaluate(0.5f), 12.5f, 1e-5f);
  // Two keys at one time: no division by zero.
  AnimationCurve jump({{1, 0, 0, 0}, {1, 3, 0, 0}});
  EXPECT_TRUE(std::isfinite(jump.evaluate(1)));
}

TEST(AnimationCurve, KeysAreARegisteredRecord) {
  const TypeInfo* key = findType("Keyframe");
  ASSERT_NE(key, nullptr);
  for (const char* f : {"time", "value", "inTangent", "outTangent"}) EXPECT_NE(key->findField(f), nullptr) << f;
  const TypeInfo* curve = findType("AnimationCurve");
  ASSERT_NE(curve, nullptr);
  ASSERT_NE(curve->findField("keys"), nullptr);
  EXPECT_EQ(curve->findField("keys")->type->element->refType, key);
  ASSERT_NE(findType("MinMaxCurve"), nullptr);
  EXPECT_EQ(findType("MinMaxCurve")->findField("curveMax")->type->refType, curve);
}

TEST(MinMaxCurve, EachModeEvaluatesAsDescribed) {
  AnimationCurve lo = AnimationCurve::linear(0, 0, 1, 1);  // t
  AnimationCurve hi = AnimationCurve::linear(0, 2, 1, 4);  // 2 + 2t
  MinMaxCurve constant = MinMaxCurve::constant(7);
  constant.constantMin = -100;   // ignored by the one-constant mode
  constant.curveMultiplier = 9;  // and so is the multiplier
  MinMaxCurve curve = MinMaxCurve::curve(hi, 0.5f);
  curve.curveMin = lo;  // the lower curve is not used by the one-curve mode
  MinMaxCurve two = MinMaxCurve::twoCurves(lo, hi, 2);
  MinMaxCurve consts = MinMaxCurve::twoConstants(-0.2f, 0.3f);
  consts.curveMultiplier = 10;  // constants are not multiplied
  struct Case {
    const char* name;
    const MinMaxCurve* c;
    float t, k, expected;
  };
  const Case cases[] = {
      {"constant k0", &constant, 0.5f, 0, 7},        {"constant k1", &constant, 0.5f, 1, 7},
      {"curve k0", &curve, 0.5f, 0, 1.5f},           {"curve k1", &curve, 0.5f, 1, 1.5f},
      {"two curves k0", &two, 0.5f, 0, 1},           {"two curves k1", &two, 0.5f, 1, 6},
      {"two curves k.5", &two, 0.5f, 0.5f, 3.5f},    {"two curves past end", &two, 3, 1, 8},
      {"two consts k0", &consts, 3, 0, -0.2f},       {"two consts k1", &consts, 3, 1, 0.3f},
      {"two consts k clamped", &consts, 0, 2, 0.3f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.c->evaluate(c.t, c.k), c.expected, 1e-5f) << c.name;
}

TEST(MinMaxCurve, UnknownModeNumberReadsAsTheConstant) {
  MinMaxCurve c = MinMaxCurve::twoConstants(1, 2);
  c.mode = static_cast<MinMaxMode>(42);
  EXPECT_EQ(c.evaluate(0, 0), 2.0f);
}

}  // namespace
}  // namespace kelto
