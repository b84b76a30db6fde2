// Shows one picture of its sequence on a sprite renderer each frame, chosen
// from a progress value a clip animation drives, and keeps the renderer's
// drawing order in step with the object's depth and height.
#pragma once

#include "engine/anim/clip_animation.h"
#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"
#include "presentation/kelto_sprite_sequence.h"

namespace kelto {

class KeltoSpriteAnimator : public Script {
 public:
  Handle<SpriteRenderer> renderer;
  Handle<KeltoSpriteSequence> targetSequence;
  float spriteProgression = 0;
  bool indexNotPerc = false;
  Handle<ClipAnimation> animation;
  float animTime = 1;

  void changeSequence(KeltoSpriteSequence* choiceSequence);

  // The picture index shown for a progression (after clamping it in fraction
  // mode), before it is fitted into the sequence.
  static int32_t pictureIndex(float& progression, bool indexMode, size_t pictureCount);
  // The drawing order of a renderer on a node at height y and depth z.
  static int32_t drawingOrder(float y, float z, int32_t sortingOffset);

  void onUpdate() override;
};

}  // namespace kelto
