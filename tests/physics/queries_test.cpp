#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace kelto {
namespace {

using test::makeBox;
using test::makeSphere;

constexpr float kEps = 1e-3f;

class QueriesTest : public ::testing::Test {
 protected:
  test::TestWorld tw;
  Physics& physics = test::physicsOf(tw);
};

TEST_F(QueriesTest, RayHitsTheNearestCollider) {
  makeBox(tw, "far", {0, 0, 10});
  auto& near = makeBox(tw, "near", {0, 0, 5});
  makeBox(tw, "behind", {0, 0, -5});
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near);
  EXPECT_EQ(hit->collider, near.get<BoxCollider>());
  EXPECT_NEAR(hit->distance, 4.5f, kEps);
  EXPECT_NEAR(hit->point.z, 4.5f, kEps);
  EXPECT_NEAR(hit->normal.z, -1.0f, kEps);
}

TEST_F(QueriesTest, RayLengthAndDirectionDecide) {
  makeBox(tw, "wall", {0, 0, 5});
  struct Case {
    Vec3 dir;
    float maxDistance;
    bool hits;
  };
  const Case cases[] = {
      {{0, 0, 1}, 4.4f, false},   // stops short of the face at 4.5
      {{0, 0, 1}, 4.6f, true},
      {{0, 0, 7}, 4.6f, true},    // the direction is normalised
      {{0, 0, 1}, Physics::kUnlimited, true},
      {{0, 0, -1}, 100, false},
      {{0, 0, 0}, 100, false},    // no direction, no hit
      {{0, 0, 1}, 0, false},
      {{0, 0, 1}, -3, false},
      {{0, 0, 1}, std::numeric_limits<float>::quiet_NaN(), false},
      {{std::numeric_limits<float>::quiet_NaN(), 0, 1}, 100, false},
  };
  for (const Case& c : cases) {
    auto hit = physics.raycast({0, 0, 0}, c.dir, c.maxDistance);
    EXPECT_EQ(hit.has_value(), c.hits) << c.dir.x << "," << c.dir.y << "," << c.dir.z << " max " << c.maxDistance;
    if (hit) {
      EXPECT_NEAR(hit->distance, 4.5f, kEps);
    }
  }
}

TEST_F(QueriesTest, MasksChooseTheLayersThatCount) {
  auto& layer0 = makeBox(tw, "l0", {0, 0, 3}, Vec3::one(), 0);
  auto& layer5 = makeBox(tw, "l5", {0, 0, 6}, Vec3::one(), 5);
  auto& ignored = makeBox(tw, "ignore", {0, 0, 1.5f}, Vec3::one(), kIgnoreRaycastLayer);
  struct Case {
    LayerSet mask;
    SceneObject* expected;
  };
  const Case cases[] = {
      {LayerSet::defaultRaycast(), &layer0},  // the ignore-raycast box in front is skipped
      {LayerSet::all(), &ignored},
      {LayerSet::only(5), &layer5},
      {LayerSet::only(kIgnoreRaycastLayer), &ignored},
      {LayerSet::only(7), nullptr},
      {LayerSet::none(), nullptr},
  };
  for (const Case& c : cases) {
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask);
    EXPECT_EQ(hit ? hit->object : nullptr, c.expected) << "mask " << c.mask.bits;
  }
  // The layer is read at query time: moving an object to another layer needs no refresh.
  layer0.setLayer(kIgnoreRaycastLayer);
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &layer5);
}

