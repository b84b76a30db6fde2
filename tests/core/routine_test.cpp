/*
 * Drives coroutines on a script through a test world and checks in which frame each kind of wait
 * resumes. A Waiter's methods suspend on an awaitable and then leave a trace in fired or in a log;
 * once started, a routine has run up to its first wait, and tw.step or tw.run advances the frames
 * that resume it. The counts below rest on a step of 1/60 second. Other tests cover a zero time
 * scale and objects deactivated or destroyed while a routine waits.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

struct Waiter : Script {
  int fired = 0;
  uint64_t firedFrame = 0;
  Routine waitGame(float s) {
    co_await WaitSeconds{s};
    ++fired;
    firedFrame = world().clock().frameCount();
  }
  Routine waitReal(float s) {
    co_await WaitRealSeconds{s};
    ++fired;
  }
  Routine endOfFrameTwice(std::vector<int>* log) {
    log->push_back(1);
    co_await WaitEndOfFrame{};
    log->push_back(2);
    co_await WaitEndOfFrame{};
    log->push_back(3);
  }
  Routine untilFlag(bool* flag) {
    // The lambda captures the pointer, not the value, so a later change to the flag is seen; the
    // bool has to outlive the routine.
    co_await WaitUntil{[flag] { return *flag; }};
    ++fired;
  }
  // Hides its own object when the wait is over, as a panel's delayed hide does.
  Routine hideSelfAfter(float s, int* after) {
    co_await WaitSeconds{s};
    object().setActive(false);
    ++*after;  // the routine's frame is still in use here
    co_await NextFrame{};
    ++*after;
  }
  Routine nextFrames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame{};
    ++fired;
  }
};

TEST(Routine, GameTimeWaitFiresInFirstFrameAfterTimePassed) {
  test::TestWorld tw;
  auto* w = tw->createObject("w").add<Waiter>();
  tw.step();
  uint64_t startFrame = tw->clock().frameCount();
  w->startRoutine(w->waitGame(0.5f));
  // 29 steps make about 0.483 s, short of the wait; the 30th brings it to 0.5 s.
  tw.step(29);
  EXPECT_EQ(w->fired, 0);
  tw.step();
  EXPECT_EQ(w->fired, 1);
  EXPECT_EQ(w->firedFrame, startFrame + 29);  // frames startFrame .. startFrame+29 make 0.5 s
}

TEST(Routine, ZeroWaitFiresInTheFollowingFrame) {
  test::TestWorld tw;
  auto* w = tw->createObject("w").add<Waiter>();
  w->startRoutine(w->waitGame(0));
  EXPECT_EQ(w->fired, 0);
  tw.step();  // started between frames: the coming frame is its first
  EXPECT_EQ(w->fired, 1);
}

TEST(Routine, PauseStopsGameWaitsButNotRealWaits) {
  test::TestWorld tw;
  auto& o = tw->createObject("w");
  auto* g = o.add<Waiter>();
  auto* r = tw->createObject("r").add<Waiter>();
  g->startRoutine(g->waitGame(0.25f));
  r->startRoutine(r->waitReal(0.25f));
  tw->clock().setTimeScale(0);
  tw.run(1.0f);
  EXPECT_EQ(g->fired, 0);
  EXPECT_EQ(r->fired, 1);
  tw->clock().setTimeScale(1);
  tw.run(0.3f);
  EXPECT_EQ(g->fired, 1);
}

TEST(Routine, StopsWhenObjectDeactivatedOrDestroyed) {
  test::TestWorld tw;
  auto& a = tw->createObject("a");
  auto* wa = a.add<Waiter>();
  wa->startRoutine(wa->waitGame(0.1f));
  // No frame passes between the two calls, so the routine must be dropped at the deactivation
  // itself; reactivating does not bring it back.
  a.setActive(false);
  a.setActive(true);
  tw.run(0.5f);
  EXPECT_EQ(wa->fired, 0);

  auto& b = tw->createObject("b");
  auto* wb = b.add<Waiter>();
  wb->startRoutine(wb->waitGame(0.1f));
  b.destroy();
  tw.run(0.5f);  // must not touch the freed script
}

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  test::TestWorld tw;
  auto& a = tw->createObject("a");
  auto* wa = a.add<Waiter>();
  int after = 0;
  wa->startRoutine(wa->hideSelfAfter(0.05f, &after));
  // Left alone this would fire after 0.2 s, well inside the 0.5 s run; it is stopped at about 0.05
  // s, when the first routine hides the object.
  wa->startRoutine(wa->waitGame(0.2f));
  tw.run(0.5f);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(after, 1) << "it ran on to its next wait and no further";
  EXPECT_EQ(wa->fired, 0) << "the object's other routines stopped too";
  a.setActive(true);
  tw.run(0.5f);
  EXPECT_EQ(after, 1);
}

TEST(Routine, EndOfFrameWaitResumesOncePerFrame) {
  test::TestWorld tw;
  auto* w = tw->createObject("w").add<Waiter>();
  std::vector<int> log;
  w->startRoutine(w->endOfFrameTwice(&log));
  EXPECT_EQ(log, (std::vector<int>{1}));
  tw.step();
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  tw.step();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST(Routine, ConditionAndNextFrame) {
  test::TestWorld tw;
  auto* w = tw->createObject("w").add<Waiter>();
  bool flag = false;
  w->startRoutine(w->untilFlag(&flag));
  EXPECT_EQ(w->fired, 0);
  tw.step(5);
  EXPECT_EQ(w->fired, 0);
  flag = true;
  tw.step();
  EXPECT_EQ(w->fired, 1);
  w->startRoutine(w->nextFrames(3));
  // Started between frames, the loop resumes once in each of the next three steps, so after two it
  // is still in its last wait.
  tw.step(2);
  EXPECT_EQ(w->fired, 1);
  tw.step();
  EXPECT_EQ(w->fired, 2);
}

TEST(Routine, OverlappingWaitsEachFire) {
  test::TestWorld tw;
  auto* w = tw->createObject("w").add<Waiter>();
  w->startRoutine(w->waitGame(1.0f));
  tw.run(0.5f);
  // The waits run from 0 to 1 s and from 0.5 to 1.5 s, so one ends in each of the next two
  // half-second runs.
  w->startRoutine(w->waitGame(1.0f));
  tw.run(0.5f);
  EXPECT_EQ(w->fired, 1);
  tw.run(0.5f);
  EXPECT_EQ(w->fired, 2);
}

}  // namespace
}  // namespace kelto
