/*
 * Pins down the edge cases of the math helpers: rounding of halves, degenerate and signed angles,
 * clamped moves, Euler conversion and position text.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace kelto {
namespace {

TEST(Math, RoundingSendsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  for (Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{2.4f, 2},
                 Case{2.6f, 3}})
    EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
}

TEST(Math, AnglesAndMoves) {
  EXPECT_FLOAT_EQ(angleBetween({1, 0, 0}, {0, 0, 1}), 90);
  // A zero-length vector has no direction; the angle is defined as 0 instead of NaN.
  EXPECT_FLOAT_EQ(angleBetween({0, 0, 0}, {0, 0, 1}), 0);
  EXPECT_FLOAT_EQ(signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90);
  EXPECT_FLOAT_EQ(signedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90);
  EXPECT_FLOAT_EQ(signedAngle({0, 0, 1}, {0, 0, -1}, {0, 1, 0}), 180);
  Vec3 m = moveTowards({0, 0, 0}, {10, 0, 0}, 3);
  EXPECT_FLOAT_EQ(m.x, 3);
  // The target is nearer than the step of 3, so the result is exactly the target, with no
  // overshoot.
  EXPECT_EQ(moveTowards({0, 0, 0}, {0.01f, 0, 0}, 3), (Vec3{0.01f, 0, 0}));
  // The factor 1.5 is clamped to 1.
  EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10);
}

TEST(Math, EulerRoundTrip) {
  Quat q = Quat::fromEuler({10, 20, 30});
  Vec3 e = q.toEuler();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
  Vec3 r = Quat::fromEuler({0, 90, 0}).rotate({0, 0, 1});
  EXPECT_NEAR(r.x, 1, 1e-5);
}

TEST(Math, PositionTextWritesOneDecimalAndNoNegativeZero) {
  struct Case {
    Vec3 p;
    const char* text;
  };
  // -0.049 rounds to zero and must lose its sign, while -0.05f, stored slightly beyond -0.05,
  // rounds to -0.1.
  for (Case c : {Case{{1, 0, 2.5f}, "(1.0, 0.0, 2.5)"}, Case{{-3, -2.98e-8f, -0.049f}, "(-3.0, 0.0, 0.0)"},
                 Case{{-0.05f, -0.0f, 12.34f}, "(-0.1, 0.0, 12.3)"}, Case{{-18.299f, 0, -20.5f}, "(-18.3, 0.0, -20.5)"}})
    EXPECT_EQ(positionText(c.p), c.text);
}

}  // namespace
}  // namespace kelto
