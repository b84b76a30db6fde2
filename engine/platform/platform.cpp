/*
 * Reports the platform's name, adding the real machine when another family is played, and mirrors
 * the focus-loss choice into an optional store.
 */
#include "engine/platform/platform.h"

#include "engine/store/preferences_store.h"
#include "engine/store/stored_setting.h"

namespace kelto {

std::string Platform::identity() const {
  std::string own = platformIdentity();
  if (family_ == compiledPlatformFamily()) return own;
  return std::string(platformFamilyName(family_)) + " (played on " + own + ")";
}

void Platform::setPauseOnFocusLoss(bool on) {
  pauseOnFocusLoss_ = on;
  if (store_) writeStoredInt(*store_, kPauseOnFocusLossKey, on ? 1 : 0);
}

// Attaching a store replaces the current choice with the stored one; null detaches and leaves the
// choice alone.
void Platform::persistTo(PreferencesStore* store) {
  store_ = store;
  if (store_)
    pauseOnFocusLoss_ = readStoredInt(*store_, kPauseOnFocusLossKey, 0, world_.log(), "play setting", {0, 1}) != 0;
}

}  // namespace kelto
