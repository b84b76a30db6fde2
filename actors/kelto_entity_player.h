// Turns the player's input (keyboard, gamepad, named axes, on-screen stick)
// into the motion of the player's entity, picks and flips the idle, walk or run
// animator, fires the nearby interaction and turns the compass needle.
#pragma once

#include <memory>
#include <string>

#include "actors/kelto_entity.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class KeltoSpriteAnimator;
class KeltoDelayedEvent;
class AudioSource;
class AudioClip;

class KeltoEntityPlayer : public Script {
 public:
  static Handle<KeltoEntityPlayer> singleton;

  Handle<KeltoEntity> entityTarget;
  float walkSpeed = 0;
  float runSpeed = 0;
  std::string horizAxis;
  std::string vertAxis;
  Handle<KeltoSpriteAnimator> anim;
  Handle<KeltoSpriteAnimator> animIdle, animWalk, animRun;
  Handle<KeltoDelayedEvent> nearbyInteraction;
  bool isInvisible = false;
  bool runLatch = false;
  Handle<AudioSource> source;
  std::shared_ptr<AudioClip> runEnable, runDisable;
  Vec2 axesModifier;
  Handle<Node> compass;

  void onStart() override;
  void onUpdate() override;
  void doInteraction();
  void setInteraction(KeltoDelayedEvent* toInteract);
  void resetInteraction();
  void rotateCompass();

 private:
  // The recorded player, or this one while none is recorded.
  KeltoEntityPlayer& recorded();
};

}  // namespace kelto
