// The on-screen stick of phones: a base and a handle. A finger that goes down
// on the base takes the stick (on a desktop the mouse does, so the stick can
// be tried there); dragging moves the handle up to `handleRange` canvas units
// from the base's centre, and the direction is that offset over the range,
// of length 0 to 1 (0 inside the dead zone). Lifting re-centres it.
//
// The stick reads Input right after the frame's input has arrived, so scripts
// see this frame's direction in their frame step.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace kelto {

class UIRect;

class UIJoystick : public Component {
 public:
  // The knob, moved with the finger (a child of the base, centred on it).
  Handle<UIRect> handle;
  // How far the knob travels for full tilt, in canvas units.
  float handleRange = 70;
  // Tilts shorter than this share of the range read as none.
  float deadZone = 0.1f;

  // Length 0 (centre) to 1 (full tilt); y up.
  Vec2 direction() const { return direction_; }
  bool held() const { return finger_.has_value() || mouse_; }
  // Lets go of any finger or mouse and re-centres.
  void release();

  // The direction for a point (window pixels, y down) of the finger.
  Vec2 directionAt(Vec2 pointer) const;
  // One read of Input; the Input-phase hook calls it every frame.
  void poll();

  void onActivate() override;
  void onDeactivate() override;

 private:
  bool catchesTouches() const;
  bool onBase(Vec2 pointer) const;
  void follow(Vec2 pointer);

  std::optional<int64_t> finger_;
  bool mouse_ = false;
  Vec2 direction_;
  int hook_ = 0;
};

}  // namespace kelto
