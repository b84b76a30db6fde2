// The options row that turns the guards' view cones on and off: its toggle
// shows the player's kept choice when the row appears, and a change applies
// at once to every guard and is kept in the preferences store.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class UIToggle;

class KeltoViewConeOption : public Script {
 public:
  Handle<UIToggle> toggle;

  // Bound to the toggle's onValueChanged (arg: pass).
  void setShown(bool shown);

  void onActivate() override;
};

}  // namespace kelto
