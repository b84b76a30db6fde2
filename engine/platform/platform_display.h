// The Display service over a platform back end: settings are checked, handed
// to the back end (SDL applies them to the window and swap interval; headless
// keeps them) and read back as they are in effect. The frame limiter reads the
// target frame rate from here. A windowed game keeps the player's settings in
// the preferences store, so they survive a restart.
#pragma once

#include "engine/platform/display.h"
#include "engine/platform/platform_backend.h"

namespace kelto {

class PreferencesStore;

class PlatformDisplay : public Display {
 public:
  PlatformDisplay(PlatformBackend& backend, Log& log) : backend_(backend), log_(log) {}

  // Modes outside 0..3 are refused with a warning.
  void setWindowMode(int32_t mode) override;
  // Negative counts are refused with a warning.
  void setVsyncCount(int32_t n) override;
  // 0 or less means no target; above kMaxFrameRate is capped.
  void setTargetFrameRate(int32_t fps) override;

  // Windowed, in sync with the screen, no target of its own (paced to
  // kFallbackFrameRate where sync is unavailable); stored like any choice.
  void restoreDefaults() override;

  // Every accepted setting is written to `store` from now on (null: none).
  void persistTo(PreferencesStore* store) { store_ = store; }

  // Applies the stored settings, or the defaults of a window: windowed and in
  // sync with the screen, so an idle menu does not spin the GPU. Where sync is
  // unavailable (virtual displays) and no target is set, frames are paced to
  // kFallbackFrameRate instead.
  void startWindow();

  std::string vsyncUnavailableReason() const override { return vsyncReason_; }

  static constexpr int32_t kMaxFrameRate = 1000;
  static constexpr int32_t kFallbackFrameRate = 60;
  static constexpr const char* kWindowModeKey = "kelto.display.windowMode";
  static constexpr const char* kVsyncKey = "kelto.display.vsyncCount";
  static constexpr const char* kFrameRateKey = "kelto.display.targetFrameRate";

 private:
  void save(const char* key, int32_t value);
  // Asks the back end for `n` and notes why it gave less, if it did.
  void applyVsync(int32_t n);
  int32_t stored(const char* key, int32_t fallback) const;

  PlatformBackend& backend_;
  Log& log_;
  PreferencesStore* store_ = nullptr;
  std::string vsyncReason_;
};

}  // namespace kelto
