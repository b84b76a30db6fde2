// Paces frames to a target rate on an absolute schedule: frame n is due at
// start + n * interval, so sleeping late once does not push every later frame.
// It sleeps most of the wait and spins the last moment, because OS sleeps
// overshoot by up to a millisecond or more.
#pragma once

#include <cstdint>

namespace kelto {

// Time source of the limiter; the real one is steady_clock, tests use a fake.
class PacingClock {
 public:
  virtual ~PacingClock() = default;
  virtual double now() = 0;  // seconds, monotonic
  virtual void sleepFor(double seconds) = 0;
  // One turn of the final busy wait (may yield the CPU).
  virtual void spin() {}
};

class SteadyPacingClock final : public PacingClock {
 public:
  double now() override;
  void sleepFor(double seconds) override;
  void spin() override;
};

class FrameLimiter {
 public:
  explicit FrameLimiter(PacingClock& clock) : clock_(clock) {}

  // Frames per second; 0 or less turns pacing off. Changing the rate starts a
  // new schedule from now, so set it at the start of a frame.
  void setTargetRate(int32_t fps);
  int32_t targetRate() const { return fps_; }
  // The final stretch of each wait that is spun rather than slept.
  void setSpinSeconds(double s) { spin_ = s; }

  // Call once per frame, after presenting: waits until the next frame is due.
  // Returns the time at which the new frame starts.
  double waitForNextFrame();

  // How far behind the schedule a frame may fall before the schedule is
  // restarted from now instead of rushing frames to catch up.
  static constexpr double kMaxLagIntervals = 2.0;

 private:
  PacingClock& clock_;
  int32_t fps_ = 0;
  double spin_ = 0.001;
  double start_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace kelto
