// Physics service internals shared by its source files: the Bullet world and
// the bookkeeping that ties Bullet objects to colliders, bodies and objects.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_pairs.h"

namespace kelto {


// Broadphase groups. Static colliders only pair with simulated bodies, and
// the colliders of a simulated object only serve queries and triggers (its
// body collides for it), so the pair cache holds only pairs that matter.
inline constexpr int kGroupStatic = 1 << 0;
inline constexpr int kGroupBody = 1 << 1;
inline constexpr int kGroupQueryOnly = 1 << 2;
inline constexpr int kGroupTrigger = 1 << 3;

// btCollisionObject user index: what the user pointer points at.
inline constexpr int kTagCollider = 1;
inline constexpr int kTagBody = 2;

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 kv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat kq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }


struct ColliderEntry {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> co;
  Vec3 scale = Vec3::one();
  bool trigger = false;
  bool inWorld = false;
  int group = 0;
  // Placed, reshaped or added since the last trigger pass.
  bool moved = false;
  bool warnedPlacement = false;
  // Trigger colliders: what they touch. Every collider: the triggers it is
  // inside. Kept in step with each other by the trigger pass.
  std::vector<ColliderEntry*> touching;
  std::vector<ColliderEntry*> inTriggers;
  uint64_t triggerRank = 0;  // when it last joined the triggers
  // Scratch for the trigger pass: set to a fresh stamp to mark the entry as in
  // a list, so a list is checked against another in one walk of each.
  uint64_t mark = 0;
  // A moved trigger's walk of the broadphase also picks up the still triggers
  // near it, for the pass over moved colliders that follows.
  std::vector<ColliderEntry*> stillNear;
  bool stillNearKnown = false;
  // Its leaf in the tree of solid colliders (null for triggers and while out
  // of the world).
  btDbvtNode* solidLeaf = nullptr;
};

struct BodyEntry {
  RigidBody* rb = nullptr;
  SceneObject* object = nullptr;
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::unique_ptr<btRigidBody> body;  // only while simulated (active and not kinematic)
  Vec3 scale = Vec3::one();
};

struct ObjectEntry {
  std::vector<ColliderEntry*> colliders;
  BodyEntry* body = nullptr;
};

struct MeshShapeCache {
  std::shared_ptr<TriangleMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> data;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct Physics::Impl {
  explicit Impl(World& w) : world(w) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    bullet = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    // Static colliders move only when their nodes do; syncTransforms updates
    // those boxes itself instead of Bullet refreshing every box each step.
    bullet->setForceUpdateAllAabbs(false);
  }
  ~Impl() {
    for (auto& [b, e] : bodies)
      if (e->body) bullet->removeRigidBody(e->body.get());
    for (auto& [c, e] : colliders)
      if (e->inWorld) bullet->removeCollisionObject(e->co.get());
  }

  World& world;
  int hookId = 0;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  // The colliders in the world that are not triggers, each under a box that
  // holds its broadphase leaf's: queries that pass through trigger volumes
  // walk this tree and never meet a crowd's hit spheres.
  btDbvt solids;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> bullet;

  std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
  std::vector<ColliderEntry*> triggers;  // in the order they joined: notices come in a stable order
  std::unordered_map<const RigidBody*, std::unique_ptr<BodyEntry>> bodies;
  std::unordered_map<const SceneObject*, ObjectEntry> objects;
  std::map<const TriangleMesh*, MeshShapeCache> meshes;
  TriggerPairs pairs;
  std::vector<ColliderEntry*> movedColliders;
  // Links ended outside the trigger pass (a trigger that stopped being one),
  // handed to the pairs at the next pass.
  std::vector<TriggerPairs::Change> pendingChanges;
  uint64_t nextTriggerRank = 1;
  // The trigger pass's stamps for ColliderEntry::mark and its lists, kept so
  // a frame allocates nothing.
  uint64_t lastMark = 0;
  std::vector<ColliderEntry*> scratchNear, scratchNow, scratchGone;
  std::vector<const btDbvtNode*> walkStack;

  // Records that trigger t now does (or no longer does) touch e.
  void noteTouching(ColliderEntry& t, ColliderEntry& e, bool touching, std::vector<TriggerPairs::Change>& changes);

