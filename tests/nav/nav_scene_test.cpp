/*
 * Checks that a navigation service following the world's scenes bakes by itself while frames are
 * stepped. The tests make a scene active with switchScene(), give it geometry with addFloor(), and
 * only then step, because the bake takes whatever the scene holds at that time. Log counts tell
 * how often it baked, and point samples tell which floor the mesh covers.
 */
#include <gtest/gtest.h>

#include "engine/scene/yaml_tree.h"

#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene_settings.h"
#include "tests/nav/nav_fixture.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

constexpr const char* kBaked = "Navigation mesh baked";

// Stands in for the scene manager: a new active scene with its settings, the
// old scene unloaded.
Scene& switchScene(World& w, const char* name, const char* settingsYaml) {
  // Remembered before the switch, so that the new scene is already active when the old one is
  // unloaded.
  Scene* old = w.activeScene();
  Scene& s = w.createScene(name);
  w.setActiveScene(&s);
  if (old) w.unloadScene(*old);
  SceneSettings::of(w).replace(loadYaml(settingsYaml), name);
  return s;
}

// With the center at y = -0.05 and a height of 0.1, as used below, the walkable top lies at y = 0.
void addFloor(World& w, Vec3 center, Vec3 size) {
  SceneObject& o = w.createObject("Floor");
  o.node().setPosition(center);
  o.add<NavMeshSource>()->size = size;
}

TEST(NavScenes, BakesOnceForEachSceneThatBecomesActive) {
  test::TestWorld tw;
  World& w = tw.world();
  Navigation& nav = w.setService(std::make_unique<Navigation>(w.log()));
  nav.followScenes(w);
  tw.step(2);  // no scene yet: nothing to do
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Info, kBaked), 0u);

  switchScene(w, "First", "navigation: {agentRadius: 0.5}");
  addFloor(w, {0, -0.05f, 0}, {10, 0.1f, 10});
  // Several frames, yet one bake: staying in the same scene must not start another.
  tw.step(3);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Info, kBaked), 1u);
  EXPECT_FLOAT_EQ(nav.settings().agentRadius, 0.5f);
  ASSERT_TRUE(nav.hasMesh());
  // The scene's larger radius keeps the mesh 0.5 from the floor's edge.
  EXPECT_TRUE(nav.samplePosition({4.4f, 0, 0}, 0.05f));
  // The floor ends at x = 5, so a radius of 0.5 leaves mesh up to about 4.5. With a reach of 0.05,
  // 4.4 is on it and 4.6 is not.
  EXPECT_FALSE(nav.samplePosition({4.6f, 0, 0}, 0.05f));

  switchScene(w, "Second", "ambient: [1, 1, 1]");
  // This floor spans x 45 to 55, so a hit near 0 would mean the first scene's mesh was still in
  // use.
  addFloor(w, {50, -0.05f, 0}, {10, 0.1f, 10});
  tw.step(1);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Info, kBaked), 2u);
  // The second scene names no radius, so the default returns instead of the first scene's 0.5.
  EXPECT_FLOAT_EQ(nav.settings().agentRadius, NavSettings().agentRadius);
  EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 1));
  EXPECT_TRUE(nav.samplePosition({50, 0, 0}, 0.05f));

  // A scene without navigation geometry leaves no mesh behind.
  switchScene(w, "Menu", "{}");
  tw.step(1);
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 0u);
}

TEST(NavScenes, BadSceneSettingsAreReportedAndDefaulted) {
  test::TestWorld tw;
  World& w = tw.world();
  Navigation& nav = w.setService(std::make_unique<Navigation>(w.log()));
  nav.followScenes(w);
  // Mixes a value of the wrong type, two good values and an unknown key. The good ones must apply,
  // agentClimb as maxClimb, and the other two give one warning each.
  switchScene(w, "Level",
              "navigation: {cellSize: small, agentClimb: 0.4, pathSearchExtents: [2, 3, 2], agentRadus: 1}");
  addFloor(w, {0, -0.05f, 0}, {10, 0.1f, 10});
  tw.step(1);
  EXPECT_TRUE(nav.hasMesh());
  EXPECT_FLOAT_EQ(nav.settings().cellSize, NavSettings().cellSize);
  EXPECT_FLOAT_EQ(nav.settings().maxClimb, 0.4f);
  EXPECT_EQ(nav.settings().pathSearchExtents, Vec3(2, 3, 2));
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Warning, "navigation.cellSize"), 1u);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Warning, "\"agentRadus\""), 1u);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 2u);
}

TEST(NavScenes, ReplacedServiceStopsFollowing) {
  test::TestWorld tw;
  World& w = tw.world();
  // Only this first service is told to follow scenes; its replacement never is, so no mesh may
  // appear there.
  w.setService(std::make_unique<Navigation>(w.log())).followScenes(w);
  // The first service is freed here; its frame hook must go with it.
  Navigation& second = w.setService(std::make_unique<Navigation>(w.log()));
  switchScene(w, "Level", "{}");
  addFloor(w, {0, -0.05f, 0}, {10, 0.1f, 10});
  tw.step(2);
  EXPECT_FALSE(second.hasMesh());
}

}  // namespace
}  // namespace kelto
