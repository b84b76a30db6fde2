// Pins its node to a target's world position late in every frame, with no
// smoothing and without touching the rotation.
#pragma once

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace kelto {

class KeltoGameCamera : public Script {
 public:
  Handle<Node> target;

  void onLateUpdate() override;
};

}  // namespace kelto
