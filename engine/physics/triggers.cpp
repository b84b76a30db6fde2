// Trigger overlaps, kept from frame to frame and updated by difference. A
// trigger that moved walks the broadphase tree for everything its box meets
// and tests those; a collider that moved looks for the triggers that stayed
// whose boxes meet its own and tests only those. Nothing is asked of triggers
// and colliders that stayed, so still shards over still level geometry cost
// nothing frame after frame, and the cost of a frame follows what moved, not
// how many triggers there are.
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"

namespace kelto {
namespace {

// Whether any contact point Bullet finds for the pair lies at or inside zero
// distance (points within the contact margin are near misses, not overlaps).
struct TouchCallback : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0) touching = true;
    return 0;
  }
};

// Whether trigger t and collider e overlap, as Bullet's contact test between
// them says. Two spheres (a crowd of guards' hit spheres) are answered by the
// distance of their centres against the sum of their radii, the very sum
// Bullet's sphere-sphere test makes, without building a contact algorithm and
// a manifold for the pair.
bool overlapping(btCollisionWorld& bullet, const ColliderEntry& t, const ColliderEntry& e) {
  const btCollisionShape* a = t.co->getCollisionShape();
  const btCollisionShape* b = e.co->getCollisionShape();
  if (a->getShapeType() == SPHERE_SHAPE_PROXYTYPE && b->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    btVector3 diff = t.co->getWorldTransform().getOrigin() - e.co->getWorldTransform().getOrigin();
    btScalar reach =
        static_cast<const btSphereShape*>(a)->getRadius() + static_cast<const btSphereShape*>(b)->getRadius();
    return diff.length() <= reach;
  }
  TouchCallback cb;
  bullet.contactPairTest(t.co.get(), e.co.get(), cb);
  return cb.touching;
}

// Calls f for every broadphase leaf whose box meets `box`, in the order
// Bullet's own box query meets them (the moving set, then the still one;
// each tree depth first, second child first).
template <class F>
void forLeavesMeeting(btDbvtBroadphase& broadphase, const btDbvtVolume& box,
                      std::vector<const btDbvtNode*>& stack, F&& f) {
  for (const btDbvt& set : broadphase.m_sets) {
    if (!set.m_root) continue;
    stack.clear();
    stack.push_back(set.m_root);
    do {
      const btDbvtNode* n = stack.back();
      stack.pop_back();
      if (!Intersect(n->volume, box)) continue;
      if (n->isinternal()) {
        stack.push_back(n->childs[0]);
        stack.push_back(n->childs[1]);
      } else {
        f(n);
      }
    } while (!stack.empty());
  }
}

