// Trigger overlaps, kept from frame to frame and updated by difference. A
// trigger that moved asks Bullet for everything it touches; a collider that
// moved asks the broadphase which triggers' boxes meet its own and tests only
// those. Nothing is asked of triggers and colliders that stayed, so still
// shards over still level geometry cost nothing frame after frame, and the
// cost of a frame follows what moved, not how many triggers there are.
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

// The triggers whose broadphase boxes meet a box.
struct TriggerBoxes : btBroadphaseAabbCallback {
  std::vector<ColliderEntry*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co->getUserIndex() == kTagCollider) {
      auto* e = static_cast<ColliderEntry*>(co->getUserPointer());
      if (e->trigger && e->inWorld) found.push_back(e);
    }
    return true;
  }
};

bool contains(const std::vector<ColliderEntry*>& v, const ColliderEntry* e) {
  return std::find(v.begin(), v.end(), e) != v.end();
}

}  // namespace

void Physics::Impl::noteTouching(ColliderEntry& t, ColliderEntry& e, bool touching,
                                 std::vector<TriggerPairs::Change>& changes) {
  if (touching) {
    t.touching.push_back(&e);
    e.inTriggers.push_back(&t);
  } else {
    std::erase(t.touching, &e);
    std::erase(e.inTriggers, &t);
  }
  changes.push_back({t.collider, e.collider, t.object, e.object, touching, t.triggerRank});
}

void Physics::updateTriggers() {
  Impl& m = *impl_;
  std::vector<TriggerPairs::Change> changes = std::move(m.pendingChanges);
  m.pendingChanges.clear();
  // Triggers that moved: everything they touch now, against what they touched.
  for (ColliderEntry* t : m.triggers) {
    if (!t->inWorld || !t->moved) continue;
    OverlapCallback cb;
    cb.self = t->co.get();
    cb.selfObject = t->object;
    m.bullet->contactTest(t->co.get(), cb);
    std::vector<ColliderEntry*> before = t->touching;
    for (ColliderEntry* e : before)
      if (!contains(cb.hits, e)) m.noteTouching(*t, *e, false, changes);
    for (ColliderEntry* e : cb.hits)
      if (!contains(before, e)) m.noteTouching(*t, *e, true, changes);
  }
  // Colliders that moved, against the triggers that stayed (the ones that
  // moved have just looked for themselves). Without such triggers there is
  // nothing to ask.
  bool stillTriggers = false;
  for (ColliderEntry* t : m.triggers) stillTriggers = stillTriggers || (t->inWorld && !t->moved);
  for (ColliderEntry* e : m.movedColliders) {
    if (!stillTriggers) break;
    if (!e->inWorld) continue;
    const btBroadphaseProxy* box = e->co->getBroadphaseHandle();
    if (!box) continue;
    TriggerBoxes near;
    m.broadphase.aabbTest(box->m_aabbMin, box->m_aabbMax, near);
    std::vector<ColliderEntry*> now;
    for (ColliderEntry* t : near.found) {
      if (t == e || t->moved || t->object == e->object) continue;
      OverlapCallback cb;
      cb.self = t->co.get();
      cb.selfObject = t->object;
      m.bullet->contactPairTest(t->co.get(), e->co.get(), cb);
      if (!cb.hits.empty()) now.push_back(t);
    }
    std::vector<ColliderEntry*> before;
    for (ColliderEntry* t : e->inTriggers)
      if (!t->moved) before.push_back(t);
    for (ColliderEntry* t : before)
      if (!contains(now, t)) m.noteTouching(*t, *e, false, changes);
    for (ColliderEntry* t : now)
      if (!contains(before, t)) m.noteTouching(*t, *e, true, changes);
  }
  for (ColliderEntry* e : m.movedColliders) e->moved = false;
  m.movedColliders.clear();
  if (changes.empty()) return;
  auto notices = m.pairs.apply(changes);
  deliverTriggerNotices(m.world, m.pairs, notices);
}

}  // namespace kelto
