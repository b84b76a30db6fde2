/*
 * Draws debug shapes into a test world and inspects the line segments that are kept. Each test
 * takes DebugDraw from its own world and switches it on, as it starts off and keeps nothing then.
 * Stepping the world is what drops lines whose time is up.
 */
#include <gtest/gtest.h>

#include "engine/render/debug_draw.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

TEST(DebugDraw, NothingIsKeptWhileOff) {
  test::TestWorld tw;
  auto& d = DebugDraw::of(tw.world());
  EXPECT_FALSE(d.enabled());
  d.line({}, {1, 0, 0}, {1, 0, 0, 1});
  d.wireSphere({}, 1, {});
  EXPECT_TRUE(d.lines().empty());
}

TEST(DebugDraw, ShapesBecomeLines) {
  test::TestWorld tw;
  auto& d = DebugDraw::of(tw.world());
  d.setEnabled(true);
  struct Case {
    std::function<void()> draw;
    size_t lines;
  };
  // Three points make two segments, or three when the polyline is closed.
  const std::vector<Case> cases = {
      {[&] { d.line({}, {1, 2, 3}, {}); }, 1},
      {[&] { d.polyline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {}); }, 2},
      {[&] { d.polyline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {}, true); }, 3},
      {[&] { d.wireBox({}, {1, 1, 1}, Quat::identity(), {}); }, 12},
      {[&] { d.wireCircle({}, {0, 1, 0}, 2, {}, 10); }, 10},
      {[&] { d.wireSphere({}, 1, {}); }, 72},
      {[&] { d.wireArc({}, {0, 0, 1}, 90, 5, {}); }, 18},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    tw.step();  // clears the previous case's lines
    cases[i].draw();
    EXPECT_EQ(d.lines().size(), cases[i].lines) << "case " << i;
  }
}

TEST(DebugDraw, BoxCornersAreRotatedAboutTheCentre) {
  test::TestWorld tw;
  auto& d = DebugDraw::of(tw.world());
  d.setEnabled(true);
  // The sizes are half extents: turned 90 degrees, the 2 along z reaches x = 5 + 2 = 7, where an
  // unturned box would stop at 6.
  d.wireBox({5, 0, 0}, {1, 1, 2}, Quat::angleAxis(90, Vec3::up()), {});
  float maxX = -1e9f;
  for (auto& l : d.lines()) maxX = std::max({maxX, l.a.x, l.b.x});
  EXPECT_NEAR(maxX, 7, 1e-4);  // the long side now lies along x
}

TEST(DebugDraw, LinesLastOneFrameOrTheirDuration) {
  test::TestWorld tw;
  auto& d = DebugDraw::of(tw.world());
  d.setEnabled(true);
  tw.step(1, 0.1f);
  // At 0.1 s a step, the 0.25 s line outlasts 0.1 and 0.2 but not 0.3.
  d.line({}, {1, 0, 0}, {}, 0);
  d.line({}, {0, 1, 0}, {}, 0.25f);
  tw.step(1, 0.1f);
  EXPECT_EQ(d.lines().size(), 1u);
  tw.step(1, 0.1f);
  EXPECT_EQ(d.lines().size(), 1u);
  tw.step(1, 0.1f);
  EXPECT_TRUE(d.lines().empty());
}

}  // namespace
}  // namespace kelto
