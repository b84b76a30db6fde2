// An actor that walks: each frame it moves by a planar direction and speed,
// drops the part of the motion that a close wall blocks, and can steer itself
// along the navigation mesh toward a point (auto-navigation).
#pragma once

#include <optional>

#include "actors/kelto_object.h"
#include "engine/core/event_hook.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_path.h"

namespace kelto {

class KeltoEntity : public KeltoObject {
 public:
  // Distance at which walls stop a component of the motion.
  static constexpr float kWallRayLength = 0.5f;
  // Height above the entity's position (its feet, on the ground plane) at
  // which the wall rays run. Along the ground itself a ray grazes the bottom
  // face of everything that stands on it, and whether a grazing ray hits is
  // down to rounding: one wall stopped the player, another let it through.
  // Below the player's own collider radius, so the ray starts inside its body.
  static constexpr float kWallRayHeight = 0.25f;
  // How far from a point the navigation mesh is searched.
  static constexpr float kVerifyRadius = 5.0f;

  // What a step reads, together.
  float movementSpeed = 0;
  Vec2 movementDirection;
  bool debugLogging = false;
  Handle<NavMeshAgent> pathFinder;
  NavPath autoNavPath;
  EventHook onActivateHook;  // "onActivate" in scene files

  void MoveToPosition(Node* warpPoint);
  void AutoNavigation(Vec3 targetPosition);
  bool VerifyAutonavDestination(Vec3 verifyPosition, Vec3& result);
  bool VerifyAutonavDestination(Vec3 verifyPosition);
  // The mesh point the verification would find, without its messages; for
  // callers that ask the same question twice in one step.
  std::optional<Vec3> nearestMeshPoint(Vec3 verifyPosition) const;
  // Whether the entity has left the level: no navigation mesh near it and no
  // floor under it. Without a baked mesh nothing can be told, and it is false.
  bool outsideWalkableArea() const;
  static constexpr float kOffMeshRadius = 1.0f;
  static constexpr float kFloorProbeDepth = 3.0f;

  void onActivate() override;
  void onUpdate() override;

 private:
  bool offMeshWarned_ = false;
};

}  // namespace kelto
