// Small levels for actor tests: a game manager, an attached Input, boxes of
// floor and wall (solid for rays, baked into the navigation mesh), and
// entities, players and pursuers built the way a scene file would build them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/kelto_entity.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_game_pad_inputs.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "presentation/kelto_sprite_sequence.h"
#include "tests/support/game_fixture.h"

namespace kelto::test {

// Entities steer by their node's right and up axes; levels turn them so that
// up lies along world z (the ground plane's "y").
inline Quat groundFacing() { return Quat::fromEuler({90, 0, 0}); }

class ActorLevel {
 public:
  ActorLevel() {
    input = &world().setService(std::make_unique<Input>());
    input->setAxes(defaultAxes());
    input->attach(world());
    manager = &f.startManager();
  }

  World& world() { return f.world(); }
  TestWorld& tw() { return f.tw(); }
  LogCapture& log() { return f.tw().log(); }
  void step(int frames = 1, float dt = 1.0f / 60.0f) { f.tw().step(frames, dt); }

  // A solid box: a wall for rays and, unless `walkable`, an obstacle of the bake.
  SceneObject& box(const std::string& name, Vec3 center, Vec3 size, bool walkable, int layer = 0) {
    SceneObject& o = solid(name, center, size, layer);
    auto* src = o.add<NavMeshSource>();
    src->size = size;
    src->obstacle = !walkable;
    return o;
  }
  // A box that stops rays but is no part of the navigation bake.
  SceneObject& solid(const std::string& name, Vec3 center, Vec3 size, int layer = 0) {
    SceneObject& o = world().createObject(name);
    o.setLayer(layer);
    o.node().setPosition(center);
    auto* c = o.add<BoxCollider>();
    c->size = size;
    c->refreshShape();
    return o;
  }
  // A floor whose walkable top is at y = 0. Its collider sits a hair lower, so
  // that actors standing on the mesh cast their wall rays above it, not along it.
  SceneObject& floor(const std::string& name, Vec3 center, Vec2 sizeXZ) {
    SceneObject& o = box(name, {center.x, -0.05f, center.z}, {sizeXZ.x, 0.1f, sizeXZ.y}, true);
    auto* c = o.get<BoxCollider>();
    c->center = {0, -0.02f, 0};
    c->refreshShape();
    return o;
  }
  SceneObject& wall(const std::string& name, Vec3 center, Vec3 size, int layer = 0) {
    return box(name, center, size, false, layer);
  }
  void bake() {
    NavBakeResult r = bakeFromWorld(world());
    ASSERT_TRUE(r.ok) << r.error;
    nav = world().service<Navigation>();
  }

  KeltoEntity& entity(const std::string& name, Vec3 pos, Node* parent = nullptr, bool withAgent = true) {
    SceneObject& o = world().createObject(name, parent);
    o.node().setPosition(pos);
    o.node().setRotation(groundFacing());
    auto* e = o.add<KeltoEntity>();
    if (withAgent) e->pathFinder = o.add<NavMeshAgent>();
    return *e;
  }

  struct PlayerParts {
    KeltoEntityPlayer* player = nullptr;
    KeltoEntity* entity = nullptr;
  };
  PlayerParts player(Vec3 pos) {
    KeltoEntity& e = entity("Player", pos);
    auto* p = e.object().add<KeltoEntityPlayer>();
    p->entityTarget = &e;
    return {p, &e};
  }

  struct PursuerParts {
    KeltoPursuerBehavior* pursuer = nullptr;
    KeltoEntity* entity = nullptr;
    SceneObject* hit = nullptr;
    SceneObject *walk = nullptr, *run = nullptr, *stunned = nullptr;
    Node* patrol = nullptr;
    int spotted = 0, lost = 0;
    SpriteRenderer* sprite() const { return pursuer->sprite.get(); }
  };
  // A pursuer standing under a "Home" node, with a patrol container holding `points`.
  // Hook counts go to the returned parts, so keep them in a stable place.
  std::unique_ptr<PursuerParts> pursuer(const std::string& name, Vec3 pos, std::vector<Vec3> points,
                                        Vec2 speeds = {2, 4}) {
    auto parts = std::make_unique<PursuerParts>();
    SceneObject& home = world().createObject(name + " Home");
    home.node().setPosition(pos);
    SceneObject& patrol = world().createObject(name + " Patrol");
    for (size_t i = 0; i < points.size(); ++i)
      world().createObject(name + " P" + std::to_string(i), &patrol.node()).node().setPosition(points[i]);
    KeltoEntity& e = entity(name, pos, &home.node());
    SceneObject& o = e.object();
    parts->hit = &world().createObject(name + " Hit", &o.node());
    auto seq = [&](const char* n) {
      SceneObject& s = world().createObject(name + " " + n, &o.node());
      s.add<KeltoSpriteSequence>();
      return &s;
    };
    parts->walk = seq("Walk");
    parts->run = seq("Run");
    parts->stunned = seq("Stunned");
    auto* p = o.add<KeltoPursuerBehavior>();
    p->user = &e;
    p->hitTrigger = parts->hit;
    p->sprite = o.add<SpriteRenderer>();
    p->animWalk = parts->walk->get<KeltoSpriteSequence>();
    p->animRun = parts->run->get<KeltoSpriteSequence>();
    p->animStunned = parts->stunned->get<KeltoSpriteSequence>();
    p->patrolPathContainer = &patrol.node();
    p->movementSpeeds = speeds;
    p->sightMask = LayerSet::only(kSightLayer);
    // As a scene builds it: fields first, then the activation that shows the walk.
    o.setActive(false);
    o.setActive(true);
    PursuerParts* raw = parts.get();
    p->onSpotted.addListener([raw] { ++raw->spotted; });
    p->onLoseTarget.addListener([raw] { ++raw->lost; });
    parts->pursuer = p;
    parts->entity = &e;
    parts->patrol = &patrol.node();
    return parts;
  }

  // Walls on this layer block the pursuers' sight.
  static constexpr int kSightLayer = 8;

  GameFixture f;
  Input* input = nullptr;
  KeltoGameManager* manager = nullptr;
  Navigation* nav = nullptr;
};

inline float planarDistance(Vec3 a, Vec3 b) { return Vec2{a.x - b.x, a.z - b.z}.length(); }

}  // namespace kelto::test
