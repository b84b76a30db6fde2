// Trigger overlaps. A trigger that moved asks Bullet for everything it
// touches; one that stayed keeps last frame's answer and only re-tests the
// colliders that moved, so still shards over still level geometry cost
// nothing frame after frame.
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"

namespace kelto {
namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const SceneObject* selfObject = nullptr;
  std::vector<ColliderEntry*> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co->getUserIndex() != kTagCollider) return false;
    // An object's own colliders are never inside "another" object.
    return static_cast<const ColliderEntry*>(co->getUserPointer())->object != selfObject;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Points within Bullet's contact margin are near misses, not overlaps.
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o =
        w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
    auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
    if (std::find(hits.begin(), hits.end(), e) == hits.end()) hits.push_back(e);
    return 0;
  }
};

bool boxesMeet(const btCollisionObject* a, const btCollisionObject* b) {
  const btBroadphaseProxy* pa = a->getBroadphaseHandle();
  const btBroadphaseProxy* pb = b->getBroadphaseHandle();
  return pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

}  // namespace

void Physics::updateTriggers() {
  Impl& m = *impl_;
  std::vector<TriggerPairs::Contact> contacts;
  for (ColliderEntry* t : m.triggers) {
    if (!t->inWorld) continue;
    OverlapCallback cb;
    cb.self = t->co.get();
    cb.selfObject = t->object;
    if (t->moved) {
      m.bullet->contactTest(t->co.get(), cb);
    } else {
      for (ColliderEntry* e : t->touching)
        if (!e->moved) cb.hits.push_back(e);
      for (ColliderEntry* e : m.movedColliders) {
        if (e == t || !e->inWorld || e->object == t->object || !boxesMeet(t->co.get(), e->co.get())) continue;
        m.bullet->contactPairTest(t->co.get(), e->co.get(), cb);
      }
    }
    t->touching = std::move(cb.hits);
    for (ColliderEntry* e : t->touching) contacts.push_back({t->collider, e->collider, t->object, e->object});
  }
  for (ColliderEntry* e : m.movedColliders) e->moved = false;
  m.movedColliders.clear();
  auto notices = m.pairs.update(contacts);
  deliverTriggerNotices(m.world, m.pairs, notices);
}

}  // namespace kelto