// The collider entry behind a broadphase leaf, or null for a body.
ColliderEntry* entryOf(const btDbvtNode* leaf) {
  auto* co = static_cast<const btCollisionObject*>(static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
  return co->getUserIndex() == kTagCollider ? static_cast<ColliderEntry*>(co->getUserPointer()) : nullptr;
}

// A trigger that stayed put, other than the moved collider's own object's.
bool stillTriggerFor(const btDbvtNode* leaf, const ColliderEntry& t, const ColliderEntry& moved) {
  // Only trigger colliders are in the trigger group.
  return static_cast<const btBroadphaseProxy*>(leaf->data)->m_collisionFilterGroup == kGroupTrigger && t.trigger &&
         t.inWorld && !t.moved && &t != &moved && t.object != moved.object;
}

// Notes the difference between what touches now and what touched before
// (the entries of `before` that `counts`; `gone` is scratch): first the ends, in the order they
// were made, then the beginnings, in the order found. Entries are marked, so
// each list is walked once.
template <class Counts, class Note>
void settle(uint64_t& lastMark, std::vector<ColliderEntry*>& gone, const std::vector<ColliderEntry*>& now,
            const std::vector<ColliderEntry*>& before, Counts counts, Note note) {
  const uint64_t found = ++lastMark, kept = ++lastMark;
  for (ColliderEntry* x : now) x->mark = found;
  gone.clear();
  for (ColliderEntry* x : before) {
    if (!counts(x)) continue;
    if (x->mark == found) x->mark = kept;
    else gone.push_back(x);
  }
  // Noting changes `before`, so the ends were gathered first.
  for (ColliderEntry* x : gone) note(*x, false);
  for (ColliderEntry* x : now)
    if (x->mark != kept) note(*x, true);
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
  std::vector<ColliderEntry*>& now = m.scratchNow;
  std::vector<ColliderEntry*>& gone = m.scratchGone;
  // Without triggers that stayed, the moved colliders have nothing to ask.
  bool stillTriggers = false;
  for (ColliderEntry* t : m.triggers) stillTriggers = stillTriggers || (t->inWorld && !t->moved);

  // Triggers that moved: everything they touch now (what Bullet's contact
  // test of the trigger finds: the leaves meeting the trigger's own box),
  // against what they touched. The ones that still touch are marked, so each
  // list is walked once: ends in the order they were made, then beginnings in
  // the order found.
  for (ColliderEntry* t : m.triggers) {
    if (!t->inWorld || !t->moved) continue;
    btVector3 lo, hi;
    t->co->getCollisionShape()->getAabb(t->co->getWorldTransform(), lo, hi);
    const btDbvtVolume own = btDbvtVolume::FromMM(lo, hi);
    // The same walk, over the broadphase box (which holds the trigger's own),
    // also finds the still triggers the trigger is in, as the pass over moved
    // colliders below would look for them.
    const btBroadphaseProxy* proxy = t->co->getBroadphaseHandle();
    btDbvtVolume wide = own;
    if (stillTriggers && proxy) wide = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    const bool withStill = stillTriggers && proxy && wide.Contain(own);
    if (!withStill) wide = own;
    t->stillNear.clear();
    t->stillNearKnown = withStill;
    now.clear();
    forLeavesMeeting(m.broadphase, wide, m.walkStack, [&](const btDbvtNode* leaf) {
      ColliderEntry* e = entryOf(leaf);
      if (!e || e == t) return;
      if (withStill && stillTriggerFor(leaf, *e, *t)) t->stillNear.push_back(e);
      // An object's own colliders are never inside "another" object.
      if (e->object == t->object || (withStill && !Intersect(leaf->volume, own))) return;
      if (overlapping(*m.bullet, *t, *e)) now.push_back(e);
    });
    settle(m.lastMark, gone, now, t->touching, [](const ColliderEntry*) { return true; },
           [&](ColliderEntry& e, bool on) { m.noteTouching(*t, e, on, changes); });
  }

  // Colliders that moved, against the triggers that stayed (the ones that
  // moved have just looked for themselves): the still triggers whose leaves
  // meet the collider's broadphase box.
  for (ColliderEntry* e : m.movedColliders) {
    if (!stillTriggers) break;
    if (!e->inWorld) continue;
    const btBroadphaseProxy* box = e->co->getBroadphaseHandle();
    if (!box) continue;
    std::vector<ColliderEntry*>* near = &e->stillNear;
    if (!e->stillNearKnown) {
      near = &m.scratchNear;
      near->clear();
      forLeavesMeeting(m.broadphase, btDbvtVolume::FromMM(box->m_aabbMin, box->m_aabbMax), m.walkStack,
                       [&](const btDbvtNode* leaf) {
                         ColliderEntry* t = entryOf(leaf);
                         if (t && stillTriggerFor(leaf, *t, *e)) near->push_back(t);
                       });
    }
    now.clear();
    for (ColliderEntry* t : *near)
      if (overlapping(*m.bullet, *t, *e)) now.push_back(t);
    // Triggers that moved have settled their pairs with this collider already.
    settle(m.lastMark, gone, now, e->inTriggers, [](const ColliderEntry* t) { return !t->moved; },
           [&](ColliderEntry& t, bool on) { m.noteTouching(t, *e, on, changes); });
  }
  for (ColliderEntry* e : m.movedColliders) {
    e->moved = false;
    e->stillNearKnown = false;
  }
  m.movedColliders.clear();
  if (changes.empty()) return;
  auto notices = m.pairs.apply(changes);
  deliverTriggerNotices(m.world, m.pairs, notices);
}

}  // namespace kelto
