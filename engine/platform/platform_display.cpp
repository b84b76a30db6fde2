#include "engine/platform/platform_display.h"

#include <algorithm>
#include <charconv>

#include "engine/store/preferences_store.h"

namespace kelto {

void PlatformDisplay::save(const char* key, int32_t value) {
  if (store_) store_->setString(key, std::to_string(value));
}

int32_t PlatformDisplay::stored(const char* key, int32_t fallback) const {
  if (!store_) return fallback;
  auto s = store_->getString(key);
  if (!s) return fallback;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
  if (ec != std::errc() || p != s->data() + s->size()) {
    log_.warningf("display setting {} has the unreadable value '{}'; using {}", key, *s, fallback);
    return fallback;
  }
  return v;
}

void PlatformDisplay::setWindowMode(int32_t mode) {
  if (mode < 0 || mode > 3) {
    log_.warningf("window mode {} is not one of 0 (exclusive full screen), 1 (full-screen window), "
                  "2 (maximized), 3 (windowed); unchanged",
                  mode);
    return;
  }
  windowMode_ = backend_.applyWindowMode(mode);
  save(kWindowModeKey, windowMode_);
}

void PlatformDisplay::setVsyncCount(int32_t n) {
  if (n < 0) {
    log_.warningf("vertical sync count {} is negative; unchanged", n);
    return;
  }
  vsync_ = backend_.applyVsyncCount(n);
  if (vsync_ != n) log_.warningf("vertical sync {} is not available: {}; it is {}", n, backend_.lastError(), vsync_);
  // The player's choice is kept even when this screen cannot honour it.
  save(kVsyncKey, n);
}

void PlatformDisplay::setTargetFrameRate(int32_t fps) {
  if (fps > kMaxFrameRate) {
    log_.warningf("target frame rate {} capped to {}", fps, kMaxFrameRate);
    fps = kMaxFrameRate;
  }
  targetFps_ = fps;
  save(kFrameRateKey, targetFps_);
}

void PlatformDisplay::startWindow() {
  int32_t mode = stored(kWindowModeKey, static_cast<int32_t>(WindowMode::Windowed));
  if (mode < 0 || mode > 3) mode = static_cast<int32_t>(WindowMode::Windowed);
  int32_t vsync = stored(kVsyncKey, 1);
  if (vsync < 0) vsync = 1;
  int32_t fps = stored(kFrameRateKey, -1);
  windowMode_ = backend_.applyWindowMode(mode);
  vsync_ = backend_.applyVsyncCount(vsync);
  targetFps_ = std::min(fps, kMaxFrameRate);
  if (vsync > 0 && vsync_ == 0 && targetFps_ <= 0) {
    log_.infof("vertical sync is not available ({}); pacing frames to {} per second", backend_.lastError(),
               kFallbackFrameRate);
    targetFps_ = kFallbackFrameRate;
  }
}

}  // namespace kelto
