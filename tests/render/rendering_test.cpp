#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/rendering.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

Camera& addCamera(World& w, const std::string& name, int32_t depth) {
  SceneObject& o = w.createObject(name);
  Camera* c = o.add<Camera>();
  c->depth = depth;
  return *c;
}

struct RecordingBackend : RenderBackend {
  std::vector<std::string> calls;
  void beginFrame() override { calls.push_back("begin"); }
  void renderCamera(Camera& c, bool first) override {
    calls.push_back(c.object().name() + (first ? "*" : ""));
  }
  void endFrame() override { calls.push_back("end"); }
};

TEST(Rendering, CallbacksRunBeforeEachCameraInDepthOrder) {
  test::TestWorld tw;
  World& w = tw.world();
  addCamera(w, "late", 5);
  addCamera(w, "first", -1);
  addCamera(w, "middle", 0);
  std::vector<std::string> seen;
  auto& r = Rendering::of(w);
  r.onBeforeCameraRenders([&](Camera& c) { seen.push_back("a:" + c.object().name()); });
  r.onBeforeCameraRenders([&](Camera& c) { seen.push_back("b:" + c.object().name()); });
  tw.step();
  EXPECT_EQ(seen, (std::vector<std::string>{"a:first", "b:first", "a:middle", "b:middle", "a:late", "b:late"}));
}

TEST(Rendering, HeadlessRunsStillCallEveryFrame) {
  test::TestWorld tw;
  addCamera(tw.world(), "cam", 0);
  int calls = 0;
  Rendering::of(tw.world()).onBeforeCameraRenders([&](Camera&) { ++calls; });
  ASSERT_EQ(Rendering::of(tw.world()).backend(), nullptr);
  tw.step(4);
  EXPECT_EQ(calls, 4);
}

TEST(Rendering, MainCameraIsFirstActiveByDepth) {
  struct Case {
    bool deactivateLow, disableLow;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {false, false, "low"},
      {true, false, "high"},
      {false, true, "high"},
  };
  for (const auto& k : cases) {
    test::TestWorld tw;
    World& w = tw.world();
    addCamera(w, "high", 3);
    Camera& low = addCamera(w, "low", 1);
    if (k.deactivateLow) low.object().setActive(false);
    if (k.disableLow) low.setEnabled(false);
    Camera* main = Rendering::of(w).mainCamera();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->object().name(), k.expected);
  }
}

TEST(Rendering, EqualDepthsKeepActivationOrderAndReactivationGoesLast) {
  test::TestWorld tw;
  World& w = tw.world();
  Camera& a = addCamera(w, "a", 0);
  addCamera(w, "b", 0);
  a.object().setActive(false);
  a.object().setActive(true);
  auto cams = Rendering::of(w).cameras();
  ASSERT_EQ(cams.size(), 2u);
  EXPECT_EQ(cams[0]->object().name(), "b");
  EXPECT_EQ(cams[1]->object().name(), "a");
}

TEST(Rendering, NoCameraMeansNoCallback) {
  test::TestWorld tw;
  int calls = 0;
  Rendering::of(tw.world()).onBeforeCameraRenders([&](Camera&) { ++calls; });
  tw.step(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Rendering::of(tw.world()).mainCamera(), nullptr);
}

TEST(Rendering, RemovalByIdEvenFromInsideACallback) {
  test::TestWorld tw;
  World& w = tw.world();
  addCamera(w, "one", 0);
  addCamera(w, "two", 1);
  auto& r = Rendering::of(w);
  std::vector<std::string> seen;
  int second = 0;
  int first = r.onBeforeCameraRenders([&](Camera& c) {
    seen.push_back("first:" + c.object().name());
    r.removeBeforeCameraRenders(second);  // the other one never runs again
  });
  second = r.onBeforeCameraRenders([&](Camera& c) { seen.push_back("second:" + c.object().name()); });
  tw.step();
  EXPECT_EQ(seen, (std::vector<std::string>{"first:one", "first:two"}));
  r.removeBeforeCameraRenders(first);
  r.removeBeforeCameraRenders(12345);  // unknown ids are ignored
  EXPECT_EQ(r.callbackCount(), 0u);
  seen.clear();
  tw.step();
  EXPECT_TRUE(seen.empty());
}

