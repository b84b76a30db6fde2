/*
 * Checks display settings, passes window mode and sync to the back end and keeps what it returns,
 * so the fields hold what is in effect. With a store attached, the setters also write accepted
 * values. startWindow reads them back and sets the fields without saving, so persistTo has to come
 * before it.
 */
#include "engine/platform/platform_display.h"

#include <algorithm>

#include "engine/store/preferences_store.h"
#include "engine/store/stored_setting.h"

namespace kelto {

void PlatformDisplay::save(const char* key, int32_t value) {
  if (store_) writeStoredInt(*store_, key, value);
}

int32_t PlatformDisplay::stored(const char* key, int32_t fallback) const {
  return store_ ? readStoredInt(*store_, key, fallback, log_, "display setting") : fallback;
}

void PlatformDisplay::setWindowMode(int32_t mode) {
  if (mode < 0 || mode > 3) {
    log_.warningf("window mode {} is not one of 0 (exclusive full screen), 1 (full-screen window), "
                  "2 (maximized), 3 (windowed); unchanged",
                  mode);
    return;
  }
  // A refused switch returns the mode still in effect, and that one is stored, unlike sync, where
  // the request is.
  windowMode_ = backend_.applyWindowMode(mode);
  save(kWindowModeKey, windowMode_);
}

void PlatformDisplay::setVsyncCount(int32_t n) {
  if (n < 0) {
    log_.warningf("vertical sync count {} is negative; unchanged", n);
    return;
  }
  applyVsync(n);
  if (vsync_ != n) log_.warningf("vertical sync {} is not available: {}; it is {}", n, vsyncReason_, vsync_);
  // The player's choice is kept even when this screen cannot honour it.
  save(kVsyncKey, n);
}

void PlatformDisplay::applyVsync(int32_t n) {
  vsync_ = backend_.applyVsyncCount(n);
  // Turning sync off tells nothing of whether this screen can sync: the
  // reason the last try for sync gave stays until a try succeeds.
  if (n == 0) return;
  vsyncReason_.clear();
  // Asked for 2 and given 1, frames still sync, but 1 < 2 records a reason.
  if (vsync_ < n) {
    vsyncReason_ = backend_.lastError();
    if (vsyncReason_.empty()) vsyncReason_ = "the screen does not sync";
  }
}

void PlatformDisplay::setTargetFrameRate(int32_t fps) {
  if (fps > kMaxFrameRate) {
    log_.warningf("target frame rate {} capped to {}", fps, kMaxFrameRate);
    fps = kMaxFrameRate;
  }
  targetFps_ = fps;
  save(kFrameRateKey, targetFps_);
}

void PlatformDisplay::restoreDefaults() {
  setWindowMode(static_cast<int32_t>(WindowMode::Windowed));
  setVsyncCount(1);
  setTargetFrameRate(-1);
  // Set past setTargetFrameRate, so the store keeps -1 and the fallback is not taken for the
  // player's choice at the next start.
  if (vsync_ == 0) targetFps_ = kFallbackFrameRate;
}

void PlatformDisplay::startWindow() {
  int32_t mode = stored(kWindowModeKey, static_cast<int32_t>(WindowMode::Windowed));
  if (mode < 0 || mode > 3) mode = static_cast<int32_t>(WindowMode::Windowed);
  int32_t vsync = stored(kVsyncKey, 1);
  if (vsync < 0) vsync = 1;
  int32_t fps = stored(kFrameRateKey, -1);
  windowMode_ = backend_.applyWindowMode(mode);
  applyVsync(vsync);
  targetFps_ = std::min(fps, kMaxFrameRate);
  // A stored sync count of 0 is the player's choice and gets no fallback pacing; neither does a
  // positive target rate.
  if (vsync > 0 && vsync_ == 0 && targetFps_ <= 0) {
    log_.infof("vertical sync is not available ({}); pacing frames to {} per second", vsyncReason_,
               kFallbackFrameRate);
    targetFps_ = kFallbackFrameRate;
  }
}

}  // namespace kelto
