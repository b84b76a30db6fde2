// The Display service over a platform back end: settings are checked, handed
// to the back end (SDL applies them to the window and swap interval; headless
// keeps them) and read back as they are in effect. The frame limiter reads the
// target frame rate from here.
#pragma once

#include "engine/platform/display.h"
#include "engine/platform/platform_backend.h"

namespace kelto {

class PlatformDisplay : public Display {
 public:
  PlatformDisplay(PlatformBackend& backend, Log& log) : backend_(backend), log_(log) {}

  // Modes outside 0..3 are refused with a warning.
  void setWindowMode(int32_t mode) override;
  // Negative counts are refused with a warning.
  void setVsyncCount(int32_t n) override;
  // 0 or less means no target; above kMaxFrameRate is capped.
  void setTargetFrameRate(int32_t fps) override;

  // A window starts windowed and in sync with the screen, so an idle menu does
  // not spin the GPU; where sync is unavailable (virtual displays) frames are
  // paced to kFallbackFrameRate instead.
  void startWindow();

  static constexpr int32_t kMaxFrameRate = 1000;
  static constexpr int32_t kFallbackFrameRate = 60;

 private:
  PlatformBackend& backend_;
  Log& log_;
};

}  // namespace kelto
