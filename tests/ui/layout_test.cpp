/*
 * Checks the two steps that place an element on the screen: the scale a canvas picks for a window
 * size, and the pixel rectangle that follows from anchors, pivot, position and size. The scale
 * tests call a bare canvas with no world around it. The rectangle tests build objects under the
 * fixture's canvas and set the window to twice the reference size, so offsets and sizes given in
 * canvas units come out doubled. Rectangles are x, y, width and height, with y up from the bottom.
 */
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

struct ScaleCase {
  Vec2 screen;
  float match;
  float expected;
};

// Test names show the case, not its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheWindowFromTheReferenceResolution) {
  UICanvas c;
  c.referenceResolution = {1280, 720};
  c.matchWidthOrHeight = GetParam().match;
  EXPECT_NEAR(c.scaleFor(GetParam().screen), GetParam().expected, 1e-4);
}

// At 2560x720 the width ratio is 2 and the height ratio 1. Halfway between them is the square root
// of 2, so the blend is geometric; a plain average would give 1.5.
INSTANTIATE_TEST_SUITE_P(Table, CanvasScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 0.5f, 1}, ScaleCase{{2560, 1440}, 0.5f, 2},
                                           ScaleCase{{640, 360}, 0, 0.5f},
                                           // Wider than the reference: width alone, height alone, halfway.
                                           ScaleCase{{2560, 720}, 0, 2}, ScaleCase{{2560, 720}, 1, 1},
                                           ScaleCase{{2560, 720}, 0.5f, 1.41421356f},
                                           // A zero-sized window never divides by zero.
                                           ScaleCase{{0, 0}, 0.5f, 1}));

TEST(CanvasScale, ScaleToFitKeepsTheWholeReferenceInsideTheWindow) {
  UICanvas c;
  c.scaleMode = CanvasScaleMode::ScaleToFit;
  c.referenceResolution = {1280, 720};
  struct Case {
    Vec2 screen;
    float expected;
  };
  // The smaller ratio wins: 800x900 gives 800 / 1280 = 0.625 against 900 / 720 = 1.25.
  for (Case k : {Case{{1280, 720}, 1}, Case{{1920, 1080}, 1.5f}, Case{{800, 900}, 0.625f}, Case{{2560, 720}, 1},
                 Case{{720, 1280}, 0.5625f}, Case{{0, 0}, 1}}) {
    float s = c.scaleFor(k.screen);
    EXPECT_NEAR(s, k.expected, 1e-4) << k.screen.x << "x" << k.screen.y;
    // An empty window gets a scale of 1, which cannot fit, so it is left out of this check.
    if (k.screen.x > 0) {
      EXPECT_LE(1280 * s, k.screen.x + 1e-3f);
      EXPECT_LE(720 * s, k.screen.y + 1e-3f);
    }
  }
}

TEST(CanvasScale, ConstantPixelSizeIgnoresTheWindow) {
  UICanvas c;
  c.scaleMode = CanvasScaleMode::ConstantPixelSize;
  c.scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(c.scaleFor({4000, 3000}), 1.5f);
}

struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  UIRectF expected;  // in a 2560x1440 window (canvas scale 2)
};

// Only the parameter interface is added, since the fixture is already a gtest test and
// TestWithParam would bring in a second such base.
class RectLayout : public UIFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, PlacesTheElementInItsParent) {
  // The rectangle depends on the window size, so this has to be set before it is read.
  UIScreen::of(w).size = {2560, 1440};
  const RectCase& c = GetParam();
  SceneObject& o = w.createObject("E", &canvas.node());
  auto* r = o.add<UIRect>();
  r->anchorMin = c.anchorMin;
  r->anchorMax = c.anchorMax;
  r->pivot = c.pivot;
  r->anchoredPosition = c.pos;
  r->sizeDelta = c.size;
  EXPECT_EQ(r->screenRect(), c.expected) << c.name;
}

// Worked for the top right corner: the right edge is 2560 - 10 * 2 = 2540, less the width of 200
// gives x = 2340. With stretched anchors the size is added to the parent's, so -40 leaves 2560 -
// 80 = 2480.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayout,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1180, 670, 200, 100}},
        RectCase{"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {2340, 1320, 200, 100}},
        RectCase{"bottom left, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 10}, {10, 10, 40, 20}},
        RectCase{"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {40, 20, 2480, 1400}},
        RectCase{"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 60}, {0, 60, 2560, 120}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(UIFixture, ChildRectsAreLaidOutInsideTheirParents) {
  UIScreen::of(w).size = {2560, 1440};
  SceneObject& panel = element("Panel", {100, 0}, {400, 200});  // 800x400 px centred 200 px right
  SceneObject& child = w.createObject("Child", &panel.node());
  auto* r = child.add<UIRect>();
  r->anchorMin = r->anchorMax = {0, 1};  // the panel's top left corner
  r->pivot = {0, 1};
  r->sizeDelta = {50, 20};
  UIRectF p = screenRectOf(panel, {2560, 1440});
  EXPECT_EQ(p, (UIRectF{1080, 520, 800, 400}));
  // The panel's top is at 520 + 400 = 920. The pivot is the child's own top left corner, so it
  // hangs down from there: 920 - 40 = 880.
  EXPECT_EQ(r->screenRect(), (UIRectF{1080, 880, 100, 40}));
  // An object without a rect of its own takes its parent's.
  SceneObject& plain = w.createObject("Plain", &panel.node());
  EXPECT_EQ(screenRectOf(plain, {2560, 1440}), p);
}

TEST_F(UIFixture, ARootCanvasCoversTheWholeWindow) {
  // A root canvas must ignore this size, or the result would be a small box.
  canvas.add<UIRect>()->sizeDelta = {10, 10};
  EXPECT_EQ(screenRectOf(canvas, {800, 600}), (UIRectF{0, 0, 800, 600}));
}

}  // namespace
}  // namespace kelto::test
