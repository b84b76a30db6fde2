// Base of the components the renderer draws (boxes, planes, meshes, sprites)
// and of the light they are lit by. Each one joins its World's render list
// while it is active and enabled, so a frame walks only what it draws. A
// subclass that overrides onActivate or onDeactivate calls these first.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace kelto {

class Renderable : public Component {
 public:
  void onActivate() override;
  void onDeactivate() override;

 private:
  friend class RenderList;
  int32_t listSlot_ = -1;
};

}  // namespace kelto
