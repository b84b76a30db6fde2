// One source of camera shake: while its object is active it is listed in
// `clips`, and its min-max curve gives the rig's offset at its own time.
#pragma once

#include <optional>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/min_max_curve.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

class KeltoCamShakerClip : public Script {
 public:
  // Every active shake clip in order of activation; absent until the first
  // activation of the run, then kept (empty or not) until a new World starts.
  static std::optional<std::vector<Handle<KeltoCamShakerClip>>> clips;

  AnimationCurve radius;
  MinMaxCurve shaking;
  float time = 0;

  // x: the shake at `time` with blend 0 (lower bound); y: with blend 1 (upper).
  Vec2 evaluation() const;

  void onActivate() override;
  void onDeactivate() override;
  void onUpdate() override;
};

}  // namespace kelto
