#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/frame_limiter.h"

namespace kelto {
namespace {

// A clock that only moves when told: sleeps overshoot by a fixed amount, as
// OS sleeps do, and each spin turn costs a little time.
class FakeClock final : public PacingClock {
 public:
  double t = 100.0;
  double oversleep = 0.0;
  double spinCost = 0.00001;
  std::vector<double> sleeps;
  int spins = 0;
  double now() override { return t; }
  void sleepFor(double s) override {
    sleeps.push_back(s);
    t += s + oversleep;
  }
  void spin() override {
    ++spins;
    t += spinCost;
  }
};

TEST(FrameLimiter, SleepsMostOfTheIntervalThenSpinsToTheDueTime) {
  FakeClock c;
  FrameLimiter l(c);
  l.setTargetRate(50);  // 20 ms
  l.setSpinSeconds(0.001);
  double start = c.t;
  c.t += 0.005;  // the frame's work took 5 ms
  double t = l.waitForNextFrame();
  ASSERT_EQ(c.sleeps.size(), 1u);
  EXPECT_NEAR(c.sleeps[0], 0.020 - 0.005 - 0.001, 1e-9);
  EXPECT_GT(c.spins, 0);
  EXPECT_GE(t, start + 0.020);
  EXPECT_LT(t, start + 0.020 + 2 * c.spinCost);
}

TEST(FrameLimiter, AnAbsoluteScheduleDoesNotAccumulateSleepError) {
  FakeClock c;
  c.oversleep = 0.0004;  // every sleep wakes 0.4 ms late, within the spun margin
  FrameLimiter l(c);
  l.setTargetRate(60);
  double start = c.t;
  double work[] = {0.002, 0.010, 0.0, 0.015, 0.007};
  const int frames = 600;
  double t = 0;
  for (int i = 0; i < frames; ++i) {
    c.t += work[i % 5];
    t = l.waitForNextFrame();
    // Every frame starts at its slot, never drifting later.
    ASSERT_NEAR(t, start + (i + 1) / 60.0, 2 * c.spinCost) << "frame " << i;
  }
  EXPECT_NEAR(t - start, frames / 60.0, 2 * c.spinCost);
}

TEST(FrameLimiter, OversleepBeyondTheMarginIsMadeUpByTheNextFrame) {
  FakeClock c;
  c.oversleep = 0.003;  // wakes 3 ms late, more than the 1 ms spun
  FrameLimiter l(c);
  l.setTargetRate(50);
  double start = c.t;
  double first = l.waitForNextFrame();
  EXPECT_NEAR(first - start, 0.020 - 0.001 + 0.003, 1e-9);  // late once
  double second = l.waitForNextFrame();
  // ...but the next frame is still due at its slot, 40 ms after the start.
  EXPECT_NEAR(second - start, 0.040 - 0.001 + 0.003, 1e-9);
  EXPECT_NEAR(second - first, 0.020, 1e-9);
}

TEST(FrameLimiter, ALateFrameCatchesUpButAStallRestartsTheSchedule) {
  FakeClock c;
  FrameLimiter l(c);
  l.setTargetRate(100);  // 10 ms
  double start = c.t;
  c.t += 0.015;  // 5 ms late for slot 1: no wait, slot 2 stays at 20 ms
  EXPECT_DOUBLE_EQ(l.waitForNextFrame(), start + 0.015);
  EXPECT_TRUE(c.sleeps.empty());
  EXPECT_NEAR(l.waitForNextFrame(), start + 0.020, 2 * c.spinCost);
  c.t += 1.0;  // a one-second stall: no burst of rushed frames afterwards
  double resumed = l.waitForNextFrame();
  EXPECT_NEAR(resumed, start + 1.020, 2 * c.spinCost);
  EXPECT_NEAR(l.waitForNextFrame() - resumed, 0.010, 2 * c.spinCost);
}

TEST(FrameLimiter, NoTargetMeansNoWaiting) {
  for (int fps : {0, -1}) {
    FakeClock c;
    FrameLimiter l(c);
    l.setTargetRate(fps);
    double before = c.t;
    EXPECT_DOUBLE_EQ(l.waitForNextFrame(), before);
    EXPECT_TRUE(c.sleeps.empty());
    EXPECT_EQ(c.spins, 0);
  }
}

TEST(FrameLimiter, ChangingTheRateStartsANewSchedule) {
  FakeClock c;
  FrameLimiter l(c);
  l.setTargetRate(30);
  l.waitForNextFrame();
  l.waitForNextFrame();
  double at = c.t;
  l.setTargetRate(120);
  double next = l.waitForNextFrame();
  EXPECT_NEAR(next - at, 1.0 / 120, 2 * c.spinCost);
  l.setTargetRate(120);  // the same rate keeps the schedule
  EXPECT_NEAR(l.waitForNextFrame() - at, 2.0 / 120, 2 * c.spinCost);
}

}  // namespace
}  // namespace kelto
