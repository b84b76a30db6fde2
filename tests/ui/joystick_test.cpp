/*
 * Tests the on-screen stick, from the plain conversion of a position into a tilt to who may hold
 * it and when it lets go. Events are fed in frame by frame, and after each step the held state,
 * direction and knob position are read. Positions are given as offsets from the stick's centre, so
 * expected tilts follow from dividing by the range of 80.
 */
#include "engine/ui/ui_joystick.h"
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

// A 200-unit stick with a range of 80 and a dead zone of 0.1, bottom left of
// a 1280x720 screen, over a button elsewhere.
class Joystick : public UIFixture {
 protected:
  void SetUp() override {
    base.add<UIImage>();
    stick = base.add<UIJoystick>();
    stick->handleRange = 80;
    stick->deadZone = 0.1f;
    stick->handle = element("Handle", {0, 0}, {80, 80}, &base).get<UIRect>();
    tw.step();
  }
  // Window pixels at an offset (canvas units, y up) from the stick's centre.
  Vec2 at(Vec2 offset) { return pointerAt(base) + Vec2{offset.x, -offset.y}; }
  // The order matters: a new input frame is opened, the events land in it, and only then does the
  // world step and see them.
  void frame(const std::function<void()>& events) {
    input.beginFrame();
    events();
    tw.step();
  }

  // Its centre is 200 units from the left and bottom edges, and the base reaches 100 units each
  // way.
  SceneObject& base = element("Stick", {-440, -160}, {200, 200});
  UIJoystick* stick = nullptr;
};

TEST_F(Joystick, TheTiltIsTheOffsetOverTheRangeWithADeadZone) {
  struct Case {
    Vec2 offset;
    Vec2 direction;
  };
  // {-48, 36} is 60 long, so the tilt is 60 / 80 = 0.75 along the same line. 7 / 80 falls inside
  // the dead zone, while 8 / 80 sits exactly on it and counts, without rescaling. {300, 400} is
  // cut to length 1 and keeps its direction.
  for (Case c : {Case{{0, 0}, {0, 0}}, Case{{7, 0}, {0, 0}}, Case{{0, -8}, {0, -0.1f}}, Case{{40, 0}, {0.5f, 0}},
                 Case{{0, 60}, {0, 0.75f}}, Case{{-48, 36}, {-0.6f, 0.45f}}, Case{{160, 0}, {1, 0}},
                 Case{{300, 400}, {0.6f, 0.8f}}}) {
    Vec2 d = stick->directionAt(at(c.offset));
    EXPECT_NEAR(d.x, c.direction.x, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(d.y, c.direction.y, 1e-4f) << c.offset.x << "," << c.offset.y;
  }
}

TEST_F(Joystick, TheMousePressedOnTheBaseDragsItAndLettingGoRecentres) {
  frame([&] { input.setPointerButton(0, true, at({300, 0})); });
  EXPECT_FALSE(stick->held()) << "pressed off the base";
  // Let go first, so that the next press on the base is a new one.
  frame([&] { input.setPointerButton(0, false, at({300, 0})); });
  frame([&] { input.setPointerButton(0, true, at({20, 0})); });
  ASSERT_TRUE(stick->held());
  EXPECT_NEAR(stick->direction().x, 0.25f, 1e-4f);
  frame([&] { input.movePointer(at({0, 200})); });  // dragged well past the base: still held
  EXPECT_NEAR(stick->direction().y, 1.0f, 1e-4f);
  EXPECT_NEAR(stick->handle->anchoredPosition.y, 80.0f, 1e-3f) << "the knob stops at the range";
  frame([&] { input.setPointerButton(0, false, at({0, 200})); });
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->direction(), (Vec2{}));
  EXPECT_EQ(stick->handle->anchoredPosition, (Vec2{}));
}

TEST_F(Joystick, AFingerTakesItAndOtherFingersAndTheirPointerLeaveItAlone) {
  frame([&] {
    input.setTouch(7, true, at({0, 40}));
    input.setPointerButton(0, true, at({0, 40}), true);  // the same finger plays the pointer
  });
  ASSERT_TRUE(stick->held());
  EXPECT_NEAR(stick->direction().y, 0.5f, 1e-4f);
  // The pointer leaves finger 7 and goes to finger 8 within one frame. A stick that listened to it
  // would let go or jump to the right; following finger 7 gives -40 / 80.
  frame([&] {
    input.setTouch(8, true, at({600, 300}));  // a second finger presses a button far away
    input.setPointerButton(0, false, at({0, 40}), true);
    input.setPointerButton(0, true, at({600, 300}), true);
    input.moveTouch(7, at({-40, 0}));
  });
  EXPECT_NEAR(stick->direction().x, -0.5f, 1e-4f) << "the stick follows its own finger";
  frame([&] { input.setTouch(8, false, at({600, 300})); });
  EXPECT_TRUE(stick->held());
  frame([&] { input.setTouch(7, false, at({-40, 0})); });
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->direction(), (Vec2{}));
}

TEST_F(Joystick, APanelThatStopsCatchingTouchesLetsGoOfTheStick) {
  auto* group = base.add<UIGroup>();
  frame([&] { input.setTouch(1, true, at({80, 0})); });
  ASSERT_TRUE(stick->held());
  group->setBlocksRaycasts(false);
  // No events at all: the finger is still down, so the stick has to notice the group's change by
  // itself.
  frame([] {});
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->direction(), (Vec2{}));
  frame([&] {
    input.setTouch(1, false, at({80, 0}));
    input.setTouch(2, true, at({80, 0}));
  });
  EXPECT_FALSE(stick->held()) << "nor takes a new finger";
  // Now only the other flag is off, which must be enough to refuse a finger. Finger 2 is still
  // down on the base and must not take the stick either.
  group->setBlocksRaycasts(true);
  group->setInteractable(false);
  frame([&] { input.setTouch(3, true, at({80, 0})); });
  EXPECT_FALSE(stick->held());
}

}  // namespace
}  // namespace kelto::test
