// `kelto check` for pursuers: whether the hit trigger can ever meet the
// player as the scene builds both, whether the pursuer can see the player at
// all, and whether its patrol points are places it can walk to.
//
// The hit trigger and the player's collider are compared as they stand on
// one floor, relative to each actor's feet (its node's position):
// - the trigger's layer mask must take the player's layer;
// - their heights must overlap;
// - an entity's wall rays (KeltoEntity::kWallRayLength long, cast at
//   kWallRayHeight) stop the pursuer that far from a solid player collider
//   they meet, so the trigger must reach beyond them;
// - two bodies that physics moves and that collide push each other, and the
//   pursuer shoves the player along instead of catching it.
#include <fmt/format.h>

#include "actors/kelto_entity.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_pursuer_behavior.h"
#include "actors/kelto_relays.h"
#include "engine/nav/nav_check.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_bounds.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/check_rules.h"
#include "engine/scene/layer_table.h"

namespace kelto {
namespace {

// Heights relative to an actor's feet, and the horizontal reach from its centre.
struct Extent {
  float low = 0, high = 0, reach = 0;
  bool any = false;
  void add(const Bounds& b, Vec3 feet) {
    float lo = b.min.y - feet.y, hi = b.max.y - feet.y;
    float r = std::min({b.max.x - feet.x, feet.x - b.min.x, b.max.z - feet.z, feet.z - b.min.z});
    if (!any) {
      low = lo, high = hi, reach = r, any = true;
    } else {
      low = std::min(low, lo), high = std::max(high, hi), reach = std::max(reach, r);
    }
  }
  bool overlaps(const Extent& o) const { return any && o.any && low < o.high && o.low < high; }
};

void collectColliders(SceneObject& o, CheckContext& ctx, std::vector<Collider*>& out) {
  if (!ctx.activeInFile(o)) return;
  for (auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled()) out.push_back(col);
  for (Node* ch : o.node().children()) collectColliders(ch->object(), ctx, out);
}

// The object the player's entity moves: its colliders are what pursuers meet.
SceneObject* playerBody(CheckContext& ctx) {
  for (KeltoEntityPlayer* p : ctx.all<KeltoEntityPlayer>())
    if (ctx.activeInFile(p->object())) return p->entityTarget ? &p->entityTarget->object() : &p->object();
  return nullptr;
}

std::string span(const Extent& e) { return fmt::format("{:.2f} to {:.2f}", e.low, e.high); }

// The field that sets a collider's size, for the line of a problem with it.
const char* sizeField(const Collider& c) { return dynamic_cast<const BoxCollider*>(&c) ? "size" : "radius"; }

bool simulated(SceneObject& o) {
  auto* rb = o.get<RigidBody>();
  return rb && rb->enabled() && !rb->isKinematic;
}

void checkHitTrigger(CheckContext& ctx, KeltoPursuerBehavior& p, KeltoEntity* user) {
  SceneObject* hit = p.hitTrigger.get();
  if (!hit) {
    ctx.report(p, "KeltoPursuerBehavior.hitTrigger is not set: this pursuer never catches the player");
    return;
  }
  std::vector<Collider*> volumes;
  for (Collider* c : hit->getAll<Collider>())
    if (c->isTrigger && c->enabled()) volumes.push_back(c);
  if (volumes.empty()) {
    ctx.report(p, "hitTrigger",
               "the hit trigger '" + hit->path() + "' has no trigger collider (isTrigger: true): the pursuer never catches the player");
    return;
  }
  auto* relay = hit->get<KeltoTriggerEvent>();
  if (!relay) {
    ctx.report(p, "hitTrigger", "the hit trigger '" + hit->path() + "' has no KeltoTriggerEvent: catching the player calls nothing");
    return;
  }
  SceneObject* player = playerBody(ctx);
  if (!player || !user) return;
  std::vector<Collider*> body;
  collectColliders(*player, ctx, body);
  const LayerTable& layers = ctx.layers();
  if (body.empty()) {
    ctx.report(*player, "the player '" + player->path() + "' has no collider, so no trigger ever notices it");
    return;
  }
  LayerSet playerLayers;
  for (Collider* c : body) playerLayers = playerLayers.with(c->object().layer());
  if ((relay->layerMask.bits & playerLayers.bits) == 0) {
    ctx.report(*relay, "layerMask",
               "the hit trigger listens for " + layers.describe(relay->layerMask) + " and the player's colliders are on " +
                   layers.describe(playerLayers) + ": the pursuer never catches the player");
    return;
  }

  Vec3 pursuerFeet = user->node().position(), playerFeet = player->node().position();
  Extent trigger, target, solid;
  for (Collider* c : volumes)
    if (auto b = worldBounds(*c)) trigger.add(*b, pursuerFeet);
  bool rayStopper = false;
  for (Collider* c : body) {
    auto b = worldBounds(*c);
    if (!b) continue;
    target.add(*b, playerFeet);
    if (c->isTrigger) continue;
    solid.add(*b, playerFeet);
    Extent one;
    one.add(*b, playerFeet);
    if (c->object().layer() != kIgnoreRaycastLayer && one.low <= KeltoEntity::kWallRayHeight &&
        one.high >= KeltoEntity::kWallRayHeight)
      rayStopper = true;
  }
  if (!trigger.overlaps(target)) {
    const Collider& v = *volumes.front();
    ctx.report(v, ctx.spotOf(v, "center") ? "center" : sizeField(v),
               "the hit trigger spans " + span(trigger) + " above the pursuer's feet and the player's colliders " +
                   span(target) + " above the player's: on one floor they never touch");
    return;
  }
  if (rayStopper && trigger.reach <= KeltoEntity::kWallRayLength) {
    ctx.report(*volumes.front(), sizeField(*volumes.front()),
               fmt::format("the hit trigger reaches {:.2f} from the pursuer's centre, and its wall rays ({:.1f} long, "
                           "{:.2f} above its feet) stop it that far from the player's solid collider: they never touch. "
                           "Make the trigger reach past {:.1f}, or keep the player's solid collider off the rays "
                           "(above {:.2f}, or on IgnoreRaycast)",
                           trigger.reach, KeltoEntity::kWallRayLength, KeltoEntity::kWallRayHeight,
                           KeltoEntity::kWallRayLength, KeltoEntity::kWallRayHeight));
    return;
  }
  // Solid against solid, with physics moving at least one of them.
  std::vector<Collider*> own;
  collectColliders(user->object(), ctx, own);
  Extent pursuerSolid;
  for (Collider* c : own)
    if (!c->isTrigger)
      if (auto b = worldBounds(*c)) pursuerSolid.add(*b, pursuerFeet);
  if (pursuerSolid.overlaps(solid) && (simulated(user->object()) || simulated(*player)))
    if (auto* rb = user->object().get<RigidBody>(); rb || player->get<RigidBody>())
      ctx.report(rb ? static_cast<Component&>(*rb) : static_cast<Component&>(*own.front()),
                 "the pursuer's solid collider and the player's meet, and physics moves their bodies: the pursuer "
                 "shoves the player along (into walls) instead of catching it. Give the pursuer no solid collider "
                 "(its hit trigger is enough), or the player none at that height");
}

void checkSight(CheckContext& ctx, KeltoPursuerBehavior& p) {
  SceneObject* player = playerBody(ctx);
  if (!player) return;
  std::vector<Collider*> body;
  collectColliders(*player, ctx, body);
  LayerSet solidLayers;
  for (Collider* c : body)
    if (!c->isTrigger) solidLayers = solidLayers.with(c->object().layer());
  LayerSet blocking{p.sightMask.bits & solidLayers.bits};
  if (blocking == LayerSet::none()) return;
  ctx.report(p, "sightMask",
             "KeltoPursuerBehavior.sightMask " + ctx.layers().describe(p.sightMask) + " takes the player's own layer " +
                 ctx.layers().describe(blocking) +
                 ": the line of sight stops at the player's collider, and the pursuer sees it only now and then "
                 "(spotted, lost, spotted). Sight masks hold what hides the player: Walls");
}

void checkPatrol(CheckContext& ctx, KeltoPursuerBehavior& p, KeltoEntity* user) {
  Node* container = p.patrolPathContainer.get();
  if (!user || !container || container->childCount() == 0) return;
  const Navigation* nav = checkNavigation(ctx);
  if (!nav) return;
  const std::string& who = p.object().path();
  Vec3 start = user->node().position();
  auto from = nav->samplePosition(start, KeltoEntity::kVerifyRadius);
  if (!from) {
    ctx.report(user->object(), "pursuer '" + who + "' starts off the navigation mesh (" + distanceToMesh(*nav, start) +
                                   "): it cannot walk anywhere");
    return;
  }
  for (Node* point : container->children()) {
    SceneObject& o = point->object();
    Vec3 at = point->position();
    auto onMesh = nav->samplePosition(at, KeltoEntity::kVerifyRadius);
    if (!onMesh) {
      ctx.report(o, "patrol point '" + o.path() + "' of pursuer '" + who + "' is off the navigation mesh (" +
                        distanceToMesh(*nav, at) + "): the pursuer cannot aim at it and stands where it is");
      continue;
    }
    NavPath path = nav->calculatePath(*from, *onMesh);
    if (!path.complete())
      ctx.report(o, "patrol point '" + o.path() + "' cannot be reached from where pursuer '" + who +
                        "' starts: it walks as close as it can and stays there");
  }
}

KELTO_CHECK_COMPONENT(KeltoPursuerBehavior, ctx, pursuer) {
  KeltoEntity* user = pursuer.user.get();
  if (!user) ctx.report(pursuer, "KeltoPursuerBehavior.user is not set: the pursuer has no entity to move");
  checkHitTrigger(ctx, pursuer, user);
  checkSight(ctx, pursuer);
  checkPatrol(ctx, pursuer, user);
}

}  // namespace
}  // namespace kelto
