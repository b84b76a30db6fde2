#include "actors/kelto_enemy_murder_monkey_mod.h"

#include "actors/kelto_entity_player.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"

namespace kelto {

// Runs whether or not the game is going: the pursuer itself stands still
// while it is not, and the blocker then keeps its last pose.
void KeltoEnemyMurderMonkeyMod::onUpdate() {
  KeltoPursuerBehavior* pursuer = user.get();
  if (!pursuer) return;
  // The children of the player's node are the stalker's patrol points, so a
  // stalker that is not chasing still walks to the player.
  if (KeltoEntityPlayer* player = KeltoEntityPlayer::singleton.get()) pursuer->patrolPathContainer = &player->node();
  KeltoEntity* entity = pursuer->user.get();
  SceneObject* blocker = hallBlocker.get();
  if (!entity || !blocker) return;
  Vec2 d = entity->movementDirection;
  blocker->setActive(d.length() > kMovingAbove);
  float a = signedAngle(Vec3::forward(), {d.x, 0, d.y}, Vec3::up());
  blocker->node().setLocalEulerAngles({0, 0, -a});
}

KELTO_COMPONENT(KeltoEnemyMurderMonkeyMod, Script) {
  t.field("user", &KeltoEnemyMurderMonkeyMod::user, "the pursuer made a stalker: its patrol is pointed at the player");
  t.field("hallBlocker", &KeltoEnemyMurderMonkeyMod::hallBlocker,
          "shown while the stalker moves, turned to face its way (local +y ahead)");
}

}  // namespace kelto
