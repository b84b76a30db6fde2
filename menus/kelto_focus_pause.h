// Pauses play when the window loses the focus, if the player asked for it in
// the options: the scene binds onFocusLost to what its pause key does, so the
// player comes back to the pause panel rather than to a chase already lost.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_hook.h"

namespace kelto {

class KeltoFocusPause : public Script {
 public:
  EventHook onFocusLost;

  void onUpdate() override;

 private:
  bool wasFocused_ = true;
};

}  // namespace kelto
