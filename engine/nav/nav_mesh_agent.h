// An object that can walk itself along navigation paths at `speed`. The game's
// own movement switches it off and only borrows its paths; switched on and
// given a destination, it follows the path's corners each frame.
#pragma once

#include "engine/core/component.h"
#include "engine/nav/nav_path.h"

namespace kelto {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;             // units per second along the path
  float stoppingDistance = 0.0f;  // stops this close to the end

  // Plans a path from the object's position; false (and no movement) when
  // there is no navigation mesh or no path. A partial path is walked to its end.
  bool setDestination(Vec3 target);
  void stop();
  bool hasPath() const { return !path_.corners.empty(); }
  const NavPath& path() const { return path_; }
  Vec3 destination() const { return destination_; }
  // Distance left along the corners still ahead (0 without a path).
  float remainingDistance() const;

  void onUpdate() override;

 private:
  NavPath path_;
  size_t next_ = 0;  // corner being walked to
  Vec3 destination_{};
};

}  // namespace kelto
