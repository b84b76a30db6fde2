// The level camera's rig: follows a target node with a speed that grows with
// the distance, and adds the offset of every active shake clip.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace kelto {

class KeltoCameraLocker : public Script {
 public:
  static Handle<KeltoCameraLocker> singleton;

  float maxSpeed = 4;
  Handle<Node> rigMove;
  Handle<Node> target;
  Handle<Node> defaultTarget;
  Vec3 shakingOffset{};

  // These act on the locker that started last, whichever one they are called on.
  void setTarget(Node* destination);
  void resetTarget();
  void setRate(float newRate);
  // Puts the rig on its target at once: a respawn is a cut, and a follow from
  // across the level would leave the player off-centre for seconds.
  void snapToTarget();

  // The speed at which the rig follows a target d units away.
  static float followSpeed(float maxSpeed, float d);

  void onStart() override;
  void onLateUpdate() override;
};

}  // namespace kelto
