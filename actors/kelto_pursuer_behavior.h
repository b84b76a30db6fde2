// An enemy that walks its patrol path, spots the player in a view cone that
// walls block, chases the last known position on the navigation mesh, gives up
// there, and shows walking, running and stunned sequences.
#pragma once

#include <random>

#include "actors/kelto_enemy_behavior_base.h"
#include "engine/core/layer_set.h"

namespace kelto {

class KeltoSpriteSequence;
class SpriteRenderer;
class DebugDraw;

class KeltoPursuerBehavior : public KeltoEnemyBehaviorBase {
 public:
  // What every step reads, together (see the base's fields).
  Vec2 movementSpeeds;
  float viewDistance = 5;
  float fieldOfView = 45;
  LayerSet sightMask;
  int32_t patrolNode = 0;
  Vec3 viaPoint;
  Handle<Node> patrolPathContainer;
  Handle<SpriteRenderer> sprite;
  Handle<KeltoSpriteSequence> animStunned;

 private:
  // What the latest sight test found.
  struct Sight {
    bool seen = false;
    Vec3 playerOnMesh;
  };
  Sight sight_;
  bool emptyPatrolWarned_ = false;
  KeptSwitch stunnedSwitch_;
  // The stunned sequence on or off, skipped while it is known to be so.
  void showStunned(bool on);

 public:
  // Read on a change of state, or never.
  Handle<KeltoSpriteSequence> animIdle, animWalk, animRun;
  float enemyAvoidance = 4;
  Handle<Node> avoidancePoint;
  Rgba debugColor{0, 0, 0, 0};

  void onActivate() override;
  void frameStep() override;
  // Stands beside the base operation: a call through the base reaches the base version.
  void goAggro(bool doAggro);
  bool canSeePlayer();
  void alertEnemies(float range);
  // What this step's sight test found, for displays that must not test again
  // (a test updates targetPoint).
  bool sawPlayer() const { return sight_.seen; }

 private:
  // sightStillValid: nothing ran since this step's sight test.
  void chase(bool sightStillValid);
  // False when there is no patrol point to aim at.
  bool patrol();
  // Target point, path and view cone, while the debug view is on.
  void drawDebug(DebugDraw& dd);
  std::minstd_rand debugRandom_;
};

}  // namespace kelto