TEST_F(QueriesTest, MovedNodeIsSeenByTheNextQueryWithoutStepping) {
  auto& box = makeBox(tw, "box", {0, 0, 5});
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
  box.node().setPosition({10, 0, 5});
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
  auto hit = physics.raycast({10, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, kEps);
  // A child follows its parent's move, rotation and scale.
  auto& parent = tw->createObject("parent");
  auto& child = makeBox(tw, "child", {0, 0, 0});
  child.node().setParent(&parent.node(), false);
  child.node().setLocalPosition({0, 0, 2});
  parent.node().setPosition({-10, 0, 0});
  parent.node().setLocalScale({2, 2, 2});  // child now at z = 4, size 2
  hit = physics.raycast({-10, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &child);
  EXPECT_NEAR(hit->distance, 3.0f, kEps);
  parent.node().setLocalEulerAngles({0, 90, 0});  // child swings to +x
  EXPECT_FALSE(physics.raycast({-10, 0, 0}, {0, 0, 1}, 10));
  hit = physics.raycast({-10, 0, 0}, {1, 0, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3.0f, kEps);
}

TEST_F(QueriesTest, RayFromInsideAColliderIgnoresIt) {
  // An actor casting from its own centre must not see its own body as a wall.
  auto& self = makeSphere(tw, "self", {0, 0, 0}, 0.4f);
  auto& capsuleObj = tw->createObject("capsule");
  capsuleObj.add<CapsuleCollider>();
  auto& wall = makeBox(tw, "wall", {0, 0, 3});
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);
  // From outside, the same shapes are hit on their surfaces.
  hit = physics.raycast({0, 0, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &capsuleObj);
  EXPECT_NEAR(hit->distance, 4.5f, kEps);
  capsuleObj.setActive(false);
  hit = physics.raycast({0, 0, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &self);
  EXPECT_NEAR(hit->distance, 4.6f, kEps);
}

TEST_F(QueriesTest, TriggerVolumesAreSkippedUnlessAsked) {
  auto& trigger = makeBox(tw, "trigger", {0, 0, 2}, Vec3::one(), 0, true);
  auto& wall = makeBox(tw, "wall", {0, 0, 5});
  auto nearest = [&](QueryTriggers q) {
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 10, LayerSet::all(), q);
    return hit ? hit->object : nullptr;
  };
  EXPECT_FALSE(physics.queriesHitTriggers());
  EXPECT_EQ(nearest(QueryTriggers::UseSetting), &wall);
  EXPECT_EQ(nearest(QueryTriggers::Collide), &trigger);
  physics.setQueriesHitTriggers(true);
  EXPECT_EQ(nearest(QueryTriggers::UseSetting), &trigger);
  EXPECT_EQ(nearest(QueryTriggers::Ignore), &wall);
}

TEST_F(QueriesTest, LinecastCoversTheSegmentOnly) {
  auto& wall = makeBox(tw, "wall", {0, 0, 5});
  struct Case {
    Vec3 from, to;
    bool hits;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 10}, true},
      {{0, 0, 10}, {0, 0, 0}, true},
      {{0, 0, 0}, {0, 0, 4}, false},
      {{0, 0, 0}, {0, 0, 0}, false},
      {{2, 0, 0}, {2, 0, 10}, false},
  };
  for (const Case& c : cases) {
    auto hit = physics.linecast(c.from, c.to);
    EXPECT_EQ(hit.has_value(), c.hits) << c.from.z << " -> " << c.to.z;
    if (hit) {
      EXPECT_EQ(hit->object, &wall);
    }
  }
  EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 10}, LayerSet::only(3)));
}

TEST_F(QueriesTest, SphereCastTouchesWhatARayWouldMiss) {
  auto& wall = makeBox(tw, "wall", {0.8f, 0, 5});  // spans x 0.3 .. 1.3
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
  auto hit = physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);
  // The sphere meets the box's near edge (x 0.3, z 4.5): 0.3 across, so 0.4
  // short of the face. Bullet rounds box edges by its small collision margin.
  EXPECT_NEAR(hit->distance, 4.1f, 0.03f);
  EXPECT_NEAR(hit->point.x, 0.3f, 0.05f);
  EXPECT_NEAR(hit->point.z, 4.5f, 0.05f);
  EXPECT_NEAR(hit->normal.x, -0.6f, 0.05f);
  EXPECT_NEAR(hit->normal.z, -0.8f, 0.05f);
  EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 10));
  EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 3.5f));
  EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 0, {0, 0, 1}, 10));
  EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, 10));
  // Square on a face, the centre stops one radius before it.
  auto& face = makeBox(tw, "face", {0, 0, 10.5f}, {4, 4, 1});
  hit = physics.sphereCast({0, 0, 5}, 0.5f, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &face);
  EXPECT_NEAR(hit->distance, 4.5f, 0.01f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 0.01f);
}

TEST_F(QueriesTest, SphereCastIgnoresWhatItStartsIn) {
  makeSphere(tw, "self", {0, 0, 0}, 0.5f);
  auto& wall = makeBox(tw, "wall", {0, 0, 4});
  auto hit = physics.sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);
}

