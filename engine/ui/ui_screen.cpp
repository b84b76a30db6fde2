/*
 * Finds the world's UIScreen service, making it on first request.
 */
#include "engine/ui/ui_screen.h"

namespace kelto {

UIScreen& UIScreen::of(World& world) {
  if (auto* s = world.service<UIScreen>()) return *s;
  return world.setService(std::make_unique<UIScreen>());
}

}  // namespace kelto
