/*
 * Exposes the picture list and its two tuning values as fields; it has no behaviour of its own,
 * and the sprite animator reads them every update.
 */
#include "presentation/kelto_sprite_sequence.h"

#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(KeltoSpriteSequence, Script) {
  t.field("sprites", &KeltoSpriteSequence::sprites, "the pictures in order");
  t.field("sortingOffset", &KeltoSpriteSequence::sortingOffset, "added to the drawing order of the renderer that shows them");
  t.field("durationMultiplier", &KeltoSpriteSequence::durationMultiplier, "stretches the animTime of the animator that shows them");
}

}  // namespace kelto