  // The collider stops being a trigger or leaves the world: every link it
  // holds as a trigger ends (into `changes` when given).
  void releaseTouching(ColliderEntry& t, std::vector<TriggerPairs::Change>* changes) {
    std::vector<ColliderEntry*> held = std::move(t.touching);
    t.touching.clear();
    for (ColliderEntry* e : held) {
      std::erase(e->inTriggers, &t);
      if (changes) changes->push_back({t.collider, e->collider, t.object, e->object, false, t.triggerRank});
    }
  }
  int simulated = 0;

  btTransform nodePose(const Node& n) const { return btTransform(bt(n.rotation()), bt(n.position())); }

  btTransform colliderPose(const ColliderEntry& e, const Node& n) const {
    Quat r = n.rotation();
    Vec3 offset = r.rotate(scale(e.scale, e.collider->center));
    return btTransform(bt(r), bt(n.position() + offset));
  }

  bool objectSimulated(const SceneObject* o) const {
    auto it = objects.find(o);
    return it != objects.end() && it->second.body && it->second.body->body;
  }

  void noteMoved(ColliderEntry& e) {
    if (e.moved) return;
    e.moved = true;
    movedColliders.push_back(&e);
  }

  // A NaN from a script's arithmetic must not reach Bullet's trees, which it
  // would corrupt; such a collider stays out (or where it was) until its node
  // has a usable placement again.
  bool placementUsable(ColliderEntry& e, const Node& n) {
    Quat q = n.rotation();
    if (finite(n.position()) && finite(e.scale) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
        std::isfinite(q.w))
      return true;
    if (!e.warnedPlacement) {
      e.warnedPlacement = true;
      world.log().warningf("Physics: {} has a position, rotation or scale that is not a number; its collider is left out{}",
                           e.object->path(), e.object->whereInFile());
    }
    return false;
  }

  // Some room round a solid's box, so a collider that moves a little keeps
  // its leaf in the solids tree as it keeps its broadphase leaf.
  static constexpr btScalar kSolidSlack = 0.1f;

  void dropSolid(ColliderEntry& e) {
    if (!e.solidLeaf) return;
    solids.remove(e.solidLeaf);
    e.solidLeaf = nullptr;
  }

  // Brings the collider's leaf in the solids tree in line with its
  // broadphase leaf, which it must hold.
  void followSolid(ColliderEntry& e) {
    auto* proxy = static_cast<btDbvtProxy*>(e.co->getBroadphaseHandle());
    if (!e.inWorld || e.trigger || !proxy) {
      dropSolid(e);
      return;
    }
    const btDbvtVolume& bullets = proxy->leaf->volume;
    if (e.solidLeaf && e.solidLeaf->volume.Contain(bullets)) return;
    btDbvtVolume room = bullets;
    room.Expand(btVector3(kSolidSlack, kSolidSlack, kSolidSlack));
    if (e.solidLeaf) solids.update(e.solidLeaf, room);
    else e.solidLeaf = solids.insert(room, &e);
  }

  void placeCollider(ColliderEntry& e) {
    if (!e.inWorld) return;
    if (!placementUsable(e, e.object->node())) return;
    e.co->setWorldTransform(colliderPose(e, e.object->node()));
    bullet->updateSingleAabb(e.co.get());
    followSolid(e);
    noteMoved(e);
  }

