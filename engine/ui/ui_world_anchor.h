// Keeps a UI element over a point of the 3D world: late in each frame, after
// cameras have moved, its rectangle is placed where the main camera shows its
// own node's world position (plus an offset). A point behind the camera, or
// no camera at all, leaves the element where it was. It is placed as it
// becomes active too, so an element switched on late in a frame is never
// drawn where it was left.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

class UIWorldAnchor : public Component {
 public:
  // Added to the node's world position, in world units.
  Vec3 worldOffset;

  // Window pixels (y up) where the point shows, or false when it is behind
  // the camera or there is no camera.
  bool screenPoint(Vec2& out) const;
  void onActivate() override { place(); }
  void onLateUpdate() override { place(); }

 private:
  void place();
};

}  // namespace kelto
