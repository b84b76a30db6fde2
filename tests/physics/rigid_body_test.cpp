#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace kelto {
namespace {

using test::makeBox;

constexpr float kDt = 1.0f / 60.0f;

class RigidBodyTest : public ::testing::Test {
 protected:
  SceneObject& makeBody(Vec3 pos, bool gravity) {
    auto& o = makeBox(tw, "body", pos, {0.5f, 0.5f, 0.5f});
    body = o.add<RigidBody>();
    body->setUseGravity(gravity);
    return o;
  }
  test::TestWorld tw;
  RigidBody* body = nullptr;
};

TEST_F(RigidBodyTest, VelocityMovesTheNodeByGameTime) {
  auto& o = makeBody({0, 0, 0}, false);
  body->setVelocity({3, 0, -1.5f});
  tw.step(60, kDt);
  EXPECT_NEAR(o.node().position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(o.node().position().z, -1.5f, 1e-3f);
  EXPECT_NEAR(body->velocity().x, 3.0f, 1e-4f);
  // Stopped clock, stopped body.
  tw->clock().setTimeScale(0);
  tw.step(30, kDt);
  EXPECT_NEAR(o.node().position().x, 3.0f, 1e-3f);
  tw->clock().setTimeScale(0.5f);
  tw.step(60, kDt);
  EXPECT_NEAR(o.node().position().x, 4.5f, 1e-3f);
}

TEST_F(RigidBodyTest, LongFramesMoveByTheWholeClampedDelta) {
  struct Case {
    float dt;
    float expectedX;
  };
  // The clock clamps a frame to 0.1 s; within it the body covers all of it.
  const Case cases[] = {{0.05f, 0.15f}, {0.1f, 0.3f}, {0.5f, 0.3f}};
  for (const Case& c : cases) {
    test::TestWorld local;
    auto& o = makeBox(local, "body", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = o.add<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity({3, 0, 0});
    local.step(1, c.dt);
    EXPECT_NEAR(o.node().position().x, c.expectedX, 1e-4f) << "dt " << c.dt;
  }
}

TEST_F(RigidBodyTest, GravityPullsOnlyBodiesThatUseIt) {
  auto& falling = makeBody({0, 10, 0}, true);
  auto& floating = makeBox(tw, "floating", {5, 10, 0});
  floating.add<RigidBody>()->setUseGravity(false);
  tw.step(30, kDt);
  float y = falling.node().position().y;
  // Half a second of free fall: about 1.2 units, less the integrator's lag.
  EXPECT_LT(y, 9.0f);
  EXPECT_GT(y, 8.5f);
  EXPECT_LT(body->velocity().y, -4.0f);
  EXPECT_FLOAT_EQ(floating.node().position().y, 10.0f);
}

TEST_F(RigidBodyTest, BodiesLandOnStaticColliders) {
  makeBox(tw, "floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& o = makeBody({0, 2, 0}, true);
  tw.run(3.0f, kDt);
  // Resting on the floor's top (y 0) with its half height of 0.25 above it.
  EXPECT_NEAR(o.node().position().y, 0.25f, 0.05f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);
}

TEST_F(RigidBodyTest, KinematicBodiesStayWhereTheirNodeIs) {
  auto& o = makeBody({0, 0, 0}, true);
  body->setVelocity({1, 0, 0});
  body->setKinematic(true);
  EXPECT_TRUE(body->kinematic());
  EXPECT_EQ(body->velocity(), Vec3{});
  tw.step(30, kDt);
  EXPECT_EQ(o.node().position(), Vec3{});
  // A warp while kinematic, then back: the body starts at rest where it was put.
  o.node().setPosition({7, 3, 0});
  body->setKinematic(false);
  body->setUseGravity(false);
  tw.step(10, kDt);
  EXPECT_EQ(o.node().position(), (Vec3{7, 3, 0}));
  body->setVelocity({0, 0, 2});
  tw.step(30, kDt);
  EXPECT_NEAR(o.node().position().z, 1.0f, 1e-3f);
  EXPECT_NEAR(o.node().position().x, 7.0f, 1e-4f);
}

TEST_F(RigidBodyTest, ScriptPlacementsTeleportTheBody) {
  auto& o = makeBody({0, 0, 0}, false);
  body->setVelocity({1, 0, 0});
  tw.step(30, kDt);
  o.node().setPosition({-20, 0, 0});
  tw.step(30, kDt);
  EXPECT_NEAR(o.node().position().x, -19.5f, 1e-3f);
  // The colliders of a moving body are where the body is, for queries.
  auto hit = test::physicsOf(tw).raycast({-19.5f, 0, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &o);
  EXPECT_NEAR(hit->distance, 4.75f, 1e-3f);
}

TEST_F(RigidBodyTest, SceneValuesApplyWhenTheBodyStarts) {
  auto& o = tw->createObject("thrown", nullptr, false);
  o.add<SphereCollider>();
  auto* rb = o.add<RigidBody>();
  rb->linearVelocity = {0, 0, 4};
  rb->useGravity = false;
  tw->bringToLife(o);
  tw.step(15, kDt);
  EXPECT_NEAR(o.node().position().z, 1.0f, 1e-3f);
  // A deactivated body keeps its velocity for when it comes back.
  o.setActive(false);
  EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-4f);
  tw.step(15, kDt);
  EXPECT_NEAR(o.node().position().z, 1.0f, 1e-3f);
  o.setActive(true);
  tw.step(15, kDt);
  EXPECT_NEAR(o.node().position().z, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace kelto
