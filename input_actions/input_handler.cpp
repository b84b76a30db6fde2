/*
 * Hands the PlayerInput found on the same scene object to the back end at load; when there is none
 * it logs an error and returns, so a handle registered earlier stays in use.
 */
#include "input_actions/input_handler.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/player_input.h"
#include "engine/reflect/register.h"
#include "input_actions/backend.h"

namespace Quorvane::Handler {

KELTO_COMPONENT(InputHandler, kelto::Script) {}

void InputHandler::onLoad() {
  auto* handle = get<kelto::PlayerInput>();
  if (!handle) {
    world().log().errorf("InputHandler on {}: no PlayerInput on this object{}", object().path(), object().whereInFile());
    return;
  }
  BackEnd::Backend::SetInputHandle(handle);
}

}  // namespace Quorvane::Handler
