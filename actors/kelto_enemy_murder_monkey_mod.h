// Turns a pursuer into a stalker: its patrol always leads to the player, and a
// blocker object (the reach that fills a hall) is shown while it moves and
// turned to face the way it goes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class KeltoPursuerBehavior;

class KeltoEnemyMurderMonkeyMod : public Script {
 public:
  // Slower than this (length of the movement direction) and the blocker hides.
  static constexpr float kMovingAbove = 0.4f;

  Handle<KeltoPursuerBehavior> user;
  Handle<SceneObject> hallBlocker;

  void onUpdate() override;
};

}  // namespace kelto