TEST_F(QueriesTest, ShapesFollowCentreScaleAndAxis) {
  auto& o = tw->createObject("o");
  o.node().setPosition({0, 0, 10});
  o.node().setLocalScale({1, 1, 3});
  auto* box = o.add<BoxCollider>();
  box->center = {0, 0, -1};  // scaled: 3 units toward the origin
  box->refreshShape();
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10 - 3 - 1.5f, kEps);

  struct Case {
    int direction;
    Vec3 rayOrigin, rayDir;
    float expected;
  };
  // Radius 0.5, height 4: along its axis the capsule reaches 2 from its centre.
  const Case cases[] = {
      {1, {20, -10, 0}, {0, 1, 0}, 8.0f},
      {1, {10, 0, 0}, {1, 0, 0}, 9.5f},
      {0, {0, 0, 0}, {1, 0, 0}, 18.0f},
      {2, {20, 0, -10}, {0, 0, 1}, 8.0f},
  };
  for (const Case& c : cases) {
    test::TestWorld local;
    auto& cap = local->createObject("capsule");
    cap.node().setPosition({20, 0, 0});
    auto* cc = cap.add<CapsuleCollider>();
    cc->radius = 0.5f;
    cc->height = 4;
    cc->direction = c.direction;
    cc->refreshShape();
    auto h = Physics::of(local.world()).raycast(c.rayOrigin, c.rayDir, 50);
    ASSERT_TRUE(h) << "axis " << c.direction;
    EXPECT_NEAR(h->distance, c.expected, kEps) << "axis " << c.direction;
  }
}

TEST_F(QueriesTest, OnlyActiveEnabledCollidersCount) {
  auto& box = makeBox(tw, "box", {0, 0, 5});
  auto* c = box.get<BoxCollider>();
  EXPECT_EQ(physics.colliderCount(), 1u);
  c->setEnabled(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
  c->setEnabled(true);
  EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
  box.setActive(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
  // Moved while inactive: it comes back where its node is now.
  box.node().setPosition({0, 0, 7});
  box.setActive(true);
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 6.5f, kEps);
  box.destroy();
  tw.step();
  EXPECT_EQ(physics.colliderCount(), 0u);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
}

TEST_F(QueriesTest, NonFinitePlacementsStayOutOfTheWorld) {
  auto& box = makeBox(tw, "box", {0, 0, 5});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  box.node().setPosition({nan, 0, 5});
  // Stays where it was last usable rather than poisoning Bullet.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, kEps);
  EXPECT_EQ(tw.log().count(LogLevel::Warning,
                           "Physics: box has a position, rotation or scale that is not a number; its collider is left out"),
            1u);
  box.node().setLocalScale({1, nan, 1});
  box.node().setPosition({0, 0, 8});
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10));
  tw.step();
  box.node().setLocalScale({1, 1, 1});
  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7.5f, kEps);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 1u);
}

TEST_F(QueriesTest, WireShapesListEveryColliderWithItsPlacement) {
  auto& wall = makeBox(tw, "a_wall", {1, 2, 3}, {2, 4, 6}, 4);
  wall.node().setLocalScale({2, 1, 1});
  makeSphere(tw, "b_zone", {0, 5, 0}, 1.5f, true);
  auto& hidden = makeBox(tw, "c_hidden", {0, 0, 0});
  hidden.setActive(false);
  physics.syncTransforms();
  auto shapes = physics.wireShapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].kind, WireShape::Kind::Box);
  EXPECT_EQ(shapes[0].halfExtents, (Vec3{2, 2, 3}));
  EXPECT_EQ(shapes[0].position, (Vec3{1, 2, 3}));
  EXPECT_EQ(shapes[0].layer, 4);
  EXPECT_FALSE(shapes[0].trigger);
  EXPECT_EQ(shapes[1].kind, WireShape::Kind::Sphere);
  EXPECT_FLOAT_EQ(shapes[1].radius, 1.5f);
  EXPECT_TRUE(shapes[1].trigger);
}