TEST(Rendering, CallbackMovingThingsSeesTheCameraAboutToRender) {
  // The use the game makes of it: a layer placed from the camera's position.
  test::TestWorld tw;
  World& w = tw.world();
  Camera& cam = addCamera(w, "cam", 0);
  cam.node().setPosition({4, 2, -10});
  SceneObject& layer = w.createObject("layer");
  Rendering::of(w).onBeforeCameraRenders(
      [&](Camera& c) { layer.node().setPosition(scale(c.node().position(), {0.5f, 1, 1})); });
  tw.step();
  EXPECT_EQ(layer.node().position(), (Vec3{2, 2, -10}));
}

TEST(Rendering, BackendDrawsEachCameraAfterItsCallbacks) {
  test::TestWorld tw;
  World& w = tw.world();
  addCamera(w, "b", 1);
  addCamera(w, "a", 0);
  RecordingBackend backend;
  auto& r = Rendering::of(w);
  r.setBackend(&backend);
  r.onBeforeCameraRenders([&](Camera& c) { backend.calls.push_back("cb:" + c.object().name()); });
  tw.step();
  r.setBackend(nullptr);
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"begin", "cb:a", "a*", "cb:b", "b", "end"}));
}

TEST(Rendering, CameraLooksAlongItsForwardAxis) {
  test::TestWorld tw;
  Camera& cam = addCamera(tw.world(), "cam", 0);
  cam.node().setPosition({1, 2, 3});
  cam.node().setLocalEulerAngles({0, 90, 0});  // turned to look along +x
  Mat4 clip = cam.projectionMatrix(1.0f) * cam.viewMatrix();
  Vec3 ahead = clip.transformPoint({11, 2, 3});
  EXPECT_NEAR(ahead.x, 0, 1e-4);
  EXPECT_NEAR(ahead.y, 0, 1e-4);
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  // A point to the camera's right lands on the right half of the picture.
  Vec3 rightward = clip.transformPoint(Vec3{11, 2, 3} + cam.node().right());
  EXPECT_GT(rightward.x, 0);
  Vec3 above = clip.transformPoint({11, 3, 3});
  EXPECT_GT(above.y, 0);
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

// What a camera at the origin looking down +z (60 degrees, square picture,
// clipping at 1 and 100) keeps and leaves out.
TEST(Frustum, KeepsWhatTheCameraCanSee) {
  Mat4 view = Mat4::identity();
  // GL looks down -z: turn the world half round so +z is ahead.
  view.at(0, 0) = -1;
  view.at(2, 2) = -1;
  Frustum f(Mat4::perspective(60, 1, 1, 100) * view);
  struct Case {
    Vec3 center;
    float radius;
    bool visible;
  };
  const std::vector<Case> cases = {
      {{0, 0, 10}, 0.1f, true},     // straight ahead
      {{0, 0, -10}, 1, false},      // behind
      {{0, 0, 0.5f}, 0.2f, false},  // nearer than the near plane
      {{0, 0, 0.5f}, 1, true},      // reaching past it
      {{0, 0, 150}, 10, false},     // beyond the far plane
      {{20, 0, 10}, 1, false},      // far to one side (the edge is at 5.77)
      {{6.5f, 0, 10}, 1, true},     // its edge pokes into the view
      {{0, -20, 10}, 1, false},     // below
      {{std::nanf(""), 0, 10}, 1, true},  // no placement to judge: drawn
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.sphereVisible(c.center, c.radius), c.visible) << c.center.x << " " << c.center.y << " " << c.center.z;
  // A quad whose corners are all off to the right is left out; one that spans
  // the view though each corner is outside a different plane is kept.
  Vec3 right[4] = {{20, -1, 10}, {22, -1, 10}, {22, 1, 10}, {20, 1, 10}};
  Vec3 across[4] = {{-30, -30, 10}, {30, -30, 10}, {30, 30, 10}, {-30, 30, 10}};
  EXPECT_FALSE(f.anyVisible(right, 4));
  EXPECT_TRUE(f.anyVisible(across, 4));
}

}  // namespace
}  // namespace kelto
