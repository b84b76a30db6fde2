// Collision shapes attached to scene objects. A collider is in the physics
// world while it is active and enabled; it follows its node's world pose and
// lossy scale, and its object's layer is its collision layer.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/obj_mesh.h"
#include "engine/physics/wire_shape.h"

class btCollisionShape;

namespace kelto {

class Physics;

class Collider : public Component {
 public:
  ~Collider() override;

  Vec3 center;
  bool isTrigger = false;

  // Call after changing a field at run time; moves and scale changes are noticed on their own.
  void refreshShape();

  // The Bullet shape for a lossy scale, centred on the collider's centre; null
  // when the collider cannot be built (a mesh collider without a mesh).
  virtual std::unique_ptr<btCollisionShape> makeShape(Physics& physics, Vec3 lossyScale) const = 0;
  // Fills the kind and scaled dimensions of a debug shape.
  virtual void describe(WireShape& out, Vec3 lossyScale) const = 0;
  // Whether a point in the collider's frame (centre at the origin, scale
  // applied) lies strictly inside the solid; rays starting inside ignore it.
  virtual bool containsLocal(Vec3 point, Vec3 lossyScale) const = 0;

  void onActivate() override;
  void onDeactivate() override;

 private:
  friend class Physics;
  Physics* physics_ = nullptr;  // set while the collider is in the physics world
};

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();
  Vec3 halfExtents(Vec3 lossyScale) const;
  std::unique_ptr<btCollisionShape> makeShape(Physics& physics, Vec3 lossyScale) const override;
  void describe(WireShape& out, Vec3 lossyScale) const override;
  bool containsLocal(Vec3 point, Vec3 lossyScale) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  float scaledRadius(Vec3 lossyScale) const;
  std::unique_ptr<btCollisionShape> makeShape(Physics& physics, Vec3 lossyScale) const override;
  void describe(WireShape& out, Vec3 lossyScale) const override;
  bool containsLocal(Vec3 point, Vec3 lossyScale) const override;
};

// A capsule along one axis of the node: `height` is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int32_t direction = 1;  // 0 = x, 1 = y, 2 = z
  int axis() const { return direction >= 0 && direction <= 2 ? direction : 1; }
  float scaledRadius(Vec3 lossyScale) const;
  float scaledHeight(Vec3 lossyScale) const;  // never below twice the radius
  std::unique_ptr<btCollisionShape> makeShape(Physics& physics, Vec3 lossyScale) const override;
  void describe(WireShape& out, Vec3 lossyScale) const override;
  bool containsLocal(Vec3 point, Vec3 lossyScale) const override;
};

// Static triangle geometry (level walls and floors). Both faces of a triangle
// stop rays, so the winding of an exported mesh never matters.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<TriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> makeShape(Physics& physics, Vec3 lossyScale) const override;
  void describe(WireShape& out, Vec3 lossyScale) const override;
  bool containsLocal(Vec3, Vec3) const override { return false; }
};

}  // namespace kelto