// A fan of rays from one point reaches exactly as far as each ray cast on its
// own would: nearest wall, the origin's own body ignored, masks and triggers
// obeyed, a moved wall seen at once, and nothing beyond the length.
TEST_F(QueriesTest, FanOfRaysReachesWhatEachRayWould) {
  makeSphere(tw, "self", {0, 0, 0}, 0.4f);  // the caster's own body
  makeBox(tw, "north", {0, 0, 4}, {6, 2, 0.5f});
  makeBox(tw, "east", {3, 0, 0}, {0.5f, 2, 2}, 5);
  makeBox(tw, "areaWest", {-2, 0, 0}, Vec3::one(), 0, true);
  auto& moving = makeBox(tw, "moving", {0, 0, -9});
  makeSphere(tw, "ball", {-2.5f, 0, -2.5f}, 0.5f);
  makeBox(tw, "far", {0, 0, 30});
  moving.node().setPosition({0, 0, -3});  // not stepped: the fan must see the new place

  std::vector<Vec3> dirs;
  for (int i = 0; i < 48; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 48;
    dirs.push_back({std::cos(a), 0, std::sin(a)});
  }
  dirs.push_back({0, 0, 7});   // not unit length
  dirs.push_back({0, 1, 0});   // straight up: nothing
  dirs.push_back({0, 0, 0});   // no direction: reaches the full length
  struct Case {
    LayerSet mask;
    QueryTriggers triggers;
    float length;
  };
  const Case cases[] = {
      {LayerSet::all(), QueryTriggers::Ignore, 8},
      {LayerSet::all(), QueryTriggers::Collide, 8},
      {LayerSet::only(5), QueryTriggers::Ignore, 8},
      {LayerSet::defaultRaycast(), QueryTriggers::UseSetting, 3.2f},  // the north wall out of reach
      {LayerSet::all(), QueryTriggers::Ignore, Physics::kUnlimited},
      {LayerSet::none(), QueryTriggers::Collide, 8},
  };
  for (const Case& c : cases) {
    std::vector<float> reach(dirs.size(), -1);
    ASSERT_TRUE(physics.raycastFan({0, 0, 0}, dirs, c.length, c.mask, reach, c.triggers));
    int hits = 0;
    for (size_t i = 0; i < dirs.size(); ++i) {
      auto one = physics.raycast({0, 0, 0}, dirs[i], c.length, c.mask, c.triggers);
      float expected = one ? one->distance : std::min(c.length, Physics::kMaxQueryDistance);
      hits += one ? 1 : 0;
      EXPECT_NEAR(reach[i], expected, kEps) << "ray " << i << " length " << c.length;
    }
    if (c.mask.contains(0) && c.length > 5) {
      EXPECT_GT(hits, 10) << "length " << c.length;
    }
  }
  // The east wall is on layer 5 alone; the trigger only counts when asked.
  std::vector<Vec3> two{{1, 0, 0}, {-1, 0, 0}};
  std::vector<float> reach(2);
  ASSERT_TRUE(physics.raycastFan({0, 0, 0}, two, 8, LayerSet::all(), reach, QueryTriggers::Collide));
  EXPECT_NEAR(reach[0], 2.75f, kEps);
  EXPECT_NEAR(reach[1], 1.5f, kEps);
  ASSERT_TRUE(physics.raycastFan({0, 0, 0}, two, 8, LayerSet::only(0), reach, QueryTriggers::Ignore));
  EXPECT_NEAR(reach[0], 8, kEps);
  EXPECT_NEAR(reach[1], 8, kEps);
}

// A long low wall like a level's outer one, and short rays at it from all
// along its face, as an actor's wall rays go: every one meets the face, at
// its distance, straight on and turned. (Bullet's point cast alone let about
// seven in ten thousand through, and the player walked into the wall.)
TEST_F(QueriesTest, EveryRayAlongALongWallMeetsItsFace) {
  auto& wall = makeBox(tw, "wall", {0, 0.5f, -20.5f}, {61, 1, 1});
  auto& turned = makeBox(tw, "turned", {0, 0.5f, 40}, {61, 1, 1});
  turned.node().setRotation(Quat::fromEuler({0, 30, 0}));
  const Vec3 along = turned.node().right(), out = turned.node().forward() * -1;
  int missed = 0, fanMissed = 0, turnedMissed = 0;
  for (int i = 0; i <= 20000; ++i) {
    float x = -30 + 60 * static_cast<float>(i) / 20000;
    Vec3 from{x, 0.25f, -19.64f};
    auto hit = physics.raycast(from, {0, 0, -1}, 0.5f);
    if (!hit) ++missed;
    else if (hit->object != &wall || std::abs(hit->distance - 0.36f) > kEps || hit->normal.z < 0.999f) ++missed;
    const Vec3 fan[2] = {{0, 0, -0.1f}, {-0.05f, 0, -0.1f}};
    float reach[2];
    ASSERT_TRUE(physics.raycastFan(from, fan, 0.5f, LayerSet::defaultRaycast(), reach));
    if (std::abs(reach[0] - 0.36f) > kEps || std::abs(reach[1] - 0.36f * std::sqrt(1.25f)) > kEps) ++fanMissed;
    Vec3 turnedFrom = Vec3{0, 0.25f, 40} + along * (x * 0.99f) + out * 0.86f;
    auto t = physics.raycast(turnedFrom, out * -1, 0.5f);
    if (!t || t->object != &turned || std::abs(t->distance - 0.36f) > kEps) ++turnedMissed;
  }
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(fanMissed, 0);
  EXPECT_EQ(turnedMissed, 0);
}

