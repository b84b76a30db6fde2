// Display settings as the game sees them: window mode, vertical-sync count and
// target frame rate. The headless back end just remembers them; the SDL back
// end applies them to the window and the frame limiter.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace kelto {

// Window modes in the platform's order.
enum class WindowMode : int32_t { ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3 };

class Display : public Service {
 public:
  virtual int32_t windowMode() const { return windowMode_; }
  virtual void setWindowMode(int32_t mode) { windowMode_ = mode; }
  // 0 = off, 1 = sync every frame. Reads what is in effect, which is less
  // than what was asked where the screen cannot sync.
  virtual int32_t vsyncCount() const { return vsync_; }
  virtual void setVsyncCount(int32_t n) { vsync_ = n; }
  // Why this screen gave no vertical sync when it was last asked for (the back
  // end's own words), or empty when it gave it or was never asked: what an
  // options row says beside it. Turning sync off leaves it as it was.
  virtual std::string vsyncUnavailableReason() const { return {}; }
  // Frames per second; -1 means no target.
  virtual int32_t targetFrameRate() const { return targetFps_; }
  virtual void setTargetFrameRate(int32_t fps) { targetFps_ = fps; }
  // What a new player starts with: windowed, in sync with the screen, no target.
  virtual void restoreDefaults() {
    setWindowMode(static_cast<int32_t>(WindowMode::Windowed));
    setVsyncCount(1);
    setTargetFrameRate(-1);
  }

 protected:
  int32_t windowMode_ = 3;
  int32_t vsync_ = 0;
  int32_t targetFps_ = -1;
};

}  // namespace kelto
