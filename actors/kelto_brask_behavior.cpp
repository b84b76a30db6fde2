#include "actors/kelto_brask_behavior.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite_renderer.h"

namespace kelto {

// Runs whether or not the game is going; the emote timer counts game time,
// so a pause holds it.
void KeltoBraskBehavior::onUpdate() {
  if (SpriteRenderer* s = sprite.get())
    if (Node* p = pimsel.get()) s->flipX = p->position().x > node().position().x;
  if (SceneObject* l = latch.get(); l && l->activeSelf()) return;
  if (emoteTimeLeft > 0) {
    emoteTimeLeft -= world().clock().deltaTime();
    return;
  }
  if (!emotes.empty()) {
    std::uniform_int_distribution<size_t> pick(0, emotes.size() - 1);
    if (SceneObject* e = emotes[pick(rng_)].get()) e->setActive(true);
  }
  // u runs over [0, 1] with both ends included, so both delays can be drawn.
  float u = static_cast<float>(rng_() - std::minstd_rand::min()) /
            static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
  emoteTimeLeft = emoteDelays.x + (emoteDelays.y - emoteDelays.x) * u;
}

KELTO_COMPONENT(KeltoBraskBehavior, Script) {
  t.field("sprite", &KeltoBraskBehavior::sprite,
          "the character's picture (drawn facing left); flipped toward a player on the right");
  t.field("pimsel", &KeltoBraskBehavior::pimsel, "the player's node, whose side decides the flip");
  t.field("latch", &KeltoBraskBehavior::latch, "while this object is itself on, no emote shows and the timer holds");
  t.field("emoteDelays", &KeltoBraskBehavior::emoteDelays, "shortest and longest pause between emotes, seconds");
  t.field("emoteTimeLeft", &KeltoBraskBehavior::emoteTimeLeft, "seconds of game time until the next emote");
  t.field("emotes", &KeltoBraskBehavior::emotes, "the emote objects; each switches itself off after showing");
}

}  // namespace kelto
