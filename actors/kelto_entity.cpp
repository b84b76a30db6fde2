#include "actors/kelto_entity.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"
#include "engine/scene/clone.h"
#include "game/kelto_game_manager.h"

namespace kelto {
namespace {

// The found path goes into the entity's own list, which keeps its room from
// frame to frame: no allocation once it has grown, and the list freed is the
// one just found, still in the cache, not last frame's.
void keepPath(NavPath& kept, NavPath&& found) {
  kept.status = found.status;
  kept.corners.assign(found.corners.begin(), found.corners.end());
}

}  // namespace

void KeltoObject::instantiate(Node* newObject) {
  if (!newObject) return;
  cloneObject(world(), newObject->object(), node().position(), node().rotation());
}

void KeltoObject::delete_(float time) { object().destroy(time); }

void KeltoEntity::onActivate() { onActivateHook.invoke(); }

void KeltoEntity::onUpdate() {
  if (!KeltoGameManager::isGoing()) return;
  movementDirection = movementDirection.normalized();
  float dt = world().clock().deltaTime();
  float stepX = movementDirection.x * movementSpeed * dt;
  float stepZ = movementDirection.y * movementSpeed * dt;
  Node& n = node();
  Vec3 pos = n.position();
  Vec3 eye = pos + Vec3{0, kWallRayHeight, 0};
  // Walking diagonally at a box's corner, each axis ray passes beside the box
  // while the step itself goes into it; once inside, rays no longer see the
  // box and the entity walks through. The step's own direction is tested too,
  // and the smaller component gives way, so the entity slides off the corner.
  // The three rays go out as one fan (a zero step casts nothing), so they walk
  // past the bodies crowded round the entity once, not three times.
  if (stepX != 0.0f || stepZ != 0.0f) {
    const Vec3 rays[3] = {n.right() * stepX, n.up() * stepZ,
                          stepX != 0.0f && stepZ != 0.0f ? n.right() * stepX + n.up() * stepZ : Vec3{}};
    float reach[3] = {kWallRayLength, kWallRayLength, kWallRayLength};
    Physics::of(world()).raycastFan(eye, rays, kWallRayLength, LayerSet::defaultRaycast(), reach);
    bool blockedX = reach[0] < kWallRayLength, blockedZ = reach[1] < kWallRayLength;
    bool blockedStep = reach[2] < kWallRayLength;
    if (blockedX) stepX = 0;
    if (blockedZ) stepZ = 0;
    if (stepX != 0.0f && stepZ != 0.0f && blockedStep) (std::abs(stepX) >= std::abs(stepZ) ? stepZ : stepX) = 0;
  }
  if (stepX != 0.0f || stepZ != 0.0f) n.setPosition({pos.x + stepX, pos.y, pos.z + stepZ});
  if (RigidBody* rb = m_rb.get()) rb->setVelocity({});
}

void KeltoEntity::MoveToPosition(Node* warpPoint) {
  if (!warpPoint) return;
  RigidBody* rb = m_rb.get();
  if (rb) rb->setKinematic(true);
  node().setPosition(warpPoint->position());
  if (rb) rb->setKinematic(false);
}

std::optional<Vec3> KeltoEntity::nearestMeshPoint(Vec3 verifyPosition) const {
  auto* nav = world().service<Navigation>();
  return nav ? nav->samplePosition(verifyPosition, kVerifyRadius) : std::nullopt;
}

bool KeltoEntity::outsideWalkableArea() const {
  auto* nav = world().service<Navigation>();
  if (!nav || !nav->hasMesh()) return false;
  Vec3 pos = node().position();
  if (nav->samplePosition(pos, kOffMeshRadius)) return false;
  // Its own body is not a floor: the probe skips the entity's own layer.
  LayerSet floors{LayerSet::defaultRaycast().bits & ~LayerSet::only(object().layer()).bits};
  Vec3 from = pos + Vec3{0, kWallRayHeight, 0};
  return !Physics::of(world()).raycast(from, {0, -1, 0}, kWallRayHeight + kFloorProbeDepth, floors);
}

bool KeltoEntity::VerifyAutonavDestination(Vec3 verifyPosition, Vec3& result) {
  result = Vec3::zero();
  std::optional<Vec3> hit = nearestMeshPoint(verifyPosition);
  if (!hit) {
    if (debugLogging) world().log().error(object().name() + "  Verification failed!");
    return false;
  }
  result = *hit;
  if (debugLogging) world().log().warning(object().name() + "  Verification successful!");
  return true;
}

bool KeltoEntity::VerifyAutonavDestination(Vec3 verifyPosition) { return nearestMeshPoint(verifyPosition).has_value(); }

void KeltoEntity::AutoNavigation(Vec3 targetPosition) {
  if (!KeltoGameManager::isGoing()) return;
  NavMeshAgent* agent = pathFinder.get();
  if (!agent) {
    world().log().error(object().name() + " needs a designated navigation agent for auto-navigation" + object().whereInFile());
    return;
  }
  agent->setEnabled(false);
  auto* nav = world().service<Navigation>();
  Vec3 pos = node().position();
  if (nav)
    keepPath(autoNavPath, nav->calculatePath(pos, targetPosition));
  else
    autoNavPath.clear();
  if (debugLogging) world().log().info(object().name() + "  generates path to " + positionText(targetPosition));
  if (!autoNavPath.complete()) {
    if (autoNavPath.corners.size() < 2) return;
    const Vec3 end = autoNavPath.corners.back();
    keepPath(autoNavPath, nav->calculatePath(pos, end));
  }
  Vec3 waypoint;
  if (autoNavPath.corners.size() >= 2) {
    waypoint = autoNavPath.corners[1];
    offMeshWarned_ = false;
  } else {
    // Off the path's start: put the entity back on the mesh when it is close.
    // Far from the mesh it stands still rather than jumping to the world origin.
    Vec3 onMesh;
    if (VerifyAutonavDestination(pos, onMesh)) {
      node().setPosition(onMesh);
      offMeshWarned_ = false;
    } else {
      if (!offMeshWarned_) {
        world().log().warning(object().name() + " is off the navigation mesh and stands still" + object().whereInFile());
        offMeshWarned_ = true;
      }
      movementDirection = {};
    }
    // The heading trace is written on this branch too: the trace reads the same
    // whichever way the entity got its direction.
    if (debugLogging) world().log().info(object().name() + "  is heading to " + positionText(targetPosition));
    return;
  }
  // Nothing has moved the entity since `pos` was read.
  Vec3 heading = (waypoint - pos).normalized();
  if (debugLogging) world().log().info(object().name() + "  is heading to " + positionText(targetPosition));
  movementDirection = {heading.x, heading.z};
}

KELTO_COMPONENT(KeltoObject, Script) {
  t.field("m_rb", &KeltoObject::m_rb, "a rigid body whose velocity is cleared every step (the entity moves its node itself) and which is made kinematic while the entity is put in place");
  t.field("m_animation", &KeltoObject::m_animation, "any animation component of the object, for scripts that look for it; nothing here plays it");
  t.op("instantiate", &KeltoObject::instantiate);
  t.op("delete", &KeltoObject::delete_);
}

KELTO_COMPONENT(KeltoEntity, KeltoObject) {
  t.field("movementSpeed", &KeltoEntity::movementSpeed, "units per second it walks this frame; the player controller or an enemy sets it");
  t.field("movementDirection", &KeltoEntity::movementDirection, "the direction on the ground it walks (x right, y away from the camera); set by whoever steers it");
  t.field("pathFinder", &KeltoEntity::pathFinder, "the NavMeshAgent used for paths on the navigation mesh; enemies need one");
  t.field("onActivate", &KeltoEntity::onActivateHook, "called each time the entity comes to life");
  t.field("debugLogging", &KeltoEntity::debugLogging, "writes each path, heading and mesh test to the log");
  t.op("MoveToPosition", &KeltoEntity::MoveToPosition);
}

}  // namespace kelto
