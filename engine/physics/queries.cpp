// Ray, line and sphere queries. Each one first brings Bullet up to date with
// the placements scripts changed, so a query never sees last frame's scene.
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kelto {
namespace {

struct QueryFilter {
  LayerSet mask;
  bool hitTriggers = false;

  const ColliderEntry* accept(const btCollisionObject* co) const {
    if (co->getUserIndex() != kTagCollider) return nullptr;
    auto* e = static_cast<const ColliderEntry*>(co->getUserPointer());
    if (e->trigger && !hitTriggers) return nullptr;
    return mask.contains(e->object->layer()) ? e : nullptr;
  }
  // The same, turning trigger volumes away by their broadphase group before
  // reading anything else (a crowd's hit spheres fill a guard's view).
  const ColliderEntry* accept(const btBroadphaseProxy* proxy) const {
    if (!hitTriggers && proxy->m_collisionFilterGroup == kGroupTrigger) return nullptr;
    return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
};

bool startsInside(const ColliderEntry& e, const btVector3& point) {
  btVector3 local = e.co->getWorldTransform().invXform(point);
  return e.collider->containsLocal(kv(local), e.scale);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  btVector3 from;
  btVector3 normal;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accept(proxy) != nullptr;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* e = static_cast<const ColliderEntry*>(r.m_collisionObject->getUserPointer());
    // A ray from inside a solid would only find its far side: an actor's own
    // body must not count as the wall in front of it.
    if (startsInside(*e, from)) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// One collider against a ray. Bullet answers a ray by casting a point at the
// shape, which now and then passes a long box by (about 7 rays in 10,000 along
// a 61-unit wall): walls are boxes, and an actor would walk into one. Boxes
// are met exactly, slab by slab, in their own frame; other shapes as Bullet does.
void rayTestOne(const btTransform& fromT, const btTransform& toT, const btCollisionObject* co, RayCallback& cb) {
  const btCollisionShape* shape = co->getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(co), shape, co->getWorldTransform(),
                                    cb);
    return;
  }
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform toLocal = co->getWorldTransform().inverse();
  const btVector3 a = toLocal * fromT.getOrigin(), d = toLocal * toT.getOrigin() - a;
  btScalar enter = 0, leave = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (a[i] < -half[i] || a[i] > half[i]) return;
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return;
  }
  // A ray that starts inside has no face to meet (the callback passes over
  // such colliders anyway).
  if (axis < 0) return;
  btVector3 normal(0, 0, 0);
  normal[axis] = d[axis] > 0 ? -1 : 1;
  btCollisionWorld::LocalRayResult hit(co, nullptr, normal, enter);
  cb.addSingleResult(hit, false);
}

// Every collider whose bounds a ray passes through, nearest cut first, as
// Bullet's own ray walk does, each met by rayTestOne.
struct RayWalk : btBroadphaseRayCallback {
  btTransform fromT, toT;
  RayCallback& cb;

  RayWalk(const btVector3& from, const btVector3& to, RayCallback& callback) : cb(callback) {
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == btScalar(0)) return false;
    if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    rayTestOne(fromT, toT, static_cast<const btCollisionObject*>(proxy->m_clientObject), cb);
    return true;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  const btCollisionObject* hitObject = nullptr;
  btVector3 point, normal;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accept(proxy) != nullptr;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Touching at the very start means the sphere began inside: not a hit.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hitObject = r.m_hitCollisionObject;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

bool triggersOn(QueryTriggers q, bool setting) {
  return q == QueryTriggers::Collide || (q == QueryTriggers::UseSetting && setting);
}

// Direction and length of a query, or false when it cannot hit anything.
bool prepare(Vec3 origin, Vec3& direction, float& maxDistance) {
  if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || !(maxDistance > 0)) return false;
  direction = direction.normalized();
  if (direction.sqrLength() == 0) return false;
  maxDistance = std::min(maxDistance, Physics::kMaxQueryDistance);
  return true;
}

RayHit makeHit(const btCollisionObject* co, Vec3 point, btVector3 normal, float distance) {
  auto* e = static_cast<const ColliderEntry*>(co->getUserPointer());
  RayHit hit;
  hit.point = point;
  hit.normal = normal.fuzzyZero() ? Vec3{} : kv(normal.normalized());
  hit.distance = distance;
  hit.collider = e->collider;
  hit.object = e->object;
  return hit;
}

}  // namespace

std::optional<RayHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerSet mask,
                                       QueryTriggers triggers) {
  if (!prepare(origin, direction, maxDistance)) return std::nullopt;
  impl_->sync();
  RayCallback cb;
  // The GJK cast lands on curved surfaces (capsules) far closer than the default.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  cb.filter = {mask, triggersOn(triggers, queriesHitTriggers_)};
  cb.from = bt(origin);
  btVector3 to = bt(origin + direction * maxDistance);
  RayWalk walk(cb.from, to, cb);
  impl_->broadphase.rayTest(cb.from, to, walk);
  if (!cb.hasHit()) return std::nullopt;
  float d = cb.m_closestHitFraction * maxDistance;
  return makeHit(cb.m_collisionObject, origin + direction * d, cb.normal, d);
}

