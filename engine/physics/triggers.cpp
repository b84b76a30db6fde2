// Trigger overlaps: each trigger collider asks Bullet what it touches.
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

}  // namespace

void Physics::updateTriggers() {
  Impl& m = *impl_;
  std::vector<TriggerPairs::Contact> contacts;
  for (ColliderEntry* t : m.triggers) {
    if (!t->inWorld) continue;
    OverlapCallback cb;
    cb.self = t->co.get();
    cb.selfObject = t->object;
    m.bullet->contactTest(t->co.get(), cb);
    for (ColliderEntry* e : cb.hits) contacts.push_back({t->collider, e->collider, t->object, e->object});
  }
  auto notices = m.pairs.update(contacts);
  deliverTriggerNotices(m.world, m.pairs, notices);
}

}  // namespace kelto
