// Shows the lives as a row of icons when the player dies and decides between
// continuing and game over.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_image.h"

namespace kelto {

class KeltoDeathScreen : public Script {
 public:
  Handle<UIImage> container;
  int32_t poolCount = 1;
  EventHook onContinue;
  EventHook onGameOver;

  void onActivate() override;
  void countLives(bool addOne);
  void areWeOutOfLives();
};

}  // namespace kelto
