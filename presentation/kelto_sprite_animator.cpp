#include "presentation/kelto_sprite_animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/node.h"
#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(KeltoSpriteAnimator, Script) {
  t.field("renderer", &KeltoSpriteAnimator::renderer, "the sprite renderer that shows the pictures");
  t.field("targetSequence", &KeltoSpriteAnimator::targetSequence, "the pictures shown (changeSequence switches them)");
  t.field("spriteProgression", &KeltoSpriteAnimator::spriteProgression, "which picture shows: a fraction of the sequence from 0 to 1, or an index with indexNotPerc; a clip drives it");
  t.field("indexNotPerc", &KeltoSpriteAnimator::indexNotPerc, "reads spriteProgression as a picture index instead of a fraction");
  t.field("animation", &KeltoSpriteAnimator::animation, "the clip animation that drives spriteProgression; its speed follows animTime");
  t.field("animTime", &KeltoSpriteAnimator::animTime, "seconds one run of the clip takes (times the sequence's durationMultiplier)");
  t.op("changeSequence", &KeltoSpriteAnimator::changeSequence);
}

void KeltoSpriteAnimator::changeSequence(KeltoSpriteSequence* choiceSequence) {
  targetSequence = Handle<KeltoSpriteSequence>(choiceSequence);
}

int32_t KeltoSpriteAnimator::pictureIndex(float& progression, bool indexMode, size_t pictureCount) {
  // A progression that is not a number (a broken curve) reads as the start;
  // infinities clamp like any other value.
  if (std::isnan(progression) && !indexMode) progression = 0;
  if (indexMode) {
    if (std::isnan(progression)) return 0;
    // Rounded down in double so huge values cannot overflow the conversion.
    double f = std::floor(static_cast<double>(progression));
    if (f < -2147483648.0) return INT32_MIN;
    if (f > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(f);
  }
  // 0.999, not 1: the index stays below the number of pictures.
  progression = std::clamp(progression, 0.0f, 0.999f);
  return static_cast<int32_t>(std::floor(progression * static_cast<float>(pictureCount)));
}

int32_t KeltoSpriteAnimator::drawingOrder(float y, float z, int32_t sortingOffset) {
  return -(roundToInt(z * 16.0f) + roundToInt(y * 64.0f) + sortingOffset);
}

void KeltoSpriteAnimator::onUpdate() {
  KeltoSpriteSequence* seq = targetSequence.get();
  if (ClipAnimation* anim = animation.get()) {
    float stretch = animTime * (seq ? seq->durationMultiplier : 1.0f);
    // A zero stretch would mean infinite speed: the clip keeps the speed it has.
    if (stretch != 0 && std::isfinite(1.0f / stretch))
      for (ClipState& s : anim->states()) s.speed = 1.0f / stretch;
  }
  size_t count = seq ? seq->sprites.size() : 0;
  int32_t index = pictureIndex(spriteProgression, indexNotPerc, count);
  SpriteRenderer* r = renderer.get();
  if (!r) return;
  // An index outside the sequence shows its nearest end; an empty (or
  // missing) sequence shows nothing rather than a stale picture.
  if (count == 0) {
    r->sprite = nullptr;
  } else {
    int32_t last = static_cast<int32_t>(count - 1);
    r->sprite = seq->sprites[static_cast<size_t>(std::clamp(index, 0, last))];
  }
  Vec3 p = node().position();
  r->sortingOrder = drawingOrder(p.y, p.z, seq ? seq->sortingOffset : 0);
}

}  // namespace kelto
