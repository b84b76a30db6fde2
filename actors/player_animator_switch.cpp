/*
 * Switches off the objects of the idle, walk and run animators that are not current, once the
 * player has a current one.
 */
#include "actors/player_animator_switch.h"

#include "actors/kelto_entity_player.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"
#include "presentation/kelto_sprite_animator.h"

namespace kelto {

void PlayerAnimatorSwitch::onLateUpdate() {
  KeltoEntityPlayer* p = player.get();
  if (!p || !p->anim) return;
  for (auto* h : {&p->animIdle, &p->animWalk, &p->animRun})
    if (KeltoSpriteAnimator* a = h->get(); a && a != p->anim.get() && &a->object() != &p->anim->object())
      a->object().setActive(false);
}

KELTO_COMPONENT(PlayerAnimatorSwitch, Script) { t.field("player", &PlayerAnimatorSwitch::player, "the player controller whose current animator is the only one left shown"); }

}  // namespace kelto
