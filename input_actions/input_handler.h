// Registers the player-input handle on its own scene object with the
// input-action facade when it loads, which restores that handle's stored
// overrides. The object's PlayerInput must come before it.
#pragma once

#include "engine/core/component.h"

namespace Quorvane::Handler {

class InputHandler : public kelto::Script {
 public:
  void onLoad() override;
};

}  // namespace Quorvane::Handler
