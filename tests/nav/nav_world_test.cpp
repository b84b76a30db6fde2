/*
 * Covers navigation built from scene objects: box and OBJ mesh sources placed in a world, the bake
 * that gathers them, settings read from string keys, and the agent that walks the result. The
 * scene tests fill a TestWorld first and then call bakeFromWorld, which leaves a Navigation
 * service in the world to be asked for points and paths. When a source changes after a bake, the
 * test bakes again before it asks again. NavObjTest adds a scratch folder for mesh files, and
 * NavAgentTest starts from a baked level with a walker on it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "engine/reflect/type_info.h"
#include "engine/store/resources.h"
#include "tests/nav/nav_fixture.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// The position is set after parenting and is in world space: a child given x = 100 under a parent
// at x = 100 is expected at 100, not 200. The returned source lets a caller disable it or reach
// its object before the bake.
NavMeshSource& addSource(World& w, const char* name, Vec3 pos, Vec3 size, bool obstacle, Node* parent = nullptr) {
  SceneObject& o = w.createObject(name, parent);
  o.node().setPosition(pos);
  auto* s = o.add<NavMeshSource>();
  s->size = size;
  s->obstacle = obstacle;
  return *s;
}

// The fixture's floor and wall as scene objects.
void buildLevel(World& w) {
  // Half the 0.1 thickness above -0.05 puts the walking surface at y = 0, the height the queries
  // use. The floor covers x from -10 to 10 and z from -5 to 5.
  addSource(w, "Floor", {0, -0.05f, 0}, {20, 0.1f, 10}, false);
  // Centred at z = -1 and 8 long, the wall runs from z = -5 to 3, so the only way between the two
  // halves is the gap from z = 3 to 5.
  addSource(w, "Wall", {0, 0.5f, -1}, {0.4f, 1, 8}, true);
}

TEST(NavWorld, SourcesAreRegisteredWithTheirFields) {
  const TypeInfo* src = findType("NavMeshSource");
  ASSERT_NE(src, nullptr);
  for (const char* f : {"obstacle", "size", "center", "mesh"}) EXPECT_NE(src->findField(f), nullptr) << f;
  const TypeInfo* agent = findType("NavMeshAgent");
  ASSERT_NE(agent, nullptr);
  for (const char* f : {"speed", "stoppingDistance"}) EXPECT_NE(agent->findField(f), nullptr) << f;
  EXPECT_NE(agent->findOp("stop"), nullptr);
}

TEST(NavWorld, BakeFromWorldUsesActiveSourcesOnly) {
  test::TestWorld tw;
  buildLevel(tw.world());
  // Would close the gap if it counted.
  addSource(tw.world(), "Closed door", {0, 0.5f, 4}, {0.4f, 1, 2}, true).object().setActive(false);
  // Both doors span z = 3 to 5, exactly the gap. One is switched off through its object and this
  // one through its component, so each way of excluding a source is tried.
  NavMeshSource& disabled = addSource(tw.world(), "Disabled door", {0, 0.5f, 4}, {0.4f, 1, 2}, true);
  disabled.setEnabled(false);

  NavBakeResult r = bakeFromWorld(tw.world());
  ASSERT_TRUE(r.ok) << r.error;
  Navigation* nav = tw->service<Navigation>();
  ASSERT_NE(nav, nullptr);
  // Complete is possible only if neither door was counted, since either alone would shut the gap.
  EXPECT_EQ(nav->calculatePath({-5, 0, -3}, {5, 0, -3}).status, NavPathStatus::Complete);

  // The same source, enabled again and baked through the service's own method, now has to turn the
  // path Partial.
  disabled.setEnabled(true);
  ASSERT_TRUE(nav->bakeFromWorld(tw.world()).ok);
  EXPECT_EQ(nav->calculatePath({-5, 0, -3}, {5, 0, -3}).status, NavPathStatus::Partial);
}

TEST(NavWorld, BoxesFollowTheirNodesPlacement) {
  test::TestWorld tw;
  World& w = tw.world();
  // The floor under a parent that moves it; the wall turned a quarter to run along x.
  SceneObject& level = w.createObject("Level");
  level.node().setPosition({100, 0, 0});
  // The floor covers x from 95 to 105 in world space.
  addSource(w, "Floor", {100, -0.05f, 0}, {10, 0.1f, 10}, false, &level.node());
  NavMeshSource& wall = addSource(w, "Wall", {100, 0.5f, 0}, {0.4f, 1, 12}, true, &level.node());
  // The quarter turn makes the 12-unit side run along x, from 94 to 106, so it overshoots the
  // 10-unit floor at both ends and leaves no way round.
  wall.node().setLocalEulerAngles({0, 90, 0});
  ASSERT_TRUE(bakeFromWorld(w).ok);
  Navigation& nav = *w.service<Navigation>();
  EXPECT_TRUE(nav.samplePosition({100, 0, -3}, 0.05f));
  // Nothing may be left near the origin, where the floor would lie if its placement were ignored.
  EXPECT_FALSE(nav.samplePosition({10, 0, 0}, 0.5f));
  // The wall now splits south from north across the whole floor.
  EXPECT_FALSE(nav.samplePosition({97, 0, 0}, 0.05f));
  EXPECT_EQ(nav.calculatePath({100, 0, -3}, {100, 0, 3}).status, NavPathStatus::Partial);
  // Both ends lie south of the turned wall, so the trip along x stays open. With an unturned wall
  // these two results would swap.
  EXPECT_EQ(nav.calculatePath({97, 0, -3}, {103, 0, -3}).status, NavPathStatus::Complete);
}

class NavObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes that run at the same time out of each
    // other's files.
    dir = fs::temp_directory_path() / ("kelto_navobj_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(NavObjTest, MeshSourcesReadObjFilesAndSkipMissingOnes) {
  // A 6 x 6 quad, wound counter-clockwise seen from above.
  std::ofstream(dir / "quad.obj") << "v -3 0 -3\nv -3 0 3\nv 3 0 3\nv 3 0 -3\nf 1 2 3\nf 1 3 4\n";
  // A vertex with two coordinates and a face naming a ninth vertex leave no usable triangle.
  std::ofstream(dir / "broken.obj") << "v 1 2\nf 1 2 9\n";
  test::TestWorld tw;
  World& w = tw.world();
  SceneObject& o = w.createObject("Ground");
  // The quad's vertices are at y = 0, so a mesh surface found at y = 2 shows that the node's
  // placement was applied.
  o.node().setPosition({0, 2, 0});
  o.add<NavMeshSource>()->mesh = (dir / "quad.obj").string();
  w.createObject("Missing").add<NavMeshSource>()->mesh = (dir / "nowhere.obj").string();
  w.createObject("Broken").add<NavMeshSource>()->mesh = (dir / "broken.obj").string();

  // Two of the three sources cannot supply a mesh, yet the bake has to succeed with the remaining
  // one.
  NavBakeResult r = bakeFromWorld(w);
  ASSERT_TRUE(r.ok) << r.error;
  Navigation& nav = *w.service<Navigation>();
  // The query starts one unit above the raised quad, well inside the search radius of 2.
  auto p = nav.samplePosition({1, 3, 1}, 2);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 2, 0.02f);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Warning, "nowhere.obj"), 1u);
}

TEST_F(NavObjTest, RelativeMeshPathsResolveInTheAssetsFolder) {
  fs::create_directories(dir / "assets" / "levels");
  // One four-cornered face, so the loader also has to split a polygon into triangles.
  std::ofstream(dir / "assets" / "levels" / "ground.obj") << "v -3 0 -3\nv -3 0 3\nv 3 0 3\nv 3 0 -3\nf 1 2 3 4\n";
  // This file does exist at the place "../outside" points to from the assets folder. The warning
  // expected below therefore comes from refusing to leave that folder, not from an absent file.
  std::ofstream(dir / "outside.obj") << "v -3 0 -3\nv -3 0 3\nv 3 0 3\nf 1 2 3\n";
  test::TestWorld tw;
  World& w = tw.world();
  // Has to be in place before the bake, because relative mesh paths are looked up through this
  // service.
  w.setService(std::make_unique<Resources>((dir / "assets").string(), w.log()));
  w.createObject("Ground").add<NavMeshSource>()->mesh = "levels/ground";
  w.createObject("Sneaky").add<NavMeshSource>()->mesh = "../outside";
  ASSERT_TRUE(bakeFromWorld(w).ok);
  EXPECT_TRUE(w.service<Navigation>()->samplePosition({2, 0, 2}, 0.05f));
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Warning, "\"../outside\" of Sneaky not found"), 1u);
}

TEST(NavSettingsMap, ReadsNavKeysAndReportsBadValues) {
  test::TestWorld tw;
  // A leading space is tolerated. The word and the empty text each give one warning and leave the
  // default, while the key without the "navigation." prefix is passed over silently, which makes
  // two warnings in all.
  NavSettings s = NavSettings::fromMap({{"navigation.agentRadius", "0.5"},
                                        {"navigation.cellSize", " 0.2"},
                                        {"navigation.maxSlope", "steep"},
                                        {"navigation.agentHeight", ""},
                                        {"gravity", "9.8"}},
                                       tw->log());
  const NavSettings d;
  EXPECT_FLOAT_EQ(s.agentRadius, 0.5f);
  EXPECT_FLOAT_EQ(s.cellSize, 0.2f);
  EXPECT_FLOAT_EQ(s.maxSlope, d.maxSlope);
  EXPECT_FLOAT_EQ(s.agentHeight, d.agentHeight);
  EXPECT_FLOAT_EQ(s.maxClimb, d.maxClimb);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 2u);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Warning, "navigation.maxSlope"), 1u);
}

class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buildLevel(tw.world());
    // The mesh exists before the agent does. A fatal failure here makes GoogleTest skip the test
    // body, so no test runs with a null agent.
    ASSERT_TRUE(bakeFromWorld(tw.world()).ok);
    SceneObject& o = tw->createObject("Walker");
    o.node().setPosition({-5, 0, -3});
    agent = o.add<NavMeshAgent>();
    agent->speed = 4;
  }
  Vec3 pos() const { return agent->node().position(); }
  test::TestWorld tw;
  NavMeshAgent* agent = nullptr;
};

TEST_F(NavAgentTest, EnabledAgentWalksThePathAndStops) {
  ASSERT_TRUE(agent->setDestination({5, 0, -3}));
  // Read before the first step, since it shrinks as the agent walks. The ends are 10 apart in a
  // straight line, so the way round the wall must be longer.
  const float length = agent->remainingDistance();
  EXPECT_GT(length, 10.0f);
  float walked = 0;
  Vec3 last = pos();
  // 600 steps of 0.05 s at speed 4 allow 120 units, so a stuck agent ends the loop and fails the
  // check after it instead of hanging.
  for (int i = 0; i < 600 && agent->hasPath(); ++i) {
    tw.step(1, 0.05f);
    // Tests the whole segment between two positions, so a step that jumps through the wall is
    // caught too.
    EXPECT_FALSE(test::crossesWall(last, pos())) << i;
    walked += distance(last, pos());
    EXPECT_LE(distance(last, pos()), 4 * 0.05f + 1e-4f) << i;
    last = pos();
  }
  EXPECT_FALSE(agent->hasPath());
  EXPECT_LT(test::horizontalDistance(pos(), {5, 0, -3}), 0.05f);
  EXPECT_NEAR(walked, length, 0.05f);
}

TEST_F(NavAgentTest, SwitchedOffAgentNeverMovesTheObject) {
  ASSERT_TRUE(agent->setDestination({5, 0, -3}));
  agent->setEnabled(false);
  tw.step(60);
  EXPECT_EQ(pos(), Vec3(-5, 0, -3));
  EXPECT_TRUE(agent->hasPath());  // the path is still there for whoever reads it
}

TEST_F(NavAgentTest, StoppingDistanceAndUnreachableDestinations) {
  // The way to z = 1 is 4 units straight along z, so the agent should halt after about 3, near z =
  // 0, and drop its path there.
  agent->stoppingDistance = 1;
  ASSERT_TRUE(agent->setDestination({-5, 0, 1}));
  tw.step(120, 0.05f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_NEAR(distance(pos(), {-5, 0, 1}), 1, 0.05f);

  // No mesh lies near this point, so the call reports failure, leaves no path, and further steps
  // must not move the object.
  EXPECT_FALSE(agent->setDestination({40, 0, 40}));
  EXPECT_FALSE(agent->hasPath());
  const Vec3 before = pos();
  tw.step(10);
  EXPECT_EQ(pos(), before);
}

}  // namespace
}  // namespace kelto
