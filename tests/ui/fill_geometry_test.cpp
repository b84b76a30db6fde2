/*
 * Checks the triangles made for partly filled images, first by area and then by position. One
 * table runs each fill method over several amounts and compares the covered area, while the later
 * tests use bounding boxes to show which edge or corner a fill grows from. Both are needed, since
 * a fill growing from the wrong side has the right area. The last test covers the image's own
 * clamping of the amount.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/fill_geometry.h"

namespace kelto {
namespace {

// Spans x 10 to 210 and y 20 to 120, with its centre at (110, 70). The offset and the unequal
// sides make swapped axes or a forgotten origin show up.
const UIRectF kRect{10, 20, 200, 100};
const UIRectF kUv{0, 0, 1, 1};

struct Bounds {
  // Starts inside out, so the first vertex sets all four sides.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
Bounds boundsOf(const std::vector<UIVertex>& v) {
  Bounds b;
  for (auto& p : v) {
    b.minX = std::min(b.minX, p.pos.x);
    b.minY = std::min(b.minY, p.pos.y);
    b.maxX = std::max(b.maxX, p.pos.x);
    b.maxY = std::max(b.maxY, p.pos.y);
  }
  return b;
}

struct FillCase {
  FillMethod method;
  float amount;
  float expectedFraction;  // of the rectangle's area
};

// Test names show the case, not its bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << "method " << static_cast<int>(c.method) << " amount " << c.amount;
}

class FillArea : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillArea, CoversTheClampedFractionOfTheRectangle) {
  auto c = GetParam();
  auto tris = fillGeometry(kRect, kUv, c.method, c.amount);
  EXPECT_EQ(tris.size() % 3, 0u);
  // The full area is 20000, so a quarter fill must come to 5000, give or take 0.5.
  EXPECT_NEAR(trianglesArea(tris), c.expectedFraction * kRect.width * kRect.height, 0.5f);
  for (auto& v : tris) {
    EXPECT_GE(v.pos.x, kRect.x - 1e-3f);
    EXPECT_LE(v.pos.x, kRect.x + kRect.width + 1e-3f);
    EXPECT_GE(v.pos.y, kRect.y - 1e-3f);
    EXPECT_LE(v.pos.y, kRect.y + kRect.height + 1e-3f);
  }
}

// None ignores its amount, so 0.2 still covers everything. The radial amounts are quarter turns,
// where turn and area agree in any rectangle; a true 45 degree sweep here would cover 1250, not an
// eighth of 20000.
INSTANTIATE_TEST_SUITE_P(
    Table, FillArea,
    ::testing::Values(FillCase{FillMethod::None, 0.2f, 1}, FillCase{FillMethod::Horizontal, 0, 0},
                      FillCase{FillMethod::Horizontal, 0.5f, 0.5f}, FillCase{FillMethod::Horizontal, 1, 1},
                      FillCase{FillMethod::Vertical, 0, 0}, FillCase{FillMethod::Vertical, 0.5f, 0.5f},
                      FillCase{FillMethod::Vertical, 1, 1}, FillCase{FillMethod::Radial, 0, 0},
                      FillCase{FillMethod::Radial, 0.5f, 0.5f}, FillCase{FillMethod::Radial, 1, 1},
                      FillCase{FillMethod::Radial, 0.25f, 0.25f}, FillCase{FillMethod::Radial, 0.75f, 0.75f},
                      // Out of range and NaN clamp.
                      FillCase{FillMethod::Horizontal, 1.7f, 1}, FillCase{FillMethod::Vertical, -3, 0},
                      FillCase{FillMethod::Radial, 2, 1}, FillCase{FillMethod::Radial, NAN, 0}));

TEST(FillGeometry, HorizontalGrowsFromTheLeftEdge) {
  Bounds b = boundsOf(fillGeometry(kRect, kUv, FillMethod::Horizontal, 0.5f));
  EXPECT_FLOAT_EQ(b.minX, 10);
  EXPECT_FLOAT_EQ(b.maxX, 110);
  EXPECT_FLOAT_EQ(b.minY, 20);
  EXPECT_FLOAT_EQ(b.maxY, 120);
}

TEST(FillGeometry, VerticalGrowsFromTheBottomEdge) {
  Bounds b = boundsOf(fillGeometry(kRect, kUv, FillMethod::Vertical, 0.5f));
  // Y points up, so the bottom edge is the smaller value: the fill runs from 20 to 20 + 0.5 * 100
  // = 70.
  EXPECT_FLOAT_EQ(b.minY, 20);
  EXPECT_FLOAT_EQ(b.maxY, 70);
  EXPECT_FLOAT_EQ(b.minX, 10);
  EXPECT_FLOAT_EQ(b.maxX, 210);
}

TEST(FillGeometry, RadialStartsAtTheTopAndTurnsClockwise) {
  // A quarter turn from the top covers the upper right quarter only.
  Bounds q = boundsOf(fillGeometry(kRect, kUv, FillMethod::Radial, 0.25f));
  // From the centre (110, 70) to the top right corner (210, 120).
  EXPECT_FLOAT_EQ(q.minX, 110);
  EXPECT_FLOAT_EQ(q.maxX, 210);
  EXPECT_FLOAT_EQ(q.minY, 70);
  EXPECT_FLOAT_EQ(q.maxY, 120);
  // Half a turn is the right half.
  Bounds h = boundsOf(fillGeometry(kRect, kUv, FillMethod::Radial, 0.5f));
  EXPECT_FLOAT_EQ(h.minX, 110);
  EXPECT_FLOAT_EQ(h.maxX, 210);
  EXPECT_FLOAT_EQ(h.minY, 20);
  EXPECT_FLOAT_EQ(h.maxY, 120);
}

TEST(FillGeometry, TextureCoordinatesFollowThePosition) {
  // The negative height turns v around: 1 at the bottom edge, 0 at the top. A half fill must end
  // at u = 0.5, so the texture is cut off rather than squeezed.
  const UIRectF flipped{0, 1, 1, -1};
  for (auto& v : fillGeometry(kRect, flipped, FillMethod::Horizontal, 0.5f)) {
    EXPECT_NEAR(v.uv.x, (v.pos.x - kRect.x) / kRect.width, 1e-5);
    EXPECT_NEAR(v.uv.y, 1 - (v.pos.y - kRect.y) / kRect.height, 1e-5);
  }
}

TEST(FillAmount, ImageClampsWhenSetAndWhenRead) {
  UIImage img;
  img.setFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);
  img.setFillAmount(-0.5f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0);
  // NaN fails every ordered comparison, so a clamp has to be written with it in mind; here it must
  // read as 0.
  img.setFillAmount(NAN);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0);
  img.setFillAmount(0.3f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.3f);
  // This bypasses the setter, so the getter has to clamp for itself.
  img.fillAmount_ = 4;  // as scene data writes it
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);
}

}  // namespace
}  // namespace kelto
