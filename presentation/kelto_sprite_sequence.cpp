#include "presentation/kelto_sprite_sequence.h"

#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(KeltoSpriteSequence, Script) {
  t.field("sprites", &KeltoSpriteSequence::sprites);
  t.field("sortingOffset", &KeltoSpriteSequence::sortingOffset);
  t.field("durationMultiplier", &KeltoSpriteSequence::durationMultiplier);
}

}  // namespace kelto
