// Keeps only the player's current animator shown: the player controller
// switches its idle, walk and run animators on but never off, so a character
// whose three animators draw separate pictures needs this beside it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class KeltoEntityPlayer;

class PlayerAnimatorSwitch : public Script {
 public:
  Handle<KeltoEntityPlayer> player;

  // Late, after the controller chose this frame's animator.
  void onLateUpdate() override;
};

}  // namespace kelto
