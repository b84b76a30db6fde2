/*
 * Checks the scripts that move the camera and what moves with it: a locker that walks a rig toward
 * a target, shake clips that push the rig off it, a game camera that pins itself to a node, and
 * parallax layers that follow the camera. The fixture wires one locker from a rig to a goal, and a
 * test then places nodes, steps the world with a chosen frame time and compares positions. Shake
 * clips reach the locker through a static list, and the locker's setters go through a static
 * singleton. A script has to be live and stepped before its effect shows, so most checks follow a
 * step.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/reflect/type_info.h"
#include "engine/render/camera.h"
#include "engine/render/rendering.h"
#include "presentation/kelto_cam_shaker_clip.h"
#include "presentation/kelto_camera_locker.h"
#include "presentation/kelto_game_camera.h"
#include "presentation/kelto_parallax_object.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Compares component by component with an absolute tolerance, so a failure shows which axis is
// off; the text in what names the case.
void expectNear(Vec3 a, Vec3 b, const std::string& what, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = &tw->createObject("Rig");
    goal = &tw->createObject("Player");
    locker = rig->add<KeltoCameraLocker>();
    locker->rigMove = &rig->node();
    locker->target = &goal->node();
    locker->defaultTarget = &goal->node();
  }
  // The curve is assigned before bringToLife, so the clip already has its shake when it goes live.
  // With active false the object is switched off before that point.
  KeltoCamShakerClip* addShake(float lo, float hi, bool active = true) {
    SceneObject& o = tw->createObject("Shake", nullptr, false);
    o.setActive(active);
    auto* c = o.add<KeltoCamShakerClip>();
    c->shaking = MinMaxCurve::twoConstants(lo, hi);
    tw->bringToLife(o);
    return c;
  }
  test::TestWorld tw;
  SceneObject* rig = nullptr;
  SceneObject* goal = nullptr;
  KeltoCameraLocker* locker = nullptr;
};

TEST(CameraLockerSpeed, GrowsWithDistancePastMaxSpeed) {
  struct Case {
    float maxSpeed, d, v;
  };
  // Past maxSpeed, the expected speed is the highest whole step up from maxSpeed that is still
  // below the distance: from 4, a distance of 10 gives 9, and from 0, a distance of 1.2 gives 1.
  // At or below maxSpeed the result is maxSpeed itself, even at distance 0.
  const Case cases[] = {{4, 10, 9}, {4, 3, 4}, {4, 4, 4}, {4, 0, 4}, {2, 8, 7}, {0, 1.2f, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(KeltoCameraLocker::followSpeed(c.maxSpeed, c.d), c.v) << c.maxSpeed << " " << c.d;
}

TEST_F(CameraRigTest, FollowsWithDistanceDependentSpeed) {
  struct Case {
    Vec3 target;
    float dt;
    Vec3 rigAfter;
  };
  // The locker keeps its default maxSpeed of 4. Ten units away the speed is 9, so 0.1 s moves the
  // rig 0.9 and 0.05 s moves it 0.45.
  const Case cases[] = {
      {{10, 0, 0}, 0.1f, {0.9f, 0, 0}},      // 9 units/s
      {{0, 3, 0}, 0.1f, {0, 0.4f, 0}},       // 4 units/s
      {{0.01f, 0, 0}, 0.1f, {0.01f, 0, 0}},  // closer than a step: lands on it
      {{0, 0, -10}, 0.05f, {0, 0, -0.45f}},
  };
  for (const Case& c : cases) {
    // Back to the origin for every case, so that the distance to cover is just the length of the
    // target vector.
    rig->node().setPosition({});
    goal->node().setPosition(c.target);
    tw.step(1, c.dt);
    expectNear(rig->node().position(), c.rigAfter, "target " + std::to_string(c.target.x));
  }
}

TEST_F(CameraRigTest, TwoConstantShakeOffsetsAlongXAndZ) {
  EXPECT_FALSE(KeltoCamShakerClip::clips.has_value());
  goal->node().setPosition({2, 1, 0});
  // The rig starts on its target, so whatever separates them later comes from the shake.
  rig->node().setPosition({2, 1, 0});
  locker->maxSpeed = 50;  // v x delta covers the offset each frame
  // The low constant goes to x and the high one to z, with y left alone: 2 - 0.2 = 1.8 and 0 + 0.3
  // = 0.3.
  addShake(-0.2f, 0.3f);
  ASSERT_TRUE(KeltoCamShakerClip::clips.has_value());
  // Several frames show that the offset is set afresh from the clips and does not pile up from
  // frame to frame.
  for (int i = 0; i < 5; ++i) {
    tw.step(1, 0.1f);
    expectNear(locker->shakingOffset, {-0.2f, 0, 0.3f}, "offset, frame " + std::to_string(i));
    expectNear(rig->node().position(), {1.8f, 1, 0.3f}, "rig, frame " + std::to_string(i));
  }
  // Two clips add up.
  addShake(0.1f, 0.1f);
  tw.step(1, 0.1f);
  // Sums per axis: -0.2 + 0.1 = -0.1 on x and 0.3 + 0.1 = 0.4 on z.
  expectNear(locker->shakingOffset, {-0.1f, 0, 0.4f}, "two clips");
}

TEST_F(CameraRigTest, OffsetDecaysAtOneUnitPerGameSecondWithoutClips) {
  auto* clip = addShake(0.5f, 0);
  locker->maxSpeed = 50;
  tw.step(1, 0.1f);
  expectNear(locker->shakingOffset, {0.5f, 0, 0}, "while shaking");
  // Switching the object off takes its clip out of the list, which leaves the locker with an
  // offset and nothing feeding it.
  clip->object().setActive(false);
  ASSERT_TRUE(KeltoCamShakerClip::clips.has_value()) << "the list stays once made";
  EXPECT_TRUE(KeltoCamShakerClip::clips->empty());
  // Five frames of 0.05 s are 0.25 s, so at one unit per second the offset falls from 0.5 to 0.25.
  // The second batch brings it to zero, where it must stop and not swing negative.
  tw.step(5, 0.05f);
  expectNear(locker->shakingOffset, {0.25f, 0, 0}, "after 0.25 s");
  tw.step(5, 0.05f);
  expectNear(locker->shakingOffset, {0, 0, 0}, "after 0.5 s");
  expectNear(rig->node().position(), goal->node().position(), "back on the target");
  // Paused, the offset holds.
  locker->shakingOffset = {0.3f, 0, 0};
  tw->clock().setTimeScale(0);
  tw.step(3, 0.1f);
  expectNear(locker->shakingOffset, {0.3f, 0, 0}, "paused");
}

TEST_F(CameraRigTest, SettersActOnTheLockerThatStartedLast) {
  SceneObject& rig2 = tw->createObject("Rig2");
  auto* second = rig2.add<KeltoCameraLocker>();
  second->rigMove = &rig2.node();
  // The second locker takes over the singleton when it starts, which needs this step.
  tw.step();
  EXPECT_EQ(KeltoCameraLocker::singleton.get(), second);
  SceneObject& door = tw->createObject("Door");
  const TypeInfo* t = findType("KeltoCameraLocker");
  // The call is made on the first locker on purpose: the operation forwards to the singleton, so
  // the second one changes. It takes an object and stores that object's node.
  t->findOp("setTarget")->call(static_cast<Component*>(locker), OpArg(Handle<SceneObject>(&door)));
  EXPECT_EQ(second->target.get(), &door.node());
  EXPECT_EQ(locker->target.get(), &goal->node());
  t->findOp("setRate")->call(static_cast<Component*>(locker), OpArg(7.5f));
  EXPECT_FLOAT_EQ(second->maxSpeed, 7.5f);
  EXPECT_FLOAT_EQ(locker->maxSpeed, 4);
  // resetTarget must read the default of the singleton too, so the second locker is given one
  // before the first is called.
  second->defaultTarget = &goal->node();
  locker->resetTarget();
  EXPECT_EQ(second->target.get(), &goal->node());
}

TEST_F(CameraRigTest, SnapPutsTheRigOnItsTargetAtOnceAndDropsTheShake) {
  tw.step();
  goal->node().setPosition({40, 0, -25});
  locker->shakingOffset = {0.4f, 0, 0.2f};
  // No step lies between the call and the checks, so the move and the cleared offset have to
  // happen inside snapToTarget.
  locker->snapToTarget();
  expectNear(rig->node().position(), {40, 0, -25}, "on the target");
  expectNear(locker->shakingOffset, {}, "no shake carried over");
  tw.step();
  expectNear(rig->node().position(), {40, 0, -25}, "and it stays there");
}

TEST_F(CameraRigTest, ShakeClipsKeepTheirOwnGameClock) {
  auto* clip = addShake(0, 0);
  // The first curve feeds x and the second feeds y of the evaluation. Halfway through, at 0.5 s,
  // they read -0.5 and 1.0.
  clip->shaking = MinMaxCurve::twoCurves(AnimationCurve::linear(0, 0, 1, -1), AnimationCurve::linear(0, 0, 1, 2));
  tw.step(5, 0.1f);
  EXPECT_NEAR(clip->time, 0.5f, 1e-5f);
  Vec2 e = clip->evaluation();
  EXPECT_NEAR(e.x, -0.5f, 1e-4f);
  EXPECT_NEAR(e.y, 1.0f, 1e-4f);
  // At time scale 0 the frames still run but game time stands still, so the clip's clock must too.
  tw->clock().setTimeScale(0);
  tw.step(5, 0.1f);
  EXPECT_NEAR(clip->time, 0.5f, 1e-5f);
  // Deactivation does not reset the clock.
  tw->clock().setTimeScale(1);
  clip->object().setActive(false);
  clip->object().setActive(true);
  EXPECT_NEAR(clip->time, 0.5f, 1e-5f);
  // Going off and on again must leave one entry; a duplicate would count the same shake twice.
  EXPECT_EQ(KeltoCamShakerClip::clips->size(), 1u);
}

TEST(CamShakerRegistry, ANewWorldStartsWithoutTheList) {
  {
    // The inner scope ends this world before the next is built, so a leftover in the static list
    // or singleton would show up there.
    test::TestWorld tw;
    SceneObject& o = tw->createObject("Shake");
    o.add<KeltoCamShakerClip>();
    EXPECT_EQ(KeltoCamShakerClip::clips->size(), 1u);
  }
  test::TestWorld fresh;
  EXPECT_FALSE(KeltoCamShakerClip::clips.has_value());
  EXPECT_FALSE(KeltoCameraLocker::singleton);
}

TEST(GameCamera, PinsToTheTargetWithoutTurning) {
  test::TestWorld tw;
  SceneObject& cam = tw->createObject("Cam");
  cam.node().setLocalEulerAngles({30, 0, 0});
  SceneObject& target = tw->createObject("Target");
  auto* gc = cam.add<KeltoGameCamera>();
  gc->target = &target.node();
  target.node().setPosition({3, 4, 5});
  // The target is turned about y while the camera is tilted about x, so a copied rotation would
  // change the camera's angle.
  target.node().setLocalEulerAngles({0, 45, 0});
  tw.step();
  expectNear(cam.node().position(), {3, 4, 5}, "pinned");
  EXPECT_NEAR(cam.node().localEulerAngles().x, 30, 1e-3f);
  gc->target = nullptr;
  // Stepping with a null target must simply leave the camera without anything to follow.
  tw.step();
}

TEST(ParallaxObject, FollowsEachCameraScaledAndOnlyDestructionStopsIt) {
  struct Case {
    Vec3 multiplier, expected;
  };
  // The layer lands at the camera position times the multiplier, per axis: 4 * 0.5 = 2. Its own
  // starting place of (9, 9, 9) has no part in the result.
  const Case cases[] = {
      {{1, 1, 1}, {4, 2, -10}},
      {{0.5f, 1, 1}, {2, 2, -10}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    test::TestWorld tw;
    SceneObject& cam = tw->createObject("Camera");
    cam.add<Camera>();
    cam.node().setPosition({4, 2, -10});
    SceneObject& layer = tw->createObject("Hills");
    layer.node().setPosition({9, 9, 9});
    layer.add<KeltoParallaxObject>()->positionMultiplier = c.multiplier;
    tw.step();
    expectNear(layer.node().position(), c.expected, "multiplier x " + std::to_string(c.multiplier.x));
  }
  test::TestWorld tw;
  SceneObject& cam = tw->createObject("Camera");
  cam.add<Camera>();
  SceneObject& layer = tw->createObject("Hills");
  layer.add<KeltoParallaxObject>()->positionMultiplier = {0.5f, 1, 1};
  tw.step();
  size_t callbacks = Rendering::of(tw.world()).callbackCount();
  EXPECT_EQ(callbacks, 1u);
  // The layer moves through a render callback that stays registered while the object is inactive:
  // a camera at x 2 times 0.5 puts it at 1. Destroying the object is what removes the callback.
  layer.setActive(false);
  cam.node().setPosition({2, 0, 0});
  tw.step();
  expectNear(layer.node().position(), {1, 0, 0}, "inactive layers keep moving");
  layer.destroy();
  tw.step();
  EXPECT_EQ(Rendering::of(tw.world()).callbackCount(), 0u);
}

}  // namespace
}  // namespace kelto
