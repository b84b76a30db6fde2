/*
 * Gives scene objects their collision shapes and moves them in and out of the physics world as
 * they activate and deactivate. Box, sphere and capsule each derive their scaled dimensions in
 * small helpers shared by the Bullet shape, the debug description and the inside test, so the
 * three agree. Those helpers take absolute values and apply a minimum size, which makes negative
 * or zero scales usable. A mesh collider instead hands its triangles to Physics and keeps the sign
 * of its scale. The registrations at the end expose the editable fields to reflection.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"

namespace kelto {
namespace {

// Bullet misbehaves on shapes of zero size; a hair's breadth still stops rays.
constexpr float kMinExtent = 1e-4f;

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
float comp(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

Collider::~Collider() {
  // Normally gone already (objects deactivate before they are freed).
  if (physics_) physics_->removeCollider(*this);
}

// Does nothing while the collider is outside the physics world, so fields may be changed freely
// before activation.
void Collider::refreshShape() {
  if (physics_) physics_->refreshCollider(*this);
}

void Collider::onActivate() { Physics::of(world()).addCollider(*this); }

void Collider::onDeactivate() {
  // Switched off or deactivated, the collider is already disabled or its
  // object inactive. Still enabled and active means the World itself is
  // shutting down: nobody leaves a trigger then, the game is over.
  bool shuttingDown = enabled() && object().activeInHierarchy();
  if (physics_) physics_->removeCollider(*this, !shuttingDown);
}

// ---------------------------------------------------------------- box

Vec3 BoxCollider::halfExtents(Vec3 lossyScale) const {
  // Size (2, 1, 4) under scale (-3, 1, 0.5) gives half extents (3, 0.5, 1). A size of 0 on one
  // axis becomes a half extent of kMinExtent there.
  Vec3 h = scale(absScale(size), absScale(lossyScale)) * 0.5f;
  return {std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)};
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Physics&, Vec3 lossyScale) const {
  Vec3 h = halfExtents(lossyScale);
  return std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
}

void BoxCollider::describe(WireShape& out, Vec3 lossyScale) const {
  out.kind = WireShape::Kind::Box;
  out.halfExtents = halfExtents(lossyScale);
}

bool BoxCollider::containsLocal(Vec3 p, Vec3 lossyScale) const {
  Vec3 h = halfExtents(lossyScale);
  // Strict comparisons: a point exactly on a face counts as outside.
  return std::fabs(p.x) < h.x && std::fabs(p.y) < h.y && std::fabs(p.z) < h.z;
}

// ---------------------------------------------------------------- sphere

float SphereCollider::scaledRadius(Vec3 lossyScale) const {
  // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 under scale (1, -3, 2)
  // becomes 1.5.
  Vec3 s = absScale(lossyScale);
  return std::max(std::fabs(radius) * std::max({s.x, s.y, s.z}), kMinExtent);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Physics&, Vec3 lossyScale) const {
  return std::make_unique<btSphereShape>(scaledRadius(lossyScale));
}

void SphereCollider::describe(WireShape& out, Vec3 lossyScale) const {
  out.kind = WireShape::Kind::Sphere;
  out.radius = scaledRadius(lossyScale);
}

bool SphereCollider::containsLocal(Vec3 p, Vec3 lossyScale) const {
  float r = scaledRadius(lossyScale);
  return p.sqrLength() < r * r;
}

// ---------------------------------------------------------------- capsule

float CapsuleCollider::scaledRadius(Vec3 lossyScale) const {
  Vec3 s = absScale(lossyScale);
  int a = axis();
  // Only the two axes across the capsule widen it; the modulo picks them. With axis 1 they are z
  // and x, so radius 0.5 under scale (2, 5, 3) becomes 1.5.
  float across = std::max(comp(s, (a + 1) % 3), comp(s, (a + 2) % 3));
  return std::max(std::fabs(radius) * across, kMinExtent);
}

float CapsuleCollider::scaledHeight(Vec3 lossyScale) const {
  float h = std::fabs(height) * std::fabs(comp(lossyScale, axis()));
  // Never shorter than its two caps, so a squat capsule turns into a sphere. The cylinder length
  // in makeShape and the half length in containsLocal rely on this to stay at or above zero.
  return std::max(h, 2 * scaledRadius(lossyScale));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Physics&, Vec3 lossyScale) const {
  float r = scaledRadius(lossyScale);
  // Bullet's capsule height is the distance between the cap centres, without the caps: end to end
  // 10 with radius 1.5 leaves 7.
  float cylinder = scaledHeight(lossyScale) - 2 * r;
  switch (axis()) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

void CapsuleCollider::describe(WireShape& out, Vec3 lossyScale) const {
  out.kind = WireShape::Kind::Capsule;
  out.radius = scaledRadius(lossyScale);
  out.height = scaledHeight(lossyScale);
  out.axis = axis();
}

bool CapsuleCollider::containsLocal(Vec3 p, Vec3 lossyScale) const {
  float r = scaledRadius(lossyScale);
  float half = scaledHeight(lossyScale) * 0.5f - r;
  int a = axis();
  // Finds the nearest point on the segment between the cap centres, then compares distances.
  // Radius 0.5 and height 2 give half = 0.5; a point 0.9 up the axis clamps to 0.5 and lies 0.4
  // away, so it is inside.
  float along = std::clamp(comp(p, a), -half, half);
  Vec3 onAxis{a == 0 ? along : 0, a == 1 ? along : 0, a == 2 ? along : 0};
  return (p - onAxis).sqrLength() < r * r;
}

// ---------------------------------------------------------------- mesh

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Physics& physics, Vec3 lossyScale) const {
  // Null tells the caller that there is nothing to build.
  if (!mesh || mesh->indices.empty()) return nullptr;
  // Lifts near-zero scales to the minimum but keeps the sign, since a negative scale mirrors the
  // mesh: -2 stays -2, while -0.00001 becomes -0.0001.
  auto keepSign = [](float v) { return std::fabs(v) < kMinExtent ? (v < 0 ? -kMinExtent : kMinExtent) : v; };
  return physics.meshShape(mesh, {keepSign(lossyScale.x), keepSign(lossyScale.y), keepSign(lossyScale.z)});
}

void MeshCollider::describe(WireShape& out, Vec3 lossyScale) const {
  out.kind = WireShape::Kind::Mesh;
  out.mesh = mesh;
  // The scale is passed on as given, without the minimum makeShape applies; whoever reads the
  // vertices must multiply by it.
  out.meshScale = lossyScale;
}

// ---------------------------------------------------------------- registry

KELTO_COMPONENT(Collider, Component) {
  // These two fields are registered once on the base type; the shapes below name Collider as their
  // base and add only their own.
  t.field("center", &Collider::center, "the shape's centre relative to the node, before its scale");
  t.field("isTrigger", &Collider::isTrigger, "a trigger stops nothing and tells the scripts of its object and of those it meets when they enter and leave");
}

KELTO_COMPONENT(BoxCollider, Collider) { t.field("size", &BoxCollider::size, "the box's width, height and depth before the node's scale"); }

KELTO_COMPONENT(SphereCollider, Collider) { t.field("radius", &SphereCollider::radius, "the sphere's radius before the node's scale"); }

KELTO_COMPONENT(CapsuleCollider, Collider) {
  t.field("radius", &CapsuleCollider::radius, "the radius of the capsule and its caps");
  t.field("height", &CapsuleCollider::height, "the length from end to end, caps included");
  t.field("direction", &CapsuleCollider::direction, "the node axis the capsule lies along: 0 x, 1 y, 2 z");
}

KELTO_COMPONENT(MeshCollider, Collider) { t.field("mesh", &MeshCollider::mesh, "the OBJ model whose triangles are the (static) shape; both faces stop rays"); }

}  // namespace kelto
