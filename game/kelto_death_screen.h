// Shows the lives as a row of icons when the player dies and decides between
// continuing and game over. A line under the lives says what comes next: back
// to the checkpoint (at once on a key), or the end when no life is left.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"

namespace kelto {

class KeltoDeathScreen : public Script {
 public:
  Handle<UIImage> container;
  int32_t poolCount = 1;
  EventHook onContinue;
  EventHook onGameOver;
  // Shown while a life is left (an advert's life counts) or when none is.
  Handle<SceneObject> continueHint;
  Handle<SceneObject> lastLifeHint;
  bool decided = false;
  // A decision that waits for a rewarded video on the screen (the life it
  // pays for counts), taken once the video is gone.
  bool decisionWaiting = false;

  void onActivate() override;
  void onUpdate() override;
  void countLives(bool addOne);
  void areWeOutOfLives();
  // Once per showing: the timer's call, or the player's key, whichever is
  // first; while a rewarded video is on the screen, once it has gone.
  void decide();
  // The player's key: decides now, unless the game is paused over the screen.
  void goOnNow();

 private:
  void showHint();
};

}  // namespace kelto
