/*
 * Exercises the sprite geometry functions directly, with no backend drawing anything. Size and
 * corner tests work on bare sprites built by a helper, and the sort test on hand-made draw items.
 * The collect and billboard tests need real renderers in a test world, because activity, enabled
 * state and node rotation feed the result. Vectors that come out of trigonometry or scaling are
 * compared with a small tolerance, and orderings are compared exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_geometry.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// The default pivot is the centre of the picture, as a fraction of its size. World size follows
// from pixels divided by pixelsPerUnit, so 32 pixels at 32 per unit make one unit.
std::shared_ptr<Sprite> makeSprite(int w, int h, float ppu, Vec2 pivot = {0.5f, 0.5f}) {
  auto s = std::make_shared<Sprite>();
  s->width = w;
  s->height = h;
  s->pixelsPerUnit = ppu;
  s->pivot = pivot;
  return s;
}

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5);
  EXPECT_NEAR(a.y, b.y, 1e-5);
  EXPECT_NEAR(a.z, b.z, 1e-5);
}

TEST(SpriteGeometry, SizeComesFromPixelsAndPixelsPerUnit) {
  struct Case {
    int w, h;
    float ppu;
    Vec2 expected;
  };
  const std::vector<Case> cases = {
      {32, 32, 32, {1, 1}},
      {64, 32, 32, {2, 1}},
      {48, 96, 100, {0.48f, 0.96f}},
      {16, 16, 0, {0.16f, 0.16f}},   // nonsense density falls back to 100
      {16, 16, -5, {0.16f, 0.16f}},
      {0, 16, 32, {0, 0}},
  };
  for (const auto& c : cases) {
    // The temporary shared_ptr lives to the end of this statement, so the raw pointer stays valid
    // for the whole call.
    Vec2 s = spriteWorldSize(makeSprite(c.w, c.h, c.ppu).get());
    EXPECT_NEAR(s.x, c.expected.x, 1e-6) << c.w << "x" << c.h << " @" << c.ppu;
    EXPECT_NEAR(s.y, c.expected.y, 1e-6) << c.w << "x" << c.h << " @" << c.ppu;
  }
  EXPECT_EQ(spriteWorldSize(nullptr), (Vec2{}));
}

TEST(SpriteGeometry, CornersFollowThePivotAndScale) {
  auto feet = makeSprite(32, 64, 32, {0.5f, 0});
  // The sprite is 1 by 2 units with its pivot at the middle of the bottom edge. Corners run bottom
  // left, bottom right, top right, top left: x spans 10 - 0.5 to 10 + 0.5 and y goes from 0 up to
  // 2.
  auto c = spriteCorners(*feet, {10, 0, 5}, {1, 0, 0}, {0, 1, 0}, {1, 1});
  expectNear(c[0], {9.5f, 0, 5});
  expectNear(c[1], {10.5f, 0, 5});
  expectNear(c[2], {10.5f, 2, 5});
  expectNear(c[3], {9.5f, 2, 5});
  auto corner = makeSprite(32, 32, 32, {0, 1});
  // With the pivot at the top left, a 1 by 1 sprite scaled by 2 and 3 extends right to x = 2 and
  // down to y = -3.
  auto d = spriteCorners(*corner, {}, {1, 0, 0}, {0, 1, 0}, {2, 3});
  expectNear(d[0], {0, -3, 0});
  expectNear(d[2], {2, 0, 0});
}

TEST(SpriteGeometry, DrawOrderIsSortingOrderThenFarToNear) {
  std::vector<SpriteDrawItem> items = {
      {nullptr, 0, 5.0f, 0},  {nullptr, -50, 1.0f, 1}, {nullptr, 0, 9.0f, 2},
      {nullptr, 3, 20.0f, 3}, {nullptr, -50, 8.0f, 4}, {nullptr, 0, 5.0f, 5},
  };
  sortForDrawing(items);
  std::vector<size_t> order;
  for (auto& i : items) order.push_back(i.submitted);
  // -50 first (behind), far before near; equal order and distance keep submission order.
  EXPECT_EQ(order, (std::vector<size_t>{4, 1, 2, 0, 5, 3}));
}

TEST(SpriteGeometry, CollectSkipsInactiveAndEmptyRenderers) {
  test::TestWorld tw;
  World& w = tw.world();
  auto sprite = makeSprite(8, 8, 8);
  std::vector<SpriteRenderer*> all;
  // Records each renderer in creation order and returns it, so a call can switch the object or the
  // component off in the same line.
  auto add = [&](const char* name, Vec3 pos, int order, bool withSprite) {
    SceneObject& o = w.createObject(name);
    o.node().setPosition(pos);
    auto* r = o.add<SpriteRenderer>();
    r->sortingOrder = order;
    if (withSprite) r->sprite = sprite;
    all.push_back(r);
    return r;
  };
  add("near", {0, 0, 1}, 0, true);
  add("far", {0, 0, 10}, 0, true);
  add("empty", {0, 0, 5}, 0, false);
  add("hidden", {0, 0, 6}, 0, true)->object().setActive(false);
  add("disabled", {0, 0, 7}, 0, true)->setEnabled(false);
  add("behind", {0, 0, 2}, -10, true);
  auto items = collectSprites(all, {0, 0, -5});
  std::vector<std::string> names;
  for (auto& i : items) names.push_back(i.renderer->object().name());
  EXPECT_EQ(names, (std::vector<std::string>{"behind", "far", "near"}));
  // Item 1 is "far": it stands at z = 10 and the view point at z = -5, hence 15.
  EXPECT_NEAR(items[1].distance, 15, 1e-5);
}

TEST(SpriteGeometry, BillboardStaysUprightAndSquareToTheView) {
  test::TestWorld tw;
  SceneObject& o = tw->createObject("s");
  auto* r = o.add<SpriteRenderer>();
  o.node().setLocalEulerAngles({0, 70, 0});  // ignored while billboarded
  struct Case {
    Vec3 forward, right;
  };
  const std::vector<Case> cases = {
      {{0, -0.6f, 1}, {1, 0, 0}},   // the usual tilted camera
      {{1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}},      // looking straight down keeps the default facing
  };
  for (const auto& c : cases) {
    Vec3 right, up;
    spriteAxes(*r, c.forward, right, up);
    expectNear(right, c.right);
    expectNear(up, {0, 1, 0});
  }
  // Without billboarding the axes come from the node again, so the 70 degree turn that the cases
  // above ignored now counts.
  r->billboard = false;
  Vec3 right, up;
  spriteAxes(*r, {0, 0, 1}, right, up);
  expectNear(right, o.node().right());
}

}  // namespace
}  // namespace kelto
