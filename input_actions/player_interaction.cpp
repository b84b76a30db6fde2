#include "input_actions/player_interaction.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/rendering.h"
#include "input_actions/new_input.h"

namespace Quorvane::Examples {

KELTO_COMPONENT(PlayerInteraction, kelto::Script) {
  t.field("rayDistance", &PlayerInteraction::rayDistance, "reach of the sweep from the camera, world units");
  t.field("rayRadius", &PlayerInteraction::rayRadius, "radius of the swept sphere");
  t.field("interactableLayer", &PlayerInteraction::interactableLayer, "the layers whose objects a click removes");
}

void PlayerInteraction::onLoad() { _camera.reset(kelto::Rendering::of(world()).mainCamera()); }

void PlayerInteraction::onUpdate() {
  // The camera may activate after this script loaded, or go away.
  if (!_camera) _camera.reset(kelto::Rendering::of(world()).mainCamera());
  kelto::Camera* cam = _camera.get();
  if (!cam) return;
  auto hit = kelto::Physics::of(world()).sphereCast(cam->position(), rayRadius, cam->forward(), rayDistance, interactableLayer);
  if (!hit || !hit->object) return;
  if (!NewInput::GetButtonDown("Mouse Left")) return;
  // A rigid body owns the colliders of its own object, so the hit collider's
  // object is the one to remove either way.
  hit->object->destroy();
}

}  // namespace Quorvane::Examples
