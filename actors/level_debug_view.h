// Feeds the debug view with what a level designer checks a level against:
// the navigation mesh's edges and every trigger volume. Pursuers draw their
// own paths, view cones and target points.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

class LevelDebugView : public Script {
 public:
  // Switches the debug view on when the level starts (screenshots, reviews).
  bool showAtStart = false;
  Rgba meshColor{0.2f, 0.8f, 1.0f, 1};
  Rgba triggerColor{0.3f, 1.0f, 0.4f, 1};

  void onStart() override;
  void onLateUpdate() override;
};

}  // namespace kelto
