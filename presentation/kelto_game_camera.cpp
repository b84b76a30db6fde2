/*
 * Copies the target's position to its own node in the late update, or leaves the node alone
 * without a target.
 */
#include "presentation/kelto_game_camera.h"

#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(KeltoGameCamera, Script) { t.field("target", &KeltoGameCamera::target, "the node whose position it takes late in every frame"); }

void KeltoGameCamera::onLateUpdate() {
  if (Node* t = target.get()) node().setPosition(t->position());
}

}  // namespace kelto
