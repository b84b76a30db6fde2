/*
 * Checks when small relay components fire their events. Each test builds an ActorLevel, adds a
 * relay to an object and registers a listener that counts or records firings, then compares that
 * record with what is expected. Clicks and direct triggers answer inside the call, so those checks
 * need no stepping, while delays, key presses and trigger volumes answer only as the level is
 * stepped. Listeners capture locals or fixture members by reference, so these must outlive every
 * step that can fire them.
 */
#include <gtest/gtest.h>

#include "actors/kelto_relays.h"
#include "tests/actors/actor_fixture.h"

namespace kelto {
namespace {

using test::ActorLevel;

TEST(CounterEvent, FiresFromTheCompletingClickOn) {
  ActorLevel lv;
  auto* counter = lv.world().createObject("Counter").add<KeltoCounterEvent>();
  // x is the running count and y the goal. A click adds one to x and fires once x has reached y,
  // so with {0, 3} clicks 1 and 2 are silent while 3, 4 and 5 fire. The count is neither reset nor
  // capped at the goal.
  counter->clicks = {0, 3};
  std::vector<int> firedAt;
  // Declared outside the loop because the listener captures it by reference and reads the number
  // of the click in progress.
  int click = 0;
  counter->onClickComplete.addListener([&] { firedAt.push_back(click); });
  for (click = 1; click <= 5; ++click) counter->click();
  EXPECT_EQ(firedAt, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(counter->clicks.x, 5);
}

TEST(CounterEvent, DisabledCounterIgnoresClicks) {
  ActorLevel lv;
  auto* counter = lv.world().createObject("Counter").add<KeltoCounterEvent>();
  // One short of the goal, so a click that got through would both raise x to 3 and fire.
  counter->clicks = {2, 3};
  int fired = 0;
  counter->onClickComplete.addListener([&] { ++fired; });
  counter->setEnabled(false);
  counter->click();
  EXPECT_EQ(counter->clicks.x, 2);
  EXPECT_EQ(fired, 0);
}

class DelayedEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    delayed = lv.world().createObject("Delay").add<KeltoDelayedEvent>();
    delayed->onEvent.addListener([this] { firedAt.push_back(lv.world().clock().time()); });
  }
  ActorLevel lv;
  KeltoDelayedEvent* delayed = nullptr;
  std::vector<double> firedAt;
};

TEST_F(DelayedEventTest, UnscaledDelayRunsOnDuringAPause) {
  delayed->unscaled = true;
  lv.manager->doPause(true);
  delayed->delayTrigger(0.5f);
  // Steps are a sixtieth of a second, so 40 frames are about 0.67 s, enough for the 0.5 s delay.
  lv.step(40);
  EXPECT_EQ(firedAt.size(), 1u);
}

TEST_F(DelayedEventTest, ScaledDelayWaitsForTheGameToRunAgain) {
  lv.manager->doPause(true);
  delayed->delayTrigger(0.5f);
  // Two seconds of frames, four times the delay, yet scaled time stands still in the pause. The
  // whole half second is still owed afterwards, which the 40 frames below cover.
  lv.step(120);
  EXPECT_TRUE(firedAt.empty());
  lv.manager->doPause(false);
  lv.step(40);
  EXPECT_EQ(firedAt.size(), 1u);
}

TEST_F(DelayedEventTest, OverlappingDelaysEachFireOnceHalfASecondApart) {
  double start = lv.world().clock().time();
  delayed->delayTrigger(1);
  lv.step(30);
  // Called while the first delay has half a second left. It must neither restart nor replace that
  // one: the two fire near 1.0 s and 1.5 s, and the 30 frames between the calls give the 0.5 s
  // gap.
  delayed->delayTrigger(1);
  lv.step(120);
  ASSERT_EQ(firedAt.size(), 2u);
  EXPECT_NEAR(firedAt[1] - firedAt[0], 0.5, 1e-6);
  // In the first frame at which the second has passed.
  EXPECT_GE(firedAt[0] - start, 1.0 - 1e-6);
  EXPECT_LT(firedAt[0] - start, 1.0 + 1.0 / 60);
}

// A delay of zero is deferred, not fired inside the call. Ten combinations are tried, two time
// modes by five frame phases, because the phase of the call must not let the event slip into the
// same frame.
TEST_F(DelayedEventTest, NoDelayStillWaitsForALaterFrameWhereverItIsCalledFrom) {
  std::vector<long long> firedFrames;
  delayed->onEvent.addListener([&] { firedFrames.push_back(static_cast<long long>(lv.world().clock().frameCount())); });
  for (bool unscaled : {false, true}) {
    delayed->unscaled = unscaled;
    for (FramePhase phase :
         {FramePhase::Input, FramePhase::BeforeStart, FramePhase::Physics, FramePhase::Render, FramePhase::EndOfFrame}) {
      firedFrames.clear();
      long long calledIn = -1;
      // The hook stays registered for all three frames. Without this flag later frames would start
      // more delays and the count of one would fail.
      bool once = true;
      int hook = lv.world().addPhaseHook(phase, [&] {
        if (!once) return;
        once = false;
        calledIn = static_cast<long long>(lv.world().clock().frameCount());
        delayed->delayTrigger(0);
      });
      lv.step(3);
      // The hook captures variables of this loop pass by reference, so it has to go before they
      // do.
      lv.world().removePhaseHook(hook);
      ASSERT_EQ(firedFrames.size(), 1u) << static_cast<int>(phase) << " unscaled " << unscaled;
      EXPECT_GT(firedFrames[0], calledIn) << static_cast<int>(phase) << " unscaled " << unscaled;
    }
  }
}

TEST_F(DelayedEventTest, DeactivationStopsAPendingDelay) {
  delayed->delayTrigger(0.5f);
  lv.step(10);
  // Ten of the thirty frames needed have run. Switching the object off drops the delay for good:
  // 60 frames after reactivation nothing has fired, so it is not merely suspended.
  delayed->object().setActive(false);
  lv.step(60);
  delayed->object().setActive(true);
  lv.step(60);
  EXPECT_TRUE(firedAt.empty());
  // An inactive object starts nothing.
  delayed->object().setActive(false);
  // The request is discarded, not kept for later: the 30 frames after reactivation are 0.5 s, well
  // beyond 0.1 s.
  delayed->delayTrigger(0.1f);
  delayed->object().setActive(true);
  lv.step(30);
  EXPECT_TRUE(firedAt.empty());
}

TEST(DelayedEvent, CallOnAwakeStartsADelayOnEveryActivation) {
  ActorLevel lv;
  // Created inactive so that callOnAwake and awakeDelay are set before bringToLife activates the
  // object. Each wait of 20 frames is about 0.33 s, past the 0.25 s delay.
  SceneObject& o = lv.world().createObject("Awake", nullptr, false);
  auto* d = o.add<KeltoDelayedEvent>();
  d->callOnAwake = true;
  d->awakeDelay = 0.25f;
  int fired = 0;
  d->onEvent.addListener([&] { ++fired; });
  lv.world().bringToLife(o);
  lv.step(20);
  EXPECT_EQ(fired, 1);
  o.setActive(false);
  o.setActive(true);
  lv.step(20);
  EXPECT_EQ(fired, 2);
  // Fires within the call, so no step is needed before the check.
  d->triggerImmediate();
  EXPECT_EQ(fired, 3);
}

class PushButtonTest : public ::testing::Test {
 protected:
  // One control, tabletButton, gets a different key on the keyboard and on each of two pads, so
  // the key pressed tells which set was read.
  void SetUp() override {
    pads = lv.world().createObject("Controls").add<KeltoGamePadInputs>();
    pads->keyboardInputs.tabletButton = Key::T;
    KeltoGamePadInputs::controls pad0, pad1;
    pad0.tabletButton = Key::JoystickButton3;
    pad1.tabletButton = Key::JoystickButton4;
    pads->gamepads = {pad0, pad1};
    button = lv.world().createObject("Button").add<KeltoPushButton>();
    button->buttonName = "tabletButton";
    button->onButtonPush.addListener([this] { ++pushes; });
    lv.step();
  }
  // Press and release land in the same frame, so a push must come from the press itself and not
  // from the key still being down afterwards.
  void tap(Key k) {
    lv.input->queueKey(k, true);
    lv.input->queueKey(k, false);
    lv.step();
  }
  ActorLevel lv;
  KeltoGamePadInputs* pads = nullptr;
  KeltoPushButton* button = nullptr;
  int pushes = 0;
};

TEST_F(PushButtonTest, KeyboardOrCurrentGamepadControlByFieldName) {
  tap(Key::T);
  EXPECT_EQ(pushes, 1);
  tap(Key::JoystickButton3);
  EXPECT_EQ(pushes, 2);
  tap(Key::JoystickButton4);  // not the current set
  EXPECT_EQ(pushes, 2);
  // Switches the pad set that is read from the first to the second. The keyboard set is read
  // whichever pad is current.
  pads->gamePadIndex = 1;
  tap(Key::JoystickButton4);
  EXPECT_EQ(pushes, 3);
  // Both in one frame still push once.
  lv.input->queueKey(Key::T, true);
  lv.input->queueKey(Key::JoystickButton4, true);
  lv.step();
  EXPECT_EQ(pushes, 4);
}

// playOnly is on by default. The tap made in the pause is lost, not saved up: after the flag is
// cleared the next tap brings the total to 1, not 2.
TEST_F(PushButtonTest, PlayOnlyButtonsSleepDuringAPause) {
  lv.manager->doPause(true);
  tap(Key::T);
  EXPECT_EQ(pushes, 0);
  button->playOnly = false;
  tap(Key::T);
  EXPECT_EQ(pushes, 1);
}

TEST_F(PushButtonTest, DisabledButtonIgnoresDirectTriggers) {
  button->buttonTrigger();
  EXPECT_EQ(pushes, 1);
  button->setEnabled(false);
  // Called directly, with no key involved, so the enabled check has to hold in buttonTrigger
  // itself.
  button->buttonTrigger();
  EXPECT_EQ(pushes, 1);
}

TEST_F(PushButtonTest, UnknownControlNameNeverPushes) {
  button->buttonName = "jumpButton";
  tap(Key::T);
  // A name that matches no control must not be treated as bound to Key::None, or this tap would
  // push.
  tap(Key::None);
  EXPECT_EQ(pushes, 0);
}

TEST(TriggerEvent, OnlyListedLayersCountEnabledOrNot) {
  // A relay switched off still hears its volume: only the push button and the
  // click counter ask whether they are enabled.
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    ActorLevel lv;
    SceneObject& volume = lv.world().createObject("Volume");
    auto* box = volume.add<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    box->refreshShape();
    auto* relay = volume.add<KeltoTriggerEvent>();
    relay->layerMask = LayerSet::only(9);
    relay->setEnabled(enabled);
    int enters = 0, exits = 0;
    relay->enterEvent.addListener([&] { ++enters; });
    relay->exitEvent.addListener([&] { ++exits; });

    SceneObject& stranger = lv.world().createObject("Stranger");
    stranger.node().setPosition({10, 0, 0});
    stranger.add<SphereCollider>();
    SceneObject& walker = lv.world().createObject("Walker");
    walker.setLayer(9);
    walker.node().setPosition({10, 0, 0});
    walker.add<SphereCollider>();
    // A frame with both spheres outside the two-unit box, so that the move to its centre is a real
    // entry. The two differ only in their layer, and both move together.
    lv.step();
    stranger.node().setPosition({0, 0, 0});
    walker.node().setPosition({0, 0, 0});
    lv.step();
    EXPECT_EQ(enters, 1);
    walker.node().setPosition({10, 0, 0});
    stranger.node().setPosition({10, 0, 0});
    lv.step();
    // Both spheres have left, so a count of one shows that the layer mask filters exits as well as
    // entries.
    EXPECT_EQ(exits, 1);
  }
}

}  // namespace
}  // namespace kelto
