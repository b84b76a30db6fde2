#include "engine/platform/platform_display.h"

namespace kelto {

void PlatformDisplay::setWindowMode(int32_t mode) {
  if (mode < 0 || mode > 3) {
    log_.warningf("window mode {} is not one of 0 (exclusive full screen), 1 (full-screen window), "
                  "2 (maximized), 3 (windowed); unchanged",
                  mode);
    return;
  }
  windowMode_ = backend_.applyWindowMode(mode);
}

void PlatformDisplay::setVsyncCount(int32_t n) {
  if (n < 0) {
    log_.warningf("vertical sync count {} is negative; unchanged", n);
    return;
  }
  vsync_ = backend_.applyVsyncCount(n);
  if (vsync_ != n) log_.warningf("vertical sync {} is not available: {}; it is {}", n, backend_.lastError(), vsync_);
}

void PlatformDisplay::startWindow() {
  windowMode_ = backend_.applyWindowMode(static_cast<int32_t>(WindowMode::Windowed));
  vsync_ = backend_.applyVsyncCount(1);
  if (vsync_ == 0) {
    log_.infof("vertical sync is not available ({}); pacing frames to {} per second", backend_.lastError(),
               kFallbackFrameRate);
    targetFps_ = kFallbackFrameRate;
  }
}

void PlatformDisplay::setTargetFrameRate(int32_t fps) {
  if (fps > kMaxFrameRate) {
    log_.warningf("target frame rate {} capped to {}", fps, kMaxFrameRate);
    fps = kMaxFrameRate;
  }
  targetFps_ = fps;
}

}  // namespace kelto
