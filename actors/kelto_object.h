// Base of level objects that can spawn a copy of another object or destroy
// themselves after a delay; objectives count these under a node.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/rigid_body.h"

namespace kelto {

class Node;
class ClipAnimation;

class KeltoObject : public Script {
 public:
  Handle<RigidBody> m_rb;
  // Any animation component of the object; nothing here plays it.
  Handle<Component> m_animation;

  void instantiate(Node* newObject);
  // Scene data binds this as "delete".
  void delete_(float time);
};

}  // namespace kelto
