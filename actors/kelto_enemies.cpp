/*
 * Runs the enemies' per-frame logic: a stun countdown that arms or disarms the hit trigger, and on
 * top of it a pursuer that patrols until it sees the player and then gives chase. Each pursuer
 * step runs the shared step first, then tests sight, then lets the chase or the patrol choose
 * viaPoint, and last sets the entity's speed and has it navigate there. targetPoint outlives the
 * frame and remembers where to go once sight is lost, while viaPoint is set afresh from it. Active
 * enemies also share one static list, through which one of them can alert others nearby.
 */
#include "actors/kelto_entity_player.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"
#include "engine/render/debug_draw.h"
#include "engine/render/sprite_renderer.h"
#include "game/kelto_game_manager.h"
#include "presentation/kelto_sprite_sequence.h"

namespace kelto {

std::optional<std::vector<KeltoEnemyBehaviorBase*>> KeltoEnemyBehaviorBase::enemiesInPlay;
KELTO_STATIC_RESET({ KeltoEnemyBehaviorBase::enemiesInPlay.reset(); });

namespace {

// A zero vector stands for "no mesh point", since VerifyAutonavDestination writes zero when it
// finds none. The limit is on the squared length, so a real point within 0.00001 units of the
// world origin is treated as missing too.
bool countsAsZero(Vec3 p) { return p.sqrLength() < 1e-10f; }

void showSequence(const Handle<KeltoSpriteSequence>& s, bool on) {
  if (KeltoSpriteSequence* seq = s.get()) seq->object().setActive(on);
}

}  // namespace

// ---------------------------------------------------------------- base

void KeltoEnemyBehaviorBase::onActivate() {
  if (!enemiesInPlay) enemiesInPlay.emplace();
  enemiesInPlay->push_back(this);
}

// The list holds raw pointers, so an enemy has to leave it here. The list itself may be absent
// after a static reset, hence the test.
void KeltoEnemyBehaviorBase::onDeactivate() {
  if (enemiesInPlay) std::erase(*enemiesInPlay, this);
}

void KeltoEnemyBehaviorBase::frameStep() {
  if (!KeltoGameManager::isGoing()) return;
  World& w = world();
  if (bossEnemy)
    stunTime = 0;
  else if (stunTime > 0)
    stunTime -= w.clock().deltaTime();
  // The last countdown step can overshoot: 0.01 s left and a frame of 0.02 s give -0.01, which
  // must count as not stunned.
  const bool armed = stunTime <= 0;
  if (hitSwitch_.holds(hitTrigger.rawUnchecked(), armed, w.switchStamp())) return;
  if (SceneObject* h = hitTrigger.get()) h->setActive(armed);
  // The stamp is read again after setActive, because that call may itself advance the switch
  // count; noting the earlier value would make holds() fail on the next frame.
  hitSwitch_.note(hitTrigger.rawUnchecked(), armed, w.switchStamp());
}

// Puts the entity back at its parent node's position; without a parent MoveToPosition does
// nothing. The flag is cleared directly, so onLoseTarget is not invoked.
void KeltoEnemyBehaviorBase::reset() {
  if (KeltoEntity* e = user.get()) e->MoveToPosition(e->node().parent());
  aggro = false;
}

// Not virtual: a call through a base pointer runs this version, which leaves the pursuer's
// sequences alone. The hook fires on every call, even if the flag already had that value.
void KeltoEnemyBehaviorBase::goAggro(bool doAggro) {
  aggro = doAggro;
  if (doAggro)
    onSpotted.invoke();
  else
    onLoseTarget.invoke();
}

// Stuns add up: 3 s on top of 2 s left makes 5 s. A boss loses the sum again in its next
// frameStep.
void KeltoEnemyBehaviorBase::stun(float timeToBeStunned) { stunTime += timeToBeStunned; }

// ---------------------------------------------------------------- pursuer

void KeltoPursuerBehavior::onActivate() {
  // Joining the list comes first, so the enemy is already in it when goAggro invokes onLoseTarget.
  KeltoEnemyBehaviorBase::onActivate();
  goAggro(false);
}

void KeltoPursuerBehavior::goAggro(bool doAggro) {
  aggro = doAggro;
  if (doAggro) {
    onSpotted.invoke();
    showSequence(animRun, true);
    showSequence(animWalk, false);
  } else {
    onLoseTarget.invoke();
    showSequence(animWalk, true);
    showSequence(animRun, false);
  }
}

// Besides answering, it records the result in sight_ for chase() and moves targetPoint to the
// player's mesh point. sight_ is cleared first so that an early return cannot leave an older
// sighting behind.
bool KeltoPursuerBehavior::canSeePlayer() {
  sight_ = {};
  KeltoEntityPlayer* player = KeltoEntityPlayer::singleton.get();
  KeltoEntity* self = user.get();
  if (!player || !self) return false;
  if (player->isInvisible) return false;
  Vec3 from = node().position();
  Vec3 to = player->node().position();
  // Cheapest first: none of these tests changes anything, so their order
  // cannot change the answer, and the line cast (by far the dearest, and
  // dearer the more bodies stand in the room) is only made for a player who
  // is in the cone and in range.
  Vec3 facing{self->movementDirection.x, 0, self->movementDirection.y};
  Vec3 toPlayer = (to - from).normalized();
  // fieldOfView is measured to either side of the facing, so 45 gives a cone 90 degrees wide; a
  // player exactly on the edge is not seen.
  if (angleBetween(facing, toPlayer) >= fieldOfView) return false;
  if ((to - from).sqrLength() >= viewDistance * viewDistance) return false;
  if (Physics::of(world()).linecast(from, to, sightMask)) return false;
  // The mesh test and the verification ask the same question of the same
  // point: one query answers both.
  std::optional<Vec3> onMesh = self->nearestMeshPoint(to);
  if (!onMesh) return false;
  if (self->debugLogging) world().log().warning(self->object().name() + "  Verification successful!");
  if (!countsAsZero(*onMesh)) targetPoint = *onMesh;
  sight_.seen = true;
  sight_.playerOnMesh = *onMesh;
  return true;
}

// Needs a non-null user, which frameStep has checked. When the player is out of sight, viaPoint
// keeps the targetPoint copied by frameStep, so the enemy runs to the last known place.
void KeltoPursuerBehavior::chase(bool sightStillValid) {
  KeltoEntity& self = *user.get();
  if (sightStillValid && !self.debugLogging) {
    // Nothing has run since this step's sight test: the player, this enemy
    // and the walls are where they were, so its answer still holds (and its
    // update of targetPoint would write the same point again).
    if (sight_.seen && !countsAsZero(sight_.playerOnMesh)) viaPoint = sight_.playerOnMesh;
  } else {
    KeltoEntityPlayer* player = KeltoEntityPlayer::singleton.get();
    Vec3 r;
    if (player) self.VerifyAutonavDestination(player->node().position(), r);
    if (canSeePlayer() && !countsAsZero(r)) viaPoint = r;
  }
  // With a running speed of 5 and a frame of 0.02 s the chase ends within 25 * 0.02 = 0.5 units of
  // viaPoint, though one step covers only 0.1. This applies to reaching the player as well as to
  // reaching the last known place.
  float d = distance(self.node().position(), viaPoint);
  float run = movementSpeeds.y;
  // The square of the running speed: chases end a little early at high speed.
  if (d < run * run * world().clock().deltaTime()) goAggro(false);
}

// Returns false only when there is no point to walk to, which tells frameStep to stop the entity.
bool KeltoPursuerBehavior::patrol() {
  KeltoEntity& self = *user.get();
  Node* container = patrolPathContainer.get();
  int32_t count = container ? static_cast<int32_t>(container->childCount()) : 0;
  if (count == 0) {
    // Nothing to walk to: stand guard rather than wander.
    if (!emptyPatrolWarned_) {
      world().log().warning(object().name() + " has no patrol points and stands guard" + object().whereInFile());
      emptyPatrolWarned_ = true;
    }
    return false;
  }
  // Cleared so that a container which is emptied again later gets a new warning.
  emptyPatrolWarned_ = false;
  // The container may have changed since the index was last wrapped.
  patrolNode = ((patrolNode % count) + count) % count;
  Vec3 r;
  self.VerifyAutonavDestination(container->child(static_cast<size_t>(patrolNode))->position(), r);
  if (!countsAsZero(r)) {
    viaPoint = r;
    targetPoint = r;
  }
  float d = distance(self.node().position(), viaPoint);
  // The entity's speed, still the one from before this step, doubles as the arrival radius: at
  // speed 2 the index moves on within 2 units. Just after a stun the speed is 0, so the index
  // cannot advance on that frame.
  if (d < self.movementSpeed) ++patrolNode;
  patrolNode %= count;
  return true;
}

void KeltoPursuerBehavior::showStunned(bool on) {
  const uint64_t now = world().switchStamp();
  if (stunnedSwitch_.holds(animStunned.rawUnchecked(), on, now)) return;
  showSequence(animStunned, on);
  stunnedSwitch_.note(animStunned.rawUnchecked(), on, world().switchStamp());
}

void KeltoPursuerBehavior::frameStep() {
  if (!KeltoGameManager::isGoing()) return;
  // Runs before the user test, so the stun countdown and the hit trigger are kept up even for an
  // enemy without an entity.
  KeltoEnemyBehaviorBase::frameStep();
  KeltoEntity* self = user.get();
  if (!self) return;
  if (stunTime > 0) {
    showStunned(true);
    self->movementSpeed = 0;
    // Clearing the flag directly invokes no hook. A player still in view when the stun ends is
    // therefore spotted anew, and onSpotted fires again.
    aggro = false;
    return;
  }
  showStunned(false);
  viaPoint = targetPoint;
  bool chasing;
  // Hooks bound to onSpotted may move anything; after them the sight test is asked again.
  bool sightStillValid = true;
  if (canSeePlayer()) {
    if (!aggro) {
      goAggro(true);
      sightStillValid = false;
    }
    chasing = true;
  } else {
    // Out of sight, a chase already under way goes on until chase() ends it near the target.
    chasing = aggro;
  }
  if (chasing) {
    chase(sightStillValid);
  } else if (!patrol()) {
    self->movementSpeed = 0;
    return;
  }
  // aggro is read again here because chase() may just have cleared it; the enemy then walks for
  // the rest of this step.
  self->movementSpeed = aggro ? movementSpeeds.y : movementSpeeds.x;
  self->AutoNavigation(viaPoint);
  if (SpriteRenderer* s = sprite.get()) {
    // Read after AutoNavigation, which sets the direction. At exactly 0 the sprite keeps the side
    // it last faced.
    float dx = self->movementDirection.x;
    if (dx > 0)
      s->flipX = false;
    else if (dx < 0)
      s->flipX = true;
  }
  if (DebugDraw* dd = world().service<DebugDraw>(); dd && dd->enabled()) drawDebug(*dd);
}

void KeltoPursuerBehavior::drawDebug(DebugDraw& dd) {
  KeltoEntity& self = *user.get();
  // The radius wobbles so that a target point that stays put still reads as alive.
  std::uniform_real_distribution<float> wobble(0.9f, 1.1f);
  dd.wireSphere(targetPoint, wobble(debugRandom_), debugColor);
  const std::vector<Vec3>& corners = self.autoNavPath.corners;
  if (corners.size() >= 2) dd.polyline(corners, debugColor);
  Vec3 facing{self.movementDirection.x, 0, self.movementDirection.y};
  Rgba cone = aggro ? Rgba{1, 0.2f, 0.1f, 1} : Rgba{1, 0.9f, 0.2f, 1};
  // An arc needs a direction to centre on, so an enemy with no heading gets a full circle of the
  // same radius.
  if (facing.sqrLength() > 0)
    dd.wireArc(node().position(), facing, fieldOfView * 2, viewDistance, cone);
  else
    dd.wireCircle(node().position(), Vec3::up(), viewDistance, cone);
}

// Sends enemies within range, the edge included, toward this one's position. An active caller is
// in the list at distance 0, so it alerts itself too.
void KeltoPursuerBehavior::alertEnemies(float range) {
  if (!enemiesInPlay) return;
  Vec3 here = node().position();
  // A hook invoked below may activate an enemy and grow the list, which would invalidate
  // iterators; an index with the size read on each pass does not depend on them.
  for (size_t i = 0; i < enemiesInPlay->size(); ++i) {
    KeltoEnemyBehaviorBase* e = (*enemiesInPlay)[i];
    if ((e->node().position() - here).sqrLength() <= range * range) {
      // Set before the hook runs. With aggro on, an alerted pursuer that is not stunned heads for
      // this point in its next step even if it cannot see the player.
      e->targetPoint = here;
      e->aggro = true;
      e->onSpotted.invoke();
    }
  }
}

KELTO_COMPONENT(KeltoEnemyBehaviorBase, Script) {
  t.field("user", &KeltoEnemyBehaviorBase::user, "the entity this enemy moves (usually its own object's KeltoEntity)");
  t.field("aggro", &KeltoEnemyBehaviorBase::aggro, "whether it is chasing now; set by spotting the player and cleared when it loses it or is stunned");
  t.field("targetPoint", &KeltoEnemyBehaviorBase::targetPoint, "the point it is heading for (the last place the player was seen, or the current patrol point); set as it plays");
  t.field("onSpotted", &KeltoEnemyBehaviorBase::onSpotted, "called when it starts a chase");
  t.field("onLoseTarget", &KeltoEnemyBehaviorBase::onLoseTarget, "called when it gives up a chase (and once as it comes to life)");
  t.field("onFrenzy", &KeltoEnemyBehaviorBase::onFrenzy, "called by KeltoLevelManager.frenzyAllEnemies");
  t.field("stunTime", &KeltoEnemyBehaviorBase::stunTime, "seconds it stays stunned: it stands still and its hit trigger is off; KeltoLevelManager.stunAllEnemies adds to it");
  t.field("revealIndicator", &KeltoEnemyBehaviorBase::revealIndicator, "an object KeltoLevelManager.revealAllEnemies switches on and off (a marker that shows where the enemy is)");
  t.field("hitTrigger", &KeltoEnemyBehaviorBase::hitTrigger, "the trigger object that catches the player; switched off while the enemy is stunned");
  t.field("bossEnemy", &KeltoEnemyBehaviorBase::bossEnemy, "never stunned: its stun time is cleared every frame");
  t.op("reset", &KeltoEnemyBehaviorBase::reset);
  t.op("goAggro", &KeltoEnemyBehaviorBase::goAggro);
  t.op("stun", &KeltoEnemyBehaviorBase::stun);
}

KELTO_COMPONENT(KeltoPursuerBehavior, KeltoEnemyBehaviorBase) {
  t.field("movementSpeeds", &KeltoPursuerBehavior::movementSpeeds, "walking speed on patrol (x) and running speed in a chase (y)");
  t.field("viewDistance", &KeltoPursuerBehavior::viewDistance, "how far it sees the player, in units");
  t.field("fieldOfView", &KeltoPursuerBehavior::fieldOfView, "half the angle of its view cone, in degrees either side of where it walks");
  t.field("enemyAvoidance", &KeltoPursuerBehavior::enemyAvoidance, "kept from older scenes; nothing reads it");
  t.field("avoidancePoint", &KeltoPursuerBehavior::avoidancePoint, "kept from older scenes; nothing reads it");
  t.field("sightMask", &KeltoPursuerBehavior::sightMask, "the layers that block its line of sight (walls); never the player's own layer");
  t.field("patrolPathContainer", &KeltoPursuerBehavior::patrolPathContainer, "the node whose children are the patrol points, walked in order and round again");
  t.field("patrolNode", &KeltoPursuerBehavior::patrolNode, "the index of the patrol point it walks to next (a start other than the first point)");
  t.field("debugColor", &KeltoPursuerBehavior::debugColor, "the colour of its target point and path in the debug view");
  t.field("viaPoint", &KeltoPursuerBehavior::viaPoint, "the point it steers to this frame; set as it plays");
  t.field("sprite", &KeltoPursuerBehavior::sprite, "the sprite renderer turned to face the way it walks");
  t.field("animIdle", &KeltoPursuerBehavior::animIdle, "kept for scenes that set it; the pursuer shows only its walk, run and stunned sequences");
  t.field("animWalk", &KeltoPursuerBehavior::animWalk, "the sequence shown while it patrols");
  t.field("animRun", &KeltoPursuerBehavior::animRun, "the sequence shown while it chases");
  t.field("animStunned", &KeltoPursuerBehavior::animStunned, "the sequence shown while it is stunned");
  // Registered for the pursuer as well, because the base's pointer would call the base version,
  // which does not switch the walk and run sequences.
  t.op("goAggro", &KeltoPursuerBehavior::goAggro);
  t.op("alertEnemies", &KeltoPursuerBehavior::alertEnemies);
}

}  // namespace kelto