  // (Re)builds the shape and puts the collider in the right group.
  void insertCollider(ColliderEntry& e, Physics& self) {
    if (e.inWorld) {
      bullet->removeCollisionObject(e.co.get());
      e.inWorld = false;
      dropSolid(e);
    }
    const Node& n = e.object->node();
    e.scale = n.lossyScale();
    e.trigger = e.collider->isTrigger;
    if (!placementUsable(e, n)) return;
    e.shape = e.collider->makeShape(self, e.scale);
    if (!e.shape) return;
    e.co->setCollisionShape(e.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.co->setCollisionFlags(flags);
    int mask = 0;
    if (e.trigger) e.group = kGroupTrigger;
    else if (objectSimulated(e.object)) e.group = kGroupQueryOnly;
    else {
      e.group = kGroupStatic;
      mask = kGroupBody;
    }
    e.co->setWorldTransform(colliderPose(e, n));
    bullet->addCollisionObject(e.co.get(), e.group, mask);
    e.inWorld = true;
    followSolid(e);
    noteMoved(e);
  }

  void regroupColliders(const SceneObject* o, Physics& self) {
    auto it = objects.find(o);
    if (it == objects.end()) return;
    for (ColliderEntry* e : it->second.colliders) insertCollider(*e, self);
  }

  // The body's compound: every solid collider of its object except meshes
  // (Bullet has no moving triangle soups).
  void buildBodyShape(BodyEntry& b) {
    b.scale = b.object->node().lossyScale();
    b.shape = std::make_unique<btCompoundShape>();
    b.children.clear();
    auto it = objects.find(b.object);
    if (it == objects.end()) return;
    for (ColliderEntry* e : it->second.colliders) {
      if (e->trigger || dynamic_cast<MeshCollider*>(e->collider)) continue;
      auto child = e->collider->makeShape(*owner, b.scale);
      if (!child) continue;
      btTransform local(btQuaternion::getIdentity(), bt(scale(b.scale, e->collider->center)));
      b.shape->addChildShape(local, child.get());
      b.children.push_back(std::move(child));
    }
  }

  void removeSimulation(BodyEntry& b) {
    if (!b.body) return;
    bullet->removeRigidBody(b.body.get());
    b.body.reset();
    --simulated;
  }

  // Puts the body into the simulation when it should be there, keeping the
  // velocity it has; regroups its object's colliders when that changes.
  void rebuildBody(BodyEntry& b) {
    bool wasSimulated = b.body != nullptr;
    Vec3 keep = wasSimulated ? kv(b.body->getLinearVelocity()) : b.rb->linearVelocity;
    Vec3 keepSpin = wasSimulated ? kv(b.body->getAngularVelocity()) : Vec3{};
    removeSimulation(b);
    bool simulate = !b.rb->isKinematic;
    if (simulate) {
      buildBodyShape(b);
      float mass = b.rb->mass > 0 && std::isfinite(b.rb->mass) ? b.rb->mass : 1.0f;
      btVector3 inertia(0, 0, 0);
      if (b.shape->getNumChildShapes() > 0) b.shape->calculateLocalInertia(mass, inertia);
      else inertia = btVector3(1, 1, 1) * mass;
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
      info.m_startWorldTransform = nodePose(b.object->node());
      b.body = std::make_unique<btRigidBody>(info);
      b.body->setUserPointer(&b);
      b.body->setUserIndex(kTagBody);
      if (!b.rb->useGravity) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      if (b.rb->freezeRotation) b.body->setAngularFactor(0);
      // A body without solid colliders still falls, but touches nothing.
      int mask = b.shape->getNumChildShapes() > 0 ? (kGroupStatic | kGroupBody) : 0;
      bullet->addRigidBody(b.body.get(), kGroupBody, mask);
      if (!b.rb->useGravity) b.body->setGravity(btVector3(0, 0, 0));
      b.body->setLinearVelocity(bt(keep));
      b.body->setAngularVelocity(bt(keepSpin));
      b.body->activate(true);
      ++simulated;
    }
    if (simulate != wasSimulated) regroupColliders(b.object, *owner);
  }

  // The node moved or was rescaled: follow it.
  void pushObject(const SceneObject* o, ObjectEntry& oe) {
    const Node& n = o->node();
    Vec3 s = n.lossyScale();
    for (ColliderEntry* e : oe.colliders) {
      if (!(e->scale == s) || !e->inWorld) insertCollider(*e, *owner);
      else placeCollider(*e);
    }
    // Right after a step the node was just set from the body: nothing to push back.
    if (BodyEntry* b = oe.body; b && b->body && !writingBack && finite(n.position()) && finite(s)) {
      if (!(b->scale == s)) {
        rebuildBody(*b);
      } else {
        // A script placed the body: a teleport, the velocity carries on.
        b->body->setWorldTransform(nodePose(n));
        b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
        bullet->updateSingleAabb(b->body.get());
        b->body->activate(true);
      }
    }
  }

  void sync() {
    auto moved = world.takeMovedObjects();
    for (auto& h : moved) {
      SceneObject* o = h.get();
      if (!o) continue;
      auto it = objects.find(o);
      // Objects without colliders keep their dirty flag, so further moves are
      // not even reported until something of theirs joins the physics world.
      if (it == objects.end()) continue;
      o->node().clearTransformDirty();
      pushObject(o, it->second);
    }
  }

  void writeBackBodies() {
    for (auto& [rb, b] : bodies) {
      if (!b->body || !b->body->isActive()) continue;
      const btTransform& t = b->body->getWorldTransform();
      Node& n = b->object->node();
      n.setPosition(kv(t.getOrigin()));
      if (!b->rb->freezeRotation) n.setRotation(kq(t.getRotation()));
      b->rb->linearVelocity = kv(b->body->getLinearVelocity());
    }
  }

  Physics* owner = nullptr;
  bool writingBack = false;
};

}  // namespace kelto
