// The play page of the options screen: whether the run key is held or
// toggled, and whether the game pauses while its window is in the background.
// Each change applies at once and is kept in the preferences store.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class UIText;
class UIToggle;

class KeltoPlayOptions : public Script {
 public:
  // Shows the run mode: entry 1 (toggle) or 2 (hold) of the text bank "ui-options-run".
  Handle<UIText> runModeText;
  Handle<UIToggle> pauseInBackground;

  void setHoldToRun(bool hold);
  void toggleRunMode();
  void setPauseOnFocusLoss(bool on);
  void resetToDefaults();

  void onActivate() override;

 private:
  void showRunMode(bool hold);
};

}  // namespace kelto
