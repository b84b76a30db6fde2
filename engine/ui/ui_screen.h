// The size of the window the UI lays itself out in, in pixels. The drawing
// pass and the platform keep it current; headless runs keep the default.
#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace kelto {

class UIScreen : public Service {
 public:
  Vec2 size{1280, 720};

  // The world's screen, made with the default size on first use.
  static UIScreen& of(World& world);
  static Vec2 sizeOf(World& world) { return of(world).size; }
};

}  // namespace kelto
