#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/kelto_level_manager.h"
#include "tests/actors/actor_fixture.h"

namespace kelto {
namespace {

using test::ActorLevel;

TEST(EntityMovement, LevelFacingPutsUpAlongWorldZ) {
  Quat q = test::groundFacing();
  Vec3 r = q.rotate(Vec3::right()), u = q.rotate(Vec3::up());
  EXPECT_NEAR(r.x, 1, 1e-5f);
  EXPECT_NEAR(u.z, 1, 1e-5f);
  EXPECT_NEAR(u.y, 0, 1e-5f);
}

struct DirectionCase {
  Vec2 direction;
  Vec2 expectedUnit;
};

TEST(EntityMovement, DirectionIsNormalisedInPlaceAndScaledBySpeed) {
  for (DirectionCase c : {DirectionCase{{3, 4}, {0.6f, 0.8f}}, DirectionCase{{0, 0}, {0, 0}},
                          DirectionCase{{-2, 0}, {-1, 0}}, DirectionCase{{0.000001f, 0}, {0, 0}}}) {
    ActorLevel lv;
    KeltoEntity& e = lv.entity("Walker", {1, 0.5f, 2});
    e.movementSpeed = 3;
    e.movementDirection = c.direction;
    lv.step(60);
    Vec3 p = e.node().position();
    EXPECT_NEAR(p.x, 1 + c.expectedUnit.x * 3, 1e-3f) << c.direction.x << "," << c.direction.y;
    EXPECT_NEAR(p.z, 2 + c.expectedUnit.y * 3, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_NEAR(e.movementDirection.x, c.expectedUnit.x, 1e-6f);
    EXPECT_NEAR(e.movementDirection.y, c.expectedUnit.y, 1e-6f);
  }
}

TEST(EntityMovement, WallBlockingXLetsTheEntitySlideAlongZ) {
  ActorLevel lv;
  // Wall face at x = 0.8: 0.3 ahead of the entity, inside the ray's reach.
  lv.wall("Wall", {1.0f, 0.5f, 0}, {0.4f, 2, 20});
  KeltoEntity& e = lv.entity("Walker", {0.5f, 0.5f, 0});
  e.movementSpeed = 2;
  e.movementDirection = {1, 1};
  lv.step(30);
  Vec3 p = e.node().position();
  EXPECT_FLOAT_EQ(p.x, 0.5f);
  EXPECT_NEAR(p.z, 0.7071f * 2 * 0.5f, 1e-3f);
}

TEST(EntityMovement, WallOutOfReachDoesNotStopTheEntity) {
  ActorLevel lv;
  lv.wall("Wall", {3.0f, 0.5f, 0}, {0.4f, 2, 20});
  KeltoEntity& e = lv.entity("Walker", {0.5f, 0.5f, 0});
  e.movementSpeed = 1;
  e.movementDirection = {1, 0};
  lv.step(30);
  EXPECT_NEAR(e.node().position().x, 1.0f, 1e-3f);
}

TEST(EntityMovement, StandingStillBesideAWallIsNotPushed) {
  ActorLevel lv;
  lv.wall("Wall", {1.0f, 0.5f, 0}, {0.4f, 2, 20});
  KeltoEntity& e = lv.entity("Walker", {0.5f, 0.5f, 0});
  e.movementSpeed = 0;
  e.movementDirection = {1, 0};
  lv.step(30);
  EXPECT_EQ(e.node().position(), (Vec3{0.5f, 0.5f, 0}));
}

// Whether a point of the ground lies under a box's footprint (a wall standing
// on the ground, axis-aligned).
bool underFootprint(Vec3 p, Vec3 center, Vec3 size) {
  return std::fabs(p.x - center.x) < size.x / 2 && std::fabs(p.z - center.z) < size.z / 2;
}

TEST(EntityMovement, WallsStandingOnTheGroundStopWalkersFromEveryDirection) {
  // Walkers' feet are on the ground plane, where every wall's bottom face lies:
  // a wall ray along the ground grazes that face. Boxes of the heights the
  // levels use, each walked into from eight directions, straight and diagonal,
  // aimed at its middle and at its corners.
  const Vec3 sizes[] = {{6, 1, 1}, {1, 2.6f, 6}, {1.2f, 1.2f, 1.2f}, {3, 0.6f, 1.2f}};
  for (Vec3 size : sizes) {
    for (int dir = 0; dir < 8; ++dir) {
      for (float aim : {0.0f, 0.5f}) {
        ActorLevel lv;
        Vec3 center{0, size.y / 2, 0};
        lv.wall("Wall", center, size);
        float a = dir * 3.14159265f / 4;
        Vec2 d{std::cos(a), std::sin(a)};
        // Aim at the middle, or at the corner the walker meets first.
        Vec3 target{aim * (d.x > 0.1f ? -size.x : d.x < -0.1f ? size.x : 0),
                    0, aim * (d.y > 0.1f ? -size.z : d.y < -0.1f ? size.z : 0)};
        KeltoEntity& e = lv.entity("Walker", {target.x - d.x * 5, 0, target.z - d.y * 5});
        e.movementSpeed = 7;
        e.movementDirection = d;
        for (int i = 0; i < 120; ++i) {
          lv.step();
          Vec3 p = e.node().position();
          ASSERT_FALSE(underFootprint(p, center, size))
              << fmt::format("box {}x{}x{}, heading {} deg, aim {}: inside at ({}, {}) after {} frames", size.x,
                             size.y, size.z, dir * 45, aim, p.x, p.z, i + 1);
        }
      }
    }
  }
}

TEST(EntityMovement, DiagonalStepIntoACornerSlidesOffIt) {
  ActorLevel lv;
  // Box from x 1 to 3, z 1 to 3; the walker heads straight for its corner.
  lv.wall("Crate", {2, 0.6f, 2}, {2, 1.2f, 2});
  KeltoEntity& e = lv.entity("Walker", {0, 0, 0});
  e.movementSpeed = 2;
  e.movementDirection = {1, 1};
  lv.step(90);
  Vec3 p = e.node().position();
  EXPECT_FALSE(underFootprint(p, {2, 0, 2}, {2, 0, 2})) << p.x << ", " << p.z;
  // It slid along one face instead of standing at the corner.
  EXPECT_GT(std::max(p.x, p.z), 1.5f) << p.x << ", " << p.z;
}

TEST(EntityMovement, AnActorThatLeavesTheLevelIsBroughtBack) {
  // A floor from x -5 to 5; past its east edge there is nothing to stand on.
  ActorLevel lv;
  lv.floor("Floor", {0, 0, 0}, {10, 10});
  lv.bake();
  SceneObject& checkpoint = lv.world().createObject("Checkpoint");
  checkpoint.node().setPosition({-2, 0, 1});
  auto* level = lv.world().createObject("Level").add<KeltoLevelManager>();
  level->yourSpawnPoint = &checkpoint.node();
  auto player = lv.player({0, 0, 0});
  auto guard = lv.pursuer("Guard", {2, 0, -2}, {{2, 0, -2}});
  lv.step();

  struct Case {
    const char* who;
    KeltoEntity* entity;
    Vec3 placed;
    Vec3 expected;
  } cases[] = {
      // Still over the floor, only off the mesh's eroded edge: stays.
      {"player at the floor's edge", player.entity, {4.8f, 0, 0}, {4.8f, 0, 0}},
      {"player off the floor", player.entity, {7, 0, 0}, {-2, 0, 1}},
      {"player far below", player.entity, {0, -6, 0}, {-2, 0, 1}},
      {"guard off the floor", guard->entity, {0, 0, 8}, {2, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    player.entity->node().setPosition({0, 0, 0});
    c.entity->node().setPosition(c.placed);
    player.entity->movementSpeed = 0;
    lv.step();
    Vec3 p = c.entity->node().position();
    EXPECT_NEAR(p.x, c.expected.x, 0.3f);
    EXPECT_NEAR(p.z, c.expected.z, 0.3f);
    EXPECT_NEAR(p.y, c.expected.y, 0.3f);
  }
  EXPECT_TRUE(lv.log().contains(LogLevel::Warning, "Player left the level at (7.0, 0.0, 0.0); back to the last checkpoint"));
  EXPECT_TRUE(lv.log().contains(LogLevel::Warning, "Guard left the level at (0.0, 0.0, 8.0); back to its post"));
}

TEST(EntityMovement, NothingMovesWhileTheGameIsStopped) {
  ActorLevel lv;
  KeltoEntity& e = lv.entity("Walker", {0, 0.5f, 0});
  e.movementSpeed = 2;
  e.movementDirection = {3, 4};
  lv.manager->doCutscene(true);
  lv.step(10);
  EXPECT_EQ(e.node().position(), (Vec3{0, 0.5f, 0}));
  // Not even normalised: the step does nothing at all.
  EXPECT_EQ(e.movementDirection, (Vec2{3, 4}));
}

TEST(EntityMovement, MoveToPositionKeepsRotationAndSpeed) {
  ActorLevel lv;
  KeltoEntity& e = lv.entity("Walker", {0, 0.5f, 0});
  auto* rb = e.object().add<RigidBody>();
  rb->useGravity = false;
  e.m_rb = rb;
  e.movementSpeed = 2.5f;
  e.movementDirection = {0, 1};
  Quat before = e.node().rotation();
  SceneObject& spawn = lv.world().createObject("Spawn");
  spawn.node().setPosition({4, 1, -3});
  spawn.node().setRotation(Quat::fromEuler({0, 45, 0}));
  e.MoveToPosition(&spawn.node());
  EXPECT_EQ(e.node().position(), (Vec3{4, 1, -3}));
  EXPECT_EQ(e.node().rotation(), before);
  EXPECT_FLOAT_EQ(e.movementSpeed, 2.5f);
  EXPECT_FALSE(rb->isKinematic);
}

// A floor from x = -5 to 5 (z -2 to 2) with a pillar in the middle and, past a
// gap, an island from x = 7 to 12.
class AutoNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lv.floor("Floor", {0, 0, 0}, {10, 4});
    lv.floor("Island", {9.5f, 0, 3}, {5, 6});
    lv.wall("Pillar", {0, 0.5f, 0}, {1, 1, 1.2f});
    lv.bake();
  }
  ActorLevel lv;
};

TEST_F(AutoNavigationTest, HeadsForTheFirstCornerAroundAnObstacle) {
  KeltoEntity& e = lv.entity("Walker", {-3, 0, 0});
  e.AutoNavigation({3, 0, 0});
  ASSERT_TRUE(e.autoNavPath.complete());
  ASSERT_GE(e.autoNavPath.corners.size(), 3u);
  Vec3 corner = e.autoNavPath.corners[1];
  Vec3 want = (corner - e.node().position()).normalized();
  EXPECT_NEAR(e.movementDirection.x, want.x, 1e-4f);
  EXPECT_NEAR(e.movementDirection.y, want.z, 1e-4f);
  // Not straight at the target: the pillar is in the way.
  EXPECT_GT(std::fabs(e.movementDirection.y), 0.05f);
  EXPECT_FALSE(e.pathFinder->enabled());
}

TEST_F(AutoNavigationTest, PartialPathHeadsForItsReachableEnd) {
  KeltoEntity& e = lv.entity("Walker", {-4, 0, 1.5f});
  Vec3 target{10, 0, 5.5f};
  NavPath direct = lv.nav->calculatePath(e.node().position(), target);
  ASSERT_EQ(direct.status, NavPathStatus::Partial);
  Vec3 end = direct.corners.back();
  e.AutoNavigation(target);
  // The stored path is the one to the reachable end, and it is complete.
  ASSERT_TRUE(e.autoNavPath.complete());
  EXPECT_LT(distance(e.autoNavPath.corners.back(), end), 1e-3f);
  Vec3 toEnd = (e.autoNavPath.corners[1] - e.node().position()).normalized();
  Vec2 want = Vec2{toEnd.x, toEnd.z}.normalized();
  EXPECT_NEAR(e.movementDirection.x, want.x, 1e-4f);
  EXPECT_NEAR(e.movementDirection.y, want.y, 1e-4f);
  Vec2 toTarget = Vec2{target.x + 4, target.z - 1.5f}.normalized();
  EXPECT_LT(e.movementDirection.x * toTarget.x + e.movementDirection.y * toTarget.y, 0.99f);
}

TEST_F(AutoNavigationTest, NoPathKeepsThePreviousDirection) {
  KeltoEntity& e = lv.entity("Walker", {-3, 0, 0});
  e.movementDirection = {0.6f, 0.8f};
  e.AutoNavigation({50, 0, 50});
  EXPECT_LT(e.autoNavPath.corners.size(), 2u);
  EXPECT_EQ(e.movementDirection, (Vec2{0.6f, 0.8f}));
}

TEST_F(AutoNavigationTest, WithoutAnAgentEveryCallIsReportedAndNothingChanges) {
  KeltoEntity& e = lv.entity("Lost", {-3, 0, 0}, nullptr, false);
  e.movementDirection = {0, -1};
  for (int i = 0; i < 3; ++i) e.AutoNavigation({3, 0, 0});
  EXPECT_EQ(lv.log().count(LogLevel::Error, "Lost needs a designated navigation agent for auto-navigation"), 3u);
  EXPECT_EQ(e.movementDirection, (Vec2{0, -1}));
  EXPECT_TRUE(e.autoNavPath.corners.empty());
}

TEST_F(AutoNavigationTest, StoppedGameNeitherPlansNorSteers) {
  KeltoEntity& e = lv.entity("Walker", {-3, 0, 0});
  e.movementDirection = {0, 1};
  lv.manager->doPause(true);
  e.AutoNavigation({3, 0, 0});
  EXPECT_TRUE(e.autoNavPath.corners.empty());
  EXPECT_EQ(e.movementDirection, (Vec2{0, 1}));
  EXPECT_TRUE(e.pathFinder->enabled());
}

TEST_F(AutoNavigationTest, DebugLoggingTracesPlanAndHeading) {
  KeltoEntity& e = lv.entity("Scout", {-3, 0, 0});
  e.debugLogging = true;
  e.AutoNavigation({3, -0.00002f, 0.5f});  // a hair under the floor still reads 0.0
  EXPECT_TRUE(lv.log().contains(LogLevel::Info, "Scout  generates path to (3.0, 0.0, 0.5)"));
  // The target, not the waypoint.
  EXPECT_TRUE(lv.log().contains(LogLevel::Info, "Scout  is heading to (3.0, 0.0, 0.5)"));
}

struct RecoveryCase {
  float height;  // of the entity above its own target on the mesh
  bool snapped;
};

// With no corner to head for, the entity is put back on the mesh when the mesh
// is within reach and keeps its heading; out of reach it stands still and says
// so once. The heading trace is written either way.
TEST(AutoNavigationRecovery, NearTheMeshSnapsFarFromItStandsStill) {
  for (RecoveryCase c : {RecoveryCase{0.02f, true}, RecoveryCase{7, false}}) {
    ActorLevel lv;
    lv.floor("Floor", {0, 0, 0}, {10, 4});
    if (!lv.world().service<Navigation>()) lv.world().setService(std::make_unique<Navigation>(lv.world().log()));
    Navigation& nav = *lv.world().service<Navigation>();
    NavSettings settings = nav.settings();
    // Paths search far enough to start from high above the floor.
    settings.pathSearchExtents = {10, 10, 10};
    nav.setSettings(settings);
    lv.bake();
    Vec3 onMesh = *lv.nav->samplePosition({-3, 0, 0}, 1);
    Vec3 start = onMesh + Vec3{0, c.height, 0};
    KeltoEntity& e = lv.entity("Walker", start);
    e.debugLogging = true;
    e.movementDirection = {1, 0};
    for (int i = 0; i < 3; ++i) e.AutoNavigation(onMesh);
    EXPECT_LT(e.autoNavPath.corners.size(), 2u) << c.height;
    // The mesh lies a hair off the floor's height, which the trace reads as 0.0.
    ASSERT_NEAR(onMesh.y, 0, 0.01f);
    EXPECT_EQ(lv.log().count(LogLevel::Info, "Walker  is heading to " + fmt::format("({:.1f}, 0.0, {:.1f})",
                                                                                   onMesh.x, onMesh.z)),
              3u)
        << c.height;
    if (c.snapped) {
      EXPECT_LT(distance(e.node().position(), onMesh), 1e-3f);
      EXPECT_EQ(e.movementDirection, (Vec2{1, 0}));
      EXPECT_EQ(lv.log().count(LogLevel::Warning, "Walker is off the navigation mesh and stands still"), 0u);
    } else {
      EXPECT_EQ(e.node().position(), start);  // never sent to the world origin
      EXPECT_EQ(e.movementDirection, Vec2{});
      EXPECT_EQ(lv.log().count(LogLevel::Warning, "Walker is off the navigation mesh and stands still"), 1u);
    }
  }
}

struct VerifyCase {
  float height;
  bool found;
};

TEST_F(AutoNavigationTest, VerificationSearchesFiveUnitsAround) {
  for (VerifyCase c : {VerifyCase{4, true}, VerifyCase{6, false}, VerifyCase{0.2f, true}}) {
    KeltoEntity& e = lv.entity("Checker", {-3, 0, 0});
    e.debugLogging = true;
    lv.log().clear();
    Vec3 result{9, 9, 9};
    bool ok = e.VerifyAutonavDestination({-2, c.height, 0.5f}, result);
    EXPECT_EQ(ok, c.found) << c.height;
    EXPECT_EQ(e.VerifyAutonavDestination({-2, c.height, 0.5f}), c.found);
    if (c.found) {
      EXPECT_NEAR(result.x, -2, 1e-3f);
      EXPECT_NEAR(result.z, 0.5f, 1e-3f);
      EXPECT_NEAR(result.y, 0, 0.1f);
      EXPECT_TRUE(lv.log().contains(LogLevel::Warning, "Checker  Verification successful!"));
    } else {
      EXPECT_EQ(result, Vec3::zero());
      EXPECT_TRUE(lv.log().contains(LogLevel::Error, "Checker  Verification failed!"));
    }
  }
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

TEST(LevelObject, InstantiateCopiesTheObjectHereWithoutAParent) {
  test::ActorLevel lv;
  SceneObject& spawner = lv.world().createObject("Spawner");
  spawner.node().setPosition({3, 1, -2});
  spawner.node().setRotation(Quat::fromEuler({0, 90, 0}));
  auto* self = spawner.add<KeltoObject>();
  SceneObject& holder = lv.world().createObject("Holder");
  SceneObject& shard = lv.world().createObject("Shard", &holder.node());
  shard.node().setPosition({-5, 0, 5});
  shard.add<KeltoObject>();
  size_t before = lv.world().roots().size();
  self->instantiate(&shard.node());
  self->instantiate(nullptr);
  ASSERT_EQ(lv.world().roots().size(), before + 1);
  SceneObject* copy = lv.world().roots().back();
  EXPECT_EQ(copy->name(), "Shard");
  EXPECT_EQ(copy->node().parent(), nullptr);
  EXPECT_LT(distance(copy->node().position(), Vec3{3, 1, -2}), 1e-5f);
  EXPECT_LT(distance(copy->node().forward(), spawner.node().forward()), 1e-5f);
  EXPECT_NE(copy->get<KeltoObject>(), nullptr);
}

TEST(LevelObject, DeleteDestroysAfterTheDelay) {
  test::ActorLevel lv;
  SceneObject& o = lv.world().createObject("Crate");
  auto* self = o.add<KeltoObject>();
  Handle<SceneObject> watch(&o);
  self->delete_(0.5f);
  lv.step(20);
  EXPECT_TRUE(watch);
  lv.step(20);
  EXPECT_FALSE(watch);
}

}  // namespace
}  // namespace kelto
