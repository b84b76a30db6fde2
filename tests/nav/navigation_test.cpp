/*
 * Exercises Navigation directly on the shared fixture geometry, without scene objects: path
 * finding, nearest-point search, debug geometry and failed bakes. The fixture bakes a fresh mesh
 * for each test, and the tests then only query it. Path results fall into three cases: Complete
 * when the ends are connected, Partial when both lie on the mesh but on separate pieces, and
 * Invalid with no corners when an end has no mesh near it. The last test bakes repeatedly on one
 * instance to see that a failure drops the previous mesh and that a later bake recovers.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/nav/navigation.h"
#include "tests/nav/nav_fixture.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

using test::crossesWall;
using test::horizontalDistance;
using test::kWallEndZ;
using test::kWallHalfWidth;

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav = std::make_unique<Navigation>(tw->log());
    auto r = nav->bake(test::fixtureInput());
    ASSERT_TRUE(r.ok) << r.error;
    // The first bake has to compute its mesh, so the tests don't depend on an earlier cached
    // result.
    ASSERT_FALSE(r.fromCache);
    ASSERT_GT(r.polygons, 0);
  }
  test::TestWorld tw;
  std::unique_ptr<Navigation> nav;
};

TEST_F(NavigationTest, CompletePathGoesAroundTheWall) {
  const Vec3 from{-5, 0, -3}, to{5, 0, -3};
  NavPath p = nav->calculatePath(from, to);
  ASSERT_EQ(p.status, NavPathStatus::Complete);
  // Start, end and at least one bend: a straight line would run through the wall.
  ASSERT_GE(p.corners.size(), 3u);
  EXPECT_LT(horizontalDistance(p.corners.front(), from), 0.05f);
  EXPECT_LT(horizontalDistance(p.corners.back(), to), 0.05f);
  EXPECT_NEAR(p.corners.front().y, 0, 0.02f);
  EXPECT_NEAR(p.corners.back().y, 0, 0.02f);
  bool throughGap = false;
  for (size_t i = 1; i < p.corners.size(); ++i) {
    EXPECT_FALSE(crossesWall(p.corners[i - 1], p.corners[i])) << "leg " << i;
    // Some corner has to lie past the wall's open end, which shows that the path used the gap and
    // did not merely miss the wall test.
    throughGap = throughGap || p.corners[i].z > kWallEndZ;
  }
  EXPECT_TRUE(throughGap);
  // The corners the wall forces keep the agent radius from its end.
  for (size_t i = 1; i + 1 < p.corners.size(); ++i)
    EXPECT_GE(horizontalDistance(p.corners[i], {0, 0, kWallEndZ}), 0.25f) << i;
}

TEST_F(NavigationTest, StraightPathHasJustStartAndEnd) {
  // Both points have negative x and so lie on the same side of the wall, with nothing between
  // them.
  NavPath p = nav->calculatePath({-8, 0, 0}, {-2, 0, -4});
  ASSERT_EQ(p.status, NavPathStatus::Complete);
  ASSERT_EQ(p.corners.size(), 2u);
}

TEST_F(NavigationTest, PathsToAndFromThePlatformArePartial) {
  // To the platform: the path ends on the floor where it gets closest.
  NavPath up = nav->calculatePath({-5, 0, -3}, test::kPlatformTop);
  ASSERT_EQ(up.status, NavPathStatus::Partial);
  ASSERT_GE(up.corners.size(), 2u);
  const Vec3 end = up.corners.back();
  // The end rests on the floor, not at the platform's height of 1.5.
  EXPECT_NEAR(end.y, 0, 0.02f);
  // Platform half size 1, plus the floor's erosion by the radius, plus slack.
  EXPECT_LT(horizontalDistance(end, test::kPlatformTop), 1.0f + 0.3f + 0.3f + 1.5f);
  // Farther out than the platform's half size, so the end has not slipped beneath the platform.
  EXPECT_GT(horizontalDistance(end, test::kPlatformTop), 1.0f);
  // A partial path's last corner must itself be a mesh point, so that an agent can stand there.
  auto onMesh = nav->samplePosition(end, 0.05f);
  EXPECT_TRUE(onMesh.has_value());
  for (size_t i = 1; i < up.corners.size(); ++i) EXPECT_FALSE(crossesWall(up.corners[i - 1], up.corners[i]));

  // From the platform: nowhere to go but its own edge.
  NavPath down = nav->calculatePath(test::kPlatformTop, {-5, 0, -3});
  ASSERT_EQ(down.status, NavPathStatus::Partial);
  ASSERT_FALSE(down.corners.empty());
  EXPECT_NEAR(down.corners.back().y, 1.5f, 0.02f);
  // Less than the half size of 1, as the platform's walkable top is also shrunk by the agent
  // radius.
  EXPECT_LT(horizontalDistance(down.corners.back(), test::kPlatformTop), 1.0f);
}

// Unlike a separate island, which gives Partial, an end with no mesh within reach gives Invalid.
// Distance counts vertically too: 8 above or 6 below the floor is too far, though x and z are over
// it.
TEST_F(NavigationTest, NoPathWhenAnEndIsOffTheMesh) {
  struct Case {
    const char* what;
    Vec3 from, to;
  };
  const Case cases[] = {
      {"start far outside", {40, 0, 40}, {-5, 0, -3}},   {"end far outside", {-5, 0, -3}, {40, 0, 0}},
      {"start high above", {-5, 8, -3}, {5, 0, -3}},     {"end high above", {-5, 0, -3}, {5, 8, -3}},
      {"end below the floor", {-5, 0, -3}, {5, -6, -3}}, {"not a number", {-5, 0, -3}, {NAN, 0, 0}},
  };
  for (const Case& c : cases) {
    NavPath p = nav->calculatePath(c.from, c.to);
    EXPECT_EQ(p.status, NavPathStatus::Invalid) << c.what;
    EXPECT_TRUE(p.corners.empty()) << c.what;
  }
}

// The radius bounds a sphere, not a box or a height range. A point 4 above the floor is found with
// radius 5 and one 6 above is not. For the diagonal hit, 2.3 out and 3 up is about 3.8 away,
// inside the radius.
TEST_F(NavigationTest, NearestPointUsesTrueDistance) {
  struct Case {
    const char* what;
    Vec3 point;
    float radius;
    std::optional<Vec3> expected;  // compared with a tolerance
  };
  const Case cases[] = {
      {"4 above the floor", {-5, 4, -3}, 5, Vec3{-5, 0, -3}},
      {"6 above the floor", {-5, 6, -3}, 5, std::nullopt},
      {"just above, small radius", {2, 0.2f, -2}, 0.5f, Vec3{2, 0, -2}},
      // Beyond the floor's end at x = 9.7: 3.3 out and 4.2 up is 5.3 away,
      // inside the 5-unit search box on both axes but outside its sphere.
      {"diagonal just outside", {13, 4.2f, 0}, 5, std::nullopt},
      {"diagonal inside", {12, 3, 0}, 5, Vec3{9.7f, 0, 0}},
      {"on the wall top", {-0.0f, 1, -2}, 0.5f, std::nullopt},
      {"on the wall top, larger radius", {0.0f, 1, -2}, 2, Vec3{0.5f, 0, -2}},
      {"inside the curb", test::kCurb, 0.3f, std::nullopt},
      {"negative radius", {-5, 0, -3}, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = nav->samplePosition(c.point, c.radius);
    // Stops on a mismatch, so once the line below has skipped the empty results, reading the
    // expected value is valid.
    ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.what;
    if (!r) continue;
    EXPECT_LE(distance(*r, c.point), c.radius + 1e-4f) << c.what;
    // Signs are dropped because a point over the middle of the wall is equally far from both
    // sides: x = 0.5 and x = -0.5 are both right. The 0.5 is the wall's half width of 0.2 plus the
    // radius of 0.3.
    EXPECT_NEAR(std::fabs(r->x), std::fabs(c.expected->x), 0.12f) << c.what;
    EXPECT_NEAR(r->y, c.expected->y, 0.02f) << c.what;
    EXPECT_NEAR(r->z, c.expected->z, 0.12f) << c.what;
  }
}

TEST_F(NavigationTest, NearestPointPicksTheClosestOfSeveralSurfaces) {
  // Half a unit above the platform's top, with the floor within reach too.
  auto r = nav->samplePosition(test::kPlatformTop + Vec3{0, 0.5f, 0}, 3);
  ASSERT_TRUE(r);
  // The platform's top is 0.5 away and the floor at least 2. Both are within the radius of 3, so
  // the choice depends on distance alone.
  EXPECT_NEAR(r->y, 1.5f, 0.02f);
  // Just beside the platform at floor level, the floor wins.
  auto f = nav->samplePosition({test::kPlatformTop.x - 1.8f, 0.1f, test::kPlatformTop.z}, 3);
  ASSERT_TRUE(f);
  // The point is 0.8 outside the platform's side and 0.1 above the floor, while the platform's top
  // is 1.4 higher up.
  EXPECT_NEAR(f->y, 0, 0.02f);
}

TEST_F(NavigationTest, ObstaclesKeepTheFloorUnderThemOffTheMesh) {
  // The wall's footprint and the radius around it are not walkable.
  for (float x : {-0.4f, 0.0f, 0.4f}) EXPECT_FALSE(nav->samplePosition({x, 0, -2}, 0.05f)) << x;
  // Just past the excluded 0.5 on either side. The sample at 0.4 above is clear of the wall itself
  // and is ruled out by the radius alone.
  for (float x : {-0.7f, 0.7f}) {
    auto p = nav->samplePosition({x, 0, -2}, 0.05f);
    ASSERT_TRUE(p) << x;
    // A point already over the mesh keeps its x instead of snapping to a nearby edge or cell.
    EXPECT_NEAR(p->x, x, 1e-4f);
  }
  // A curb lower than the climb height is still an obstacle.
  EXPECT_FALSE(nav->samplePosition(test::kCurb - Vec3{0, 0.1f, 0}, 0.05f));
  NavPath p = nav->calculatePath({-5, 0, 1.5f}, {-5, 0, 4.8f});
  ASSERT_EQ(p.status, NavPathStatus::Complete);
  // The curb forces at least one corner between start and end, where stepping over it would have
  // given two corners.
  EXPECT_GE(p.corners.size(), 3u);
}

TEST_F(NavigationTest, DebugGeometryCoversTheMesh) {
  NavDebugGeometry g = nav->debugGeometry();
  ASSERT_FALSE(g.triangles.empty());
  // Triangles come as a flat list with three points each, and both edge lists as pairs of end
  // points.
  EXPECT_EQ(g.triangles.size() % 3, 0u);
  EXPECT_EQ(g.edges.size() % 2, 0u);
  ASSERT_FALSE(g.boundaryEdges.empty());
  EXPECT_EQ(g.boundaryEdges.size() % 2, 0u);
  // Ties the drawing to the queries: each drawn vertex has to be a place where the mesh can be
  // found.
  for (Vec3 v : g.triangles) EXPECT_TRUE(nav->samplePosition(v, 0.05f)) << v.x << " " << v.y << " " << v.z;
  // No outline runs through the wall's footprint.
  for (Vec3 v : g.boundaryEdges) EXPECT_FALSE(std::fabs(v.x) <= kWallHalfWidth && v.z <= kWallEndZ);

  NavPath p = nav->calculatePath({-5, 0, -3}, {5, 0, -3});
  auto legs = navPathSegments(p);
  // Each leg adds its start and its end, so inner corners appear twice: three corners make two
  // legs and four points.
  ASSERT_EQ(legs.size(), 2 * (p.corners.size() - 1));
  EXPECT_EQ(legs.front(), p.corners[0]);
  EXPECT_EQ(legs.back(), p.corners.back());
}

TEST(NavigationBake, FailuresLeaveNoMeshAndNoCrash) {
  test::TestWorld tw;
  Navigation nav(tw->log());
  // Queries before any bake must answer with "nothing" instead of failing.
  EXPECT_EQ(nav.calculatePath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
  EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 5));
  // The revision lets a holder of older results notice a change, so it has to differ after each
  // bake checked here.
  const uint64_t empty = nav.revision();
  ASSERT_TRUE(nav.bake(test::fixtureInput()).ok);
  EXPECT_NE(nav.revision(), empty);

  struct Case {
    const char* what;
    NavBakeInput input;
  };
  NavSettings zeroCell;
  zeroCell.cellSize = 0;
  NavSettings steep;
  // The slope is in degrees, and 90 would already be vertical.
  steep.maxSlope = 95;
  NavBakeInput wallsOnly;
  // An obstacle only takes ground away, so without any floor nothing walkable remains.
  wallsOnly.addBox({0, 0.5f, 0}, {4, 1, 4}, true);
  NavBakeInput huge;
  // A million units on a side asks for far more cells than a bake can hold, and it has to be
  // refused with an error.
  huge.addBox({0, 0, 0}, {1e6f, 0.1f, 1e6f}, false);
  NavBakeInput badVertex;
  badVertex.addTriangles({{0, 0, 0}, {1, 0, NAN}, {0, 0, 1}}, {0, 1, 2}, false);
  std::vector<Case> cases;
  cases.push_back({"nothing", NavBakeInput{}});
  cases.push_back({"zero cell size", test::fixtureInput(zeroCell)});
  cases.push_back({"slope past vertical", test::fixtureInput(steep)});
  cases.push_back({"only obstacles", wallsOnly});
  cases.push_back({"far too large", huge});
  cases.push_back({"not a number", badVertex});
  for (const Case& c : cases) {
    // Cleared for each case, so the single warning counted below belongs to this bake.
    tw.log().clear();
    NavBakeResult r = nav.bake(c.input);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    // A usable mesh was in place before this bake, and the failure must discard it and not go on
    // answering from old geometry.
    EXPECT_FALSE(nav.hasMesh()) << c.what;
    EXPECT_TRUE(nav.debugGeometry().triangles.empty()) << c.what;
    EXPECT_EQ(nav.calculatePath({-5, 0, -3}, {-4, 0, -3}).status, NavPathStatus::Invalid) << c.what;
    EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 1u) << c.what;
    const uint64_t dropped = nav.revision();
    // Shows that a failure is not lasting, and gives the next case a real mesh to lose.
    ASSERT_TRUE(nav.bake(test::fixtureInput()).ok);
    EXPECT_NE(nav.revision(), dropped) << c.what;
  }
}

}  // namespace
}  // namespace kelto
