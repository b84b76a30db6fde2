// The world's physics service over Bullet: colliders, trigger volumes and
// rigid bodies, and ray, line and sphere queries against a LayerSet.
//
// Trigger notices: two objects are a pair while a trigger collider of one
// overlaps any collider of the other (solid against solid never pairs). Each
// pair gets one enter when it starts and one exit when it ends, both objects'
// scripts hearing them, however many of their colliders touch. Overlaps are
// measured in the physics phase, so a warp in or out counts at the next frame
// and out-and-back within one frame does not count. A collider that leaves the
// world (disabled, deactivated, destroyed) ends its pairs at that moment, while
// both objects still exist; an object that went inactive hears nothing, the
// other one hears the exit.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/layer_set.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/wire_shape.h"

class btCollisionShape;

namespace kelto {

class Collider;
class RigidBody;
struct TriangleMesh;

struct RayHit {
  Vec3 point;
  Vec3 normal;      // facing back along the query
  float distance = 0;  // from the origin to the point (sphere casts: how far the centre travelled)
  // Valid until the end of the frame; hold a Handle to keep them longer.
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
};

// Whether a query sees trigger volumes: as the Physics setting says, or forced.
enum class QueryTriggers { UseSetting, Ignore, Collide };

class Physics : public Service {
 public:
  // Queries clamp longer (and unlimited) distances to this, far beyond any level.
  static constexpr float kMaxQueryDistance = 100000.0f;
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The world's physics; installed, with its frame hook, on first use. Use
  // this rather than setService, so every collider meets the same instance.
  static Physics& of(World& world);

  // Rays and sweeps pass through trigger volumes unless this is set (or a
  // query asks otherwise): a trigger is an area, not a wall.
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }
  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);

  // The nearest collider along the ray, or none. A zero direction, a
  // non-positive distance or a non-finite input finds nothing. Colliders that
  // contain the origin are not hit (an actor's rays ignore its own body).
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                                LayerSet mask = LayerSet::defaultRaycast(),
                                QueryTriggers triggers = QueryTriggers::UseSetting);
  // The nearest collider on the segment; nothing when the points coincide.
  std::optional<RayHit> linecast(Vec3 from, Vec3 to, LayerSet mask = LayerSet::defaultRaycast(),
                                 QueryTriggers triggers = QueryTriggers::UseSetting);
  // Many rays from one origin, all as long and with the same mask, as a view
  // cone casts them: distances[i] becomes how far directions[i] reaches before
  // the nearest collider (maxDistance when nothing is in the way), exactly as
  // raycast would find it. The colliders near the origin are gathered once for
  // the lot, so the rays do not each walk past every body in the area.
  // Returns false, leaving distances alone, when the origin, the distance or
  // the sizes cannot make a query; a zero direction reaches maxDistance.
  bool raycastFan(Vec3 origin, std::span<const Vec3> directions, float maxDistance, LayerSet mask,
                  std::span<float> distances, QueryTriggers triggers = QueryTriggers::UseSetting);
  // The first collider a sphere moving from `origin` touches. Colliders that
  // already overlap the sphere at the start are not reported.
  std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = kUnlimited,
                                   LayerSet mask = LayerSet::defaultRaycast(),
                                   QueryTriggers triggers = QueryTriggers::UseSetting);

  // Every collider in the world as the overlay draws it (triggers included).
  std::vector<WireShape> wireShapes() const;

  // Pushes the placements scripts changed since the last look to Bullet.
  // Queries call it first, so they always see the current scene.
  void syncTransforms();
  // The frame's physics work: sync, step rigid bodies by the game delta, then
  // trigger enter and exit notices. Runs in FramePhase::Physics.
  void update();

  size_t colliderCount() const;
  // Pairs of objects currently inside each other with at least one trigger.
  size_t triggerPairCount() const;

  // For the components.
  void addCollider(Collider& c);
  // notify: deliver trigger exits for the pairs it leaves (not while the World shuts down).
  void removeCollider(Collider& c, bool notify = true);
  void refreshCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void refreshBody(RigidBody& b);
  Vec3 bodyVelocity(const RigidBody& b) const;
  void setBodyVelocity(RigidBody& b, Vec3 v);
  // One shared bounding-volume tree per mesh; scaled copies reuse it.
  std::unique_ptr<btCollisionShape> meshShape(const std::shared_ptr<TriangleMesh>& mesh, Vec3 scale);

 private:
  void updateTriggers();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool queriesHitTriggers_ = false;
  Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace kelto