TEST_F(QueriesTest, FanOfRaysFollowsWallsAsTheyChange) {
  // After each change the fan's eight rays reach what single rays reach, and
  // the ray north stops where the wall (or nothing) says.
  auto& wall = makeBox(tw, "wall", {0, 0, 20}, {4, 2, 1});  // out of reach at first
  auto& box = *wall.get<BoxCollider>();
  // A crate under a body that slides across the ray east as the world steps.
  auto& crate = makeBox(tw, "crate", {4, 0, -6}, {1, 1, 1});
  auto* body = crate.add<RigidBody>();
  body->setUseGravity(false);
  body->setVelocity({0, 0, 6});
  std::vector<Vec3> dirs;
  for (int i = 0; i < 8; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 8;
    dirs.push_back({std::sin(a), 0, std::cos(a)});  // the first one north
  }
  struct Step {
    const char* what;
    std::function<void()> change;
    float north;  // with triggers ignored
  };
  const float open = 8;
  const Step steps[] = {
      {"as built", [] {}, open},
      {"moved into reach", [&] { wall.node().setPosition({0, 0, 3}); }, 2.5f},
      {"moved a little", [&] { wall.node().setPosition({0, 0, 3.04f}); }, 2.54f},
      {"moved out of reach", [&] { wall.node().setPosition({0, 0, 13}); }, open},
      {"moved back", [&] { wall.node().setPosition({0, 0, 4}); }, 3.5f},
      {"grown", [&] { box.size = {4, 2, 3}; box.refreshShape(); }, 2.5f},
      {"scaled", [&] { wall.node().setLocalScale({1, 1, 0.5f}); }, 3.25f},
      {"made a trigger", [&] { box.isTrigger = true; box.refreshShape(); }, open},
      {"solid again", [&] { box.isTrigger = false; box.refreshShape(); }, 3.25f},
      {"collider off", [&] { box.setEnabled(false); }, open},
      {"collider on", [&] { box.setEnabled(true); }, 3.25f},
      {"object off", [&] { wall.setActive(false); }, open},
      {"object on", [&] { wall.setActive(true); }, 3.25f},
      {"a second wall", [&] { makeBox(tw, "second", {0, 0, 2}); }, 1.5f},
      {"the second one moved away and back",
       [&] {
         tw->findActiveObject("second")->node().setPosition({0, 0, 40});
         tw.step();
         tw->findActiveObject("second")->node().setPosition({0, 0, 2.2f});
       },
       1.7f},
      {"destroyed (gone at the frame's end)",
       [&] {
         tw->findActiveObject("second")->destroy();
         tw.step();
       },
       3.25f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    for (QueryTriggers triggers : {QueryTriggers::Ignore, QueryTriggers::Collide}) {
      // Asked before the frame is stepped and after it.
      for (int stepped = 0; stepped < 2; ++stepped) {
        std::vector<float> reach(dirs.size(), -1);
        ASSERT_TRUE(physics.raycastFan({0, 0, 0}, dirs, open, LayerSet::all(), reach, triggers));
        for (size_t i = 0; i < dirs.size(); ++i) {
          auto one = physics.raycast({0, 0, 0}, dirs[i], open, LayerSet::all(), triggers);
          EXPECT_NEAR(reach[i], one ? one->distance : open, kEps) << "ray " << i << " stepped " << stepped;
        }
        if (triggers == QueryTriggers::Ignore) {
          EXPECT_NEAR(reach[0], s.north, kEps) << "stepped " << stepped;
        }
        tw.step(4);
      }
    }
  }
}

TEST_F(QueriesTest, FanOfRaysRefusesWhatCannotBeAQuery) {
  makeBox(tw, "wall", {0, 0, 3});
  std::vector<Vec3> dirs{{0, 0, 1}};
  std::vector<float> reach{-1};
  std::vector<float> tooMany{-1, -1};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(physics.raycastFan({nan, 0, 0}, dirs, 5, LayerSet::all(), reach));
  EXPECT_FALSE(physics.raycastFan({0, 0, 0}, dirs, 0, LayerSet::all(), reach));
  EXPECT_FALSE(physics.raycastFan({0, 0, 0}, dirs, nan, LayerSet::all(), reach));
  EXPECT_FALSE(physics.raycastFan({0, 0, 0}, dirs, 5, LayerSet::all(), tooMany));
  EXPECT_EQ(reach[0], -1);
  std::vector<Vec3> bad{{nan, 0, 1}};
  ASSERT_TRUE(physics.raycastFan({0, 0, 0}, bad, 5, LayerSet::all(), reach));
  EXPECT_EQ(reach[0], 5);
  ASSERT_TRUE(physics.raycastFan({0, 0, 0}, dirs, 5, LayerSet::all(), reach));
  EXPECT_NEAR(reach[0], 2.5f, kEps);
}

}  // namespace
}  // namespace kelto
