/*
 * Passes a body's settings and lifetime on to the simulation. While physics_ is set, velocity
 * reads and setter changes go through it; while it is null, the fields alone hold the state.
 * Activation adds the body to the world's physics, and deactivation and destruction both ask for
 * its removal.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"

namespace kelto {

RigidBody::~RigidBody() {
  if (physics_) physics_->removeBody(*this);
}

Vec3 RigidBody::velocity() const { return physics_ ? physics_->bodyVelocity(*this) : linearVelocity; }

// The field is written even without physics, so velocity() can then answer with the last value set
// here.
void RigidBody::setVelocity(Vec3 v) {
  linearVelocity = v;
  if (physics_) physics_->setBodyVelocity(*this, v);
}

void RigidBody::setKinematic(bool on) {
  // An unchanged value returns early, so refreshBody runs only on a real switch.
  if (isKinematic == on) return;
  isKinematic = on;
  if (physics_) physics_->refreshBody(*this);
}

void RigidBody::setUseGravity(bool on) {
  if (useGravity == on) return;
  useGravity = on;
  if (physics_) physics_->refreshBody(*this);
}

void RigidBody::onActivate() { Physics::of(world()).addBody(*this); }

void RigidBody::onDeactivate() {
  if (physics_) physics_->removeBody(*this);
}

KELTO_COMPONENT(RigidBody, Component) {
  t.field("velocity", &RigidBody::linearVelocity, "the starting velocity in units per second");
  t.field("isKinematic", &RigidBody::isKinematic, "moved only by its node, never by physics");
  t.field("useGravity", &RigidBody::useGravity, "falls under gravity");
  t.field("mass", &RigidBody::mass, "its mass; heavier bodies push lighter ones");
  t.field("freezeRotation", &RigidBody::freezeRotation, "physics never turns it (actors whose axes steer their walk stay upright)");
  // The ops go through the setters, so a change made by them also reaches physics_.
  t.op("setKinematic", &RigidBody::setKinematic);
  t.op("setUseGravity", &RigidBody::setUseGravity);
}

}  // namespace kelto