namespace {

// The accepted colliders whose bounds meet a box, gathered in one walk of the
// broadphase.
struct GatherCallback : btBroadphaseAabbCallback {
  QueryFilter filter;
  std::vector<const btBroadphaseProxy*>* out = nullptr;

  bool process(const btBroadphaseProxy* proxy) override {
    if (filter.accept(proxy)) out->push_back(proxy);
    return true;
  }
};

// The solids whose broadphase leaves meet a box, handed to a gather.
struct SolidsMeeting : btDbvt::ICollide {
  btDbvtVolume box;
  GatherCallback* gather = nullptr;

  void Process(const btDbvtNode* leaf) override {
    auto* e = static_cast<const ColliderEntry*>(leaf->data);
    auto* proxy = static_cast<const btDbvtProxy*>(e->co->getBroadphaseHandle());
    if (Intersect(proxy->leaf->volume, box)) gather->process(proxy);
  }
};

}  // namespace

bool Physics::raycastFan(Vec3 origin, std::span<const Vec3> directions, float maxDistance, LayerSet mask,
                         std::span<float> distances, QueryTriggers triggers) {
  if (directions.size() != distances.size()) return false;
  if (!finite(origin) || std::isnan(maxDistance) || !(maxDistance > 0)) return false;
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  impl_->sync();
  QueryFilter filter{mask, triggersOn(triggers, queriesHitTriggers_)};
  // Every ray stays inside the box of its length round the origin.
  btVector3 from = bt(origin);
  btVector3 reach(maxDistance, maxDistance, maxDistance);
  thread_local std::vector<const btBroadphaseProxy*> near;
  near.clear();
  GatherCallback gather;
  gather.filter = filter;
  gather.out = &near;
  if (filter.hitTriggers) {
    impl_->broadphase.aabbTest(from - reach, from + reach, gather);
  } else {
    // Past triggers, only solids can stop a ray: their own tree, where each
    // one still answers by its broadphase leaf, as the broadphase's query
    // would. (The order they are gathered in does not change any distance.)
    SolidsMeeting solids;
    solids.box = btDbvtVolume::FromMM(from - reach, from + reach);
    solids.gather = &gather;
    impl_->solids.collideTV(impl_->solids.m_root, solids.box, solids);
  }

  btTransform fromT(btQuaternion::getIdentity(), from);
  for (size_t i = 0; i < directions.size(); ++i) {
    Vec3 d = directions[i];
    float limit = maxDistance;
    if (finite(d) && (d = d.normalized()).sqrLength() != 0 && !near.empty()) {
      RayCallback cb;
      cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      cb.filter = filter;
      cb.from = from;
      btVector3 to = bt(origin + d * maxDistance);
      btTransform toT(btQuaternion::getIdentity(), to);
      // The broadphase's own cut: only bounds the ray passes through.
      btVector3 dir = to - from;
      btVector3 inv(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                    dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
      unsigned sign[3] = {inv[0] < 0, inv[1] < 0, inv[2] < 0};
      for (const btBroadphaseProxy* proxy : near) {
        if (cb.m_closestHitFraction == btScalar(0)) break;
        btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar lambda = 1;
        if (!btRayAabb2(from, inv, sign, bounds, lambda, 0, 1)) continue;
        rayTestOne(fromT, toT, static_cast<const btCollisionObject*>(proxy->m_clientObject), cb);
      }
      if (cb.hasHit()) limit = cb.m_closestHitFraction * maxDistance;
    }
    distances[i] = limit;
  }
  return true;
}

std::optional<RayHit> Physics::linecast(Vec3 from, Vec3 to, LayerSet mask, QueryTriggers triggers) {
  if (!finite(from) || !finite(to)) return std::nullopt;
  Vec3 d = to - from;
  float len = d.length();
  if (len <= 0) return std::nullopt;
  return raycast(from, d, len, mask, triggers);
}

std::optional<RayHit> Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                          LayerSet mask, QueryTriggers triggers) {
  if (!prepare(origin, direction, maxDistance) || !std::isfinite(radius) || !(radius > 0)) return std::nullopt;
  impl_->sync();
  SweepCallback cb;
  cb.filter = {mask, triggersOn(triggers, queriesHitTriggers_)};
  btSphereShape sphere(radius);
  btTransform start(btQuaternion::getIdentity(), bt(origin));
  btTransform end(btQuaternion::getIdentity(), bt(origin + direction * maxDistance));
  impl_->bullet->convexSweepTest(&sphere, start, end, cb, 0);
  if (!cb.hitObject) return std::nullopt;
  float d = cb.m_closestHitFraction * maxDistance;
  return makeHit(cb.hitObject, kv(cb.point), cb.normal, d);
}

}  // namespace kelto
