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

void RigidBody::setVelocity(Vec3 v) {
  linearVelocity = v;
  if (physics_) physics_->setBodyVelocity(*this, v);
}

void RigidBody::setKinematic(bool on) {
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
  t.field("velocity", &RigidBody::linearVelocity);
  t.field("isKinematic", &RigidBody::isKinematic);
  t.field("useGravity", &RigidBody::useGravity);
  t.field("mass", &RigidBody::mass);
  t.field("freezeRotation", &RigidBody::freezeRotation);
  t.op("setKinematic", &RigidBody::setKinematic);
  t.op("setUseGravity", &RigidBody::setUseGravity);
}

}  // namespace kelto
