// Frame timing: game delta (real delta times the time scale), real delta,
// time since start in both clocks, and the frame counter.
#pragma once

#include <cstdint>

namespace kelto {

class FrameClock {
 public:
  float deltaTime() const { return delta_; }
  float unscaledDeltaTime() const { return realDelta_; }
  double time() const { return time_; }
  double unscaledTime() const { return realTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return frame_; }
  // Large stalls are clamped so actors never teleport.
  float maxDelta() const { return maxDelta_; }
  void setMaxDelta(float d) { maxDelta_ = d; }

  void advance(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    if (realDelta > maxDelta_) realDelta = maxDelta_;
    realDelta_ = realDelta;
    delta_ = realDelta * timeScale_;
    time_ += delta_;
    realTime_ += realDelta_;
  }
  void endFrame() { ++frame_; }

 private:
  float delta_ = 0, realDelta_ = 0, timeScale_ = 1, maxDelta_ = 0.1f;
  double time_ = 0, realTime_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace kelto
