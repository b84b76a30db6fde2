#include "engine/platform/frame_limiter.h"

#include <chrono>
#include <thread>

namespace kelto {

double SteadyPacingClock::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyPacingClock::sleepFor(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SteadyPacingClock::spin() { std::this_thread::yield(); }

void FrameLimiter::setTargetRate(int32_t fps) {
  if (fps == fps_) return;
  fps_ = fps;
  // The frame under way when the rate is set is frame 0 of the new schedule.
  start_ = clock_.now();
  frame_ = 0;
}

double FrameLimiter::waitForNextFrame() {
  double now = clock_.now();
  if (fps_ <= 0) return now;
  const double interval = 1.0 / fps_;
  ++frame_;
  double due = start_ + static_cast<double>(frame_) * interval;
  if (now > due + kMaxLagIntervals * interval) {
    // A stall (loading, a debugger): begin again rather than race to catch up.
    start_ = now;
    frame_ = 0;
    return now;
  }
  double remaining = due - now;
  if (remaining > spin_) clock_.sleepFor(remaining - spin_);
  while ((now = clock_.now()) < due) clock_.spin();
  return now;
}

}  // namespace kelto
