#include "engine/render/camera.h"
#include "engine/ui/ui_world_anchor.h"
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

// A camera at the origin looking down +z (50 degrees high) over a 1280x720
// screen, and a label anchored to a point of the world.
class WorldAnchor : public UIFixture {
 protected:
  void SetUp() override {
    auto* cam = w.createObject("Camera").add<Camera>();
    cam->fieldOfView = 50;
    label.get<UIRect>()->anchorMin = label.get<UIRect>()->anchorMax = {0, 0};
    anchor = label.add<UIWorldAnchor>();
  }
  Vec2 shownAt() { return screenRectOf(label, UIScreen::sizeOf(w)).center(); }

  SceneObject& label = element("Label", {0, 0}, {100, 40});
  UIWorldAnchor* anchor = nullptr;
};

TEST_F(WorldAnchor, TheElementFollowsWhereTheCameraShowsItsPoint) {
  const float halfHeight = 10 * std::tan(25 * kDegToRad);  // world units at z = 10
  struct Case {
    Vec3 point;
    Vec2 pixels;
  };
  for (Case c : {Case{{0, 0, 10}, {640, 360}}, Case{{halfHeight, 0, 10}, {640 + 360, 360}},
                 Case{{0, -halfHeight / 2, 10}, {640, 180}}, Case{{0, 0, 40}, {640, 360}}}) {
    label.node().setPosition(c.point);
    tw.step();
    EXPECT_NEAR(shownAt().x, c.pixels.x, 0.05f) << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_NEAR(shownAt().y, c.pixels.y, 0.05f) << c.point.x << "," << c.point.y << "," << c.point.z;
  }
  // Behind the camera it stays where it was.
  Vec2 before = shownAt();
  label.node().setPosition({3, 1, -5});
  tw.step();
  EXPECT_EQ(shownAt(), before);
}

TEST_F(WorldAnchor, AnElementSwitchedOnBetweenFramesIsPlacedAtOnce) {
  label.node().setPosition({0, 0, 10});
  tw.step();
  label.setActive(false);
  label.node().setPosition({10 * std::tan(25 * kDegToRad), 0, 10});
  label.setActive(true);
  // No frame has run: the element already stands over its new point.
  EXPECT_NEAR(shownAt().x, 640 + 360, 0.05f);
  EXPECT_NEAR(shownAt().y, 360, 0.05f);
}

}  // namespace
}  // namespace kelto::test
