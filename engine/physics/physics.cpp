/*
 * Keeps Bullet in step with the world's collider and rigid body components. Each registered
 * component gets a heap entry, found through a map keyed by its address, and a per-object record
 * links an object's colliders with its body. That link decides grouping: solid colliders collide
 * as static shapes until their object has a simulated body, whose compound shape then collides for
 * them. Adding, removing or refreshing a collider therefore rebuilds a simulated body. Once a
 * frame, changed placements go to Bullet, bodies are stepped and written back to their nodes, and
 * the trigger pass follows.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_impl.h"

namespace kelto {

// ---------------------------------------------------------------- service

Physics::Physics(World& world) : impl_(std::make_unique<Impl>(world)) {
  // Building shapes and regrouping colliders go through this pointer, so it must be set before the
  // first component is added.
  impl_->owner = this;
  impl_->bullet->setGravity(bt(gravity_));
  impl_->hookId = world.addPhaseHook(FramePhase::Physics, [this] { update(); });
}

Physics::~Physics() {
  impl_->world.removePhaseHook(impl_->hookId);
  // Components can outlive the service, so their back pointers are cleared while the entries that
  // lead to them still exist.
  for (auto& [c, e] : impl_->colliders) e->collider->physics_ = nullptr;
  for (auto& [b, e] : impl_->bodies) e->rb->physics_ = nullptr;
}

Physics& Physics::of(World& world) {
  if (Physics* p = world.service<Physics>()) return *p;
  return world.setService(std::make_unique<Physics>(world));
}

void Physics::setGravity(Vec3 g) {
  gravity_ = g;
  impl_->bullet->setGravity(bt(g));
  // Bodies copy the world's gravity when they join; tell the ones already in.
  for (auto& [rb, b] : impl_->bodies)
    if (b->body && rb->useGravity) b->body->setGravity(bt(g));
}

size_t Physics::colliderCount() const { return impl_->colliders.size(); }
size_t Physics::triggerPairCount() const { return impl_->pairs.size(); }

void Physics::syncTransforms() { impl_->sync(); }

// ---------------------------------------------------------------- colliders

void Physics::addCollider(Collider& c) {
  Impl& m = *impl_;
  if (m.colliders.count(&c)) return;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  e->object = &c.object();
  e->co = std::make_unique<btCollisionObject>();
  // The raw pointer stays good when the map rehashes, because the map owns the entry through a
  // unique_ptr and only that pointer moves.
  e->co->setUserPointer(e.get());
  e->co->setUserIndex(kTagCollider);
  ColliderEntry& ref = *e;
  m.colliders.emplace(&c, std::move(e));
  c.physics_ = this;
  ObjectEntry& oe = m.objects[&c.object()];
  oe.colliders.push_back(&ref);
  // Whatever moved before now is read here; later moves get reported.
  c.object().node().clearTransformDirty();
  m.insertCollider(ref, *this);
  if (!ref.shape && dynamic_cast<MeshCollider*>(&c))
    m.world.log().warningf("MeshCollider on {} has no mesh; it collides with nothing{}", c.object().path(),
                           c.object().whereInFile());
  // insertCollider has just copied isTrigger into the entry, so this test must come after it.
  if (ref.trigger) {
    ref.triggerRank = m.nextTriggerRank++;
    m.triggers.push_back(&ref);
  }
  // The body's compound is built from the object's collider list, so a new solid takes part in
  // collisions only after a rebuild.
  if (oe.body && oe.body->body) m.rebuildBody(*oe.body);
}

void Physics::removeCollider(Collider& c, bool notify) {
  Impl& m = *impl_;
  auto it = m.colliders.find(&c);
  if (it == m.colliders.end()) return;
  // Ownership moves to this local so the entry outlives its removal from the map: the raw pointers
  // to it in Bullet, the solids tree and the lists below must all go before it is freed on return.
  std::unique_ptr<ColliderEntry> e = std::move(it->second);
  m.colliders.erase(it);
  c.physics_ = nullptr;
  if (e->inWorld) m.bullet->removeCollisionObject(e->co.get());
  m.dropSolid(*e);
  std::erase(m.triggers, e.get());
  std::erase(m.movedColliders, e.get());
  // Its links go with it (the pairs drop them below, with their notices).
  m.releaseTouching(*e, nullptr);
  for (ColliderEntry* t : e->inTriggers) std::erase(t->touching, e.get());
  e->inTriggers.clear();
  // Queued changes hold plain collider pointers, which would dangle by the next trigger pass.
  std::erase_if(m.pendingChanges, [&c](const TriggerPairs::Change& x) { return x.trigger == &c || x.other == &c; });
  auto oit = m.objects.find(e->object);
  if (oit != m.objects.end()) {
    std::erase(oit->second.colliders, e.get());
    if (oit->second.body && oit->second.body->body) m.rebuildBody(*oit->second.body);
    // The object's record goes only when it has neither colliders nor a body left.
    if (oit->second.colliders.empty() && !oit->second.body) m.objects.erase(oit);
  }
  // Leaving a trigger by vanishing is still leaving it: tell the scripts now,
  // while both objects exist (a destroyed one is about to be freed).
  auto notices = m.pairs.dropCollider(&c);
  if (notify) deliverTriggerNotices(m.world, m.pairs, notices);
}

void Physics::refreshCollider(Collider& c) {
  Impl& m = *impl_;
  auto it = m.colliders.find(&c);
  if (it == m.colliders.end()) return;
  ColliderEntry& e = *it->second;
  // Read before insertCollider, which overwrites the flag with the component's current setting.
  bool wasTrigger = e.trigger;
  m.insertCollider(e, *this);
  if (wasTrigger != e.trigger) {
    if (e.trigger) {
      e.triggerRank = m.nextTriggerRank++;
      m.triggers.push_back(&e);
    } else {
      std::erase(m.triggers, &e);
      m.releaseTouching(e, &m.pendingChanges);
    }
  }
  auto oit = m.objects.find(e.object);
  if (oit != m.objects.end() && oit->second.body && oit->second.body->body) m.rebuildBody(*oit->second.body);
}

// Needs a non-null mesh. Bullet reads the indices and vertices in place, so the cache shares
// ownership of the mesh, which also keeps its address, the cache key, from being reused. The
// mesh's arrays must not be resized while it is cached.
std::unique_ptr<btCollisionShape> Physics::meshShape(const std::shared_ptr<TriangleMesh>& mesh, Vec3 s) {
  Impl& m = *impl_;
  auto it = m.meshes.find(mesh.get());
  if (it == m.meshes.end()) {
    MeshShapeCache cache;
    cache.mesh = mesh;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->triangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    cache.data = std::make_unique<btTriangleIndexVertexArray>();
    cache.data->addIndexedMesh(part, PHY_INTEGER);
    cache.shape = std::make_unique<btBvhTriangleMeshShape>(cache.data.get(), true, true);
    // Moving the cache into the map leaves the vertex array and tree where they are on the heap,
    // so the tree's pointer to its data still holds.
    it = m.meshes.emplace(mesh.get(), std::move(cache)).first;
  }
  // The tree is shared; each collider gets a thin scaled view of it.
  return std::make_unique<btScaledBvhTriangleMeshShape>(it->second.shape.get(), bt(s));
}

// ---------------------------------------------------------------- bodies

void Physics::addBody(RigidBody& rb) {
  Impl& m = *impl_;
  if (m.bodies.count(&rb)) return;
  // The count comes first because indexing the map would create a record for an object that has
  // none.
  if (m.objects.count(&rb.object()) && m.objects[&rb.object()].body) {
    m.world.log().warningf("{} has more than one RigidBody; only the first moves it{}", rb.object().path(),
                           rb.object().whereInFile());
    return;
  }
  auto b = std::make_unique<BodyEntry>();
  b->rb = &rb;
  b->object = &rb.object();
  BodyEntry& ref = *b;
  m.bodies.emplace(&rb, std::move(b));
  rb.physics_ = this;
  rb.object().node().clearTransformDirty();
  // Must precede rebuildBody, which regroups the object's colliders by looking up its body through
  // this record.
  m.objects[&rb.object()].body = &ref;
  m.rebuildBody(ref);
}

void Physics::removeBody(RigidBody& rb) {
  Impl& m = *impl_;
  auto it = m.bodies.find(&rb);
  if (it == m.bodies.end()) return;
  std::unique_ptr<BodyEntry> b = std::move(it->second);
  m.bodies.erase(it);
  rb.physics_ = nullptr;
  bool wasSimulated = b->body != nullptr;
  // Saved on the component so that a body added again later starts with this velocity; spin is not
  // saved.
  if (wasSimulated) rb.linearVelocity = kv(b->body->getLinearVelocity());
  m.removeSimulation(*b);
  auto oit = m.objects.find(b->object);
  if (oit != m.objects.end()) {
    oit->second.body = nullptr;
    // With the simulated body gone, the remaining solids return to the static group, where other
    // bodies can hit them again.
    if (wasSimulated) m.regroupColliders(b->object, *this);
    if (oit->second.colliders.empty()) m.objects.erase(oit);
  }
}

void Physics::refreshBody(RigidBody& rb) {
  Impl& m = *impl_;
  auto it = m.bodies.find(&rb);
  if (it == m.bodies.end()) return;
  // A kinematic body has no velocity of its own; switching back starts it at rest.
  if (rb.isKinematic) {
    rb.linearVelocity = {};
    if (it->second->body) {
      it->second->body->setLinearVelocity(btVector3(0, 0, 0));
      it->second->body->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  m.rebuildBody(*it->second);
}

Vec3 Physics::bodyVelocity(const RigidBody& rb) const {
  auto it = impl_->bodies.find(&rb);
  if (it == impl_->bodies.end() || !it->second->body) return rb.linearVelocity;
  return kv(it->second->body->getLinearVelocity());
}

void Physics::setBodyVelocity(RigidBody& rb, Vec3 v) {
  auto it = impl_->bodies.find(&rb);
  // Without a simulated body the call changes nothing, not even the component's own
  // linearVelocity.
  if (it == impl_->bodies.end() || !it->second->body) return;
  it->second->body->setLinearVelocity(bt(v));
  // A zero velocity does not wake a sleeping body.
  if (v.sqrLength() > 0) it->second->body->activate(true);
}

// ---------------------------------------------------------------- the frame

void Physics::update() {
  Impl& m = *impl_;
  m.sync();
  float dt = m.world.clock().deltaTime();
  if (dt > 0 && m.simulated > 0) {
    // Exactly the frame's game delta, so motion stops with the clock, cut into
    // steps of at most a 60th of a second so a long frame does not tunnel.
    int steps = std::clamp(static_cast<int>(std::ceil(dt * 60.0f - 1e-3f)), 1, 8);
    // A frame of 0.02 s gives ceil(1.199) = 2 steps of 0.01 s; the small subtraction keeps
    // rounding from turning an exact 60th into two. The count stops at 8, so 0.2 s runs as 8 steps
    // of 0.025 s. Passing 0 substeps makes Bullet advance by exactly the time given.
    for (int i = 0; i < steps; ++i) m.bullet->stepSimulation(dt / static_cast<float>(steps), 0);
    m.writeBackBodies();
    // This second sync carries the colliders along with the nodes just written, before triggers
    // are measured; the flag stops it from treating those writes as teleports of the bodies.
    m.writingBack = true;
    m.sync();
    m.writingBack = false;
  }
  // Runs even with the clock stopped or no bodies, since scripts can still move colliders.
  updateTriggers();
}

}  // namespace kelto
