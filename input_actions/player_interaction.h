// Removes the object in front of the camera when the "Mouse Left" action is
// pressed: a sphere swept from the main camera along its view, against the
// interactable layers only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/layer_set.h"

namespace kelto {
class Camera;
}

namespace Quorvane::Examples {

class PlayerInteraction : public kelto::Script {
 public:
  float rayDistance = 5;
  float rayRadius = 0.3f;
  kelto::LayerSet interactableLayer;

  void onLoad() override;
  void onUpdate() override;

 private:
  kelto::Handle<kelto::Camera> _camera;
};

}  // namespace Quorvane::Examples
