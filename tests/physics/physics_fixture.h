// Small scene builders shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/test_world.h"

namespace kelto::test {

// Creates an object with a box collider, one unit in size unless told otherwise. The world owns
// the object, so the reference is good only while it lives.
inline SceneObject& makeBox(TestWorld& tw, const std::string& name, Vec3 pos, Vec3 size = Vec3::one(),
                            int layer = 0, bool trigger = false) {
  auto& o = tw->createObject(name);
  o.setLayer(layer);
  o.node().setPosition(pos);
  auto* c = o.add<BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  // Comes last because the collider was added with default values; the shape must be rebuilt from
  // the size and trigger flag just set.
  c->refreshShape();
  return o;
}

inline SceneObject& makeSphere(TestWorld& tw, const std::string& name, Vec3 pos, float radius,
                               bool trigger = false) {
  auto& o = tw->createObject(name);
  o.node().setPosition(pos);
  auto* c = o.add<SphereCollider>();
  c->radius = radius;
  c->isTrigger = trigger;
  // Same order as in makeBox: fields first, then the rebuild.
  c->refreshShape();
  return o;
}

inline Physics& physicsOf(TestWorld& tw) { return Physics::of(tw.world()); }

}  // namespace kelto::test
