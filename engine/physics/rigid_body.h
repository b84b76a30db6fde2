// A body that physics moves: velocity, gravity, mass and a kinematic switch.
// Its shape is made of the non-trigger colliders of its own object; a
// kinematic body is moved only by its node, like any collider without a body.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

class Physics;

class RigidBody : public Component {
 public:
  ~RigidBody() override;

  // Scene values ("velocity" in scene files); at run time use the setters
  // below, which reach the simulation.
  Vec3 linearVelocity;
  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1.0f;
  // Keeps the node's rotation: actors whose axes steer their movement stay upright.
  bool freezeRotation = false;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  bool kinematic() const { return isKinematic; }
  void setKinematic(bool on);
  void setUseGravity(bool on);

  void onActivate() override;
  void onDeactivate() override;

 private:
  friend class Physics;
  Physics* physics_ = nullptr;
};

}  // namespace kelto
