// What one pursuer costs per frame on the test level's geometry, with 10, 100
// and 1,000 pursuers, beside the bare Bullet and Detour calls its step makes
// (the sight line cast, the nearest-point checks, one or two paths).
//   pursuer_bench --benchmark_counters_tabular=true
//
// Each benchmark iteration is one frame: every pursuer's step is timed on its
// own (the behaviours are switched off in the World so that only these calls
// run them), then the same pursuer's bare library calls, then the World steps
// the entities' movement and physics. Counters, per pursuer and frame:
//   step_mean_ns, step_p99_ns   the pursuer's step
//   bare_mean_ns, bare_p99_ns   its library calls alone
//   step_over_bare              ratio of the means
//   bare_line_mean_ns           the sight line cast's share of the bare calls
//   frame_per_pursuer_ns        the World's own step (movement, physics, and
//                               handing the moved bodies to Bullet) / N
//   chasing                     share of pursuers chasing in the measured frames
//   spots                       share of steps that started a chase
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "actors/kelto_entity.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "game/kelto_game_manager.h"
#include "presentation/kelto_sprite_sequence.h"

namespace {

using namespace kelto;
using Clock = std::chrono::steady_clock;

constexpr int kWallLayer = 8;
constexpr float kDt = 1.0f / 60.0f;

double nsSince(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

struct Level {
  std::unique_ptr<World> world;
  Physics* physics = nullptr;
  Navigation* nav = nullptr;
  KeltoEntityPlayer* player = nullptr;
  std::vector<KeltoPursuerBehavior*> pursuers;
};

void box(World& w, const char* name, Vec3 pos, Vec3 size, bool obstacle, int layer, Vec3 colliderOffset = {}) {
  SceneObject& o = w.createObject(name);
  o.setLayer(layer);
  o.node().setPosition(pos);
  auto* c = o.add<BoxCollider>();
  c->size = size;
  c->center = colliderOffset;
  c->refreshShape();
  auto* s = o.add<NavMeshSource>();
  s->size = size;
  s->obstacle = obstacle;
}

// The test level's room: floor 24 x 16, four walls and the screen wall.
void buildRoom(World& w) {
  box(w, "Floor", {0, -0.1f, 0}, {24, 0.2f, 16}, false, 0, {0, -0.05f, 0});
  box(w, "WallNorth", {0, 0.9f, 8.25f}, {25, 2.2f, 0.5f}, true, kWallLayer);
  box(w, "WallSouth", {0, 0.15f, -8.25f}, {25, 0.7f, 0.5f}, true, kWallLayer);
  box(w, "WallWest", {-12.25f, 0.9f, 0}, {0.5f, 2.2f, 17}, true, kWallLayer);
  box(w, "WallEast", {12.25f, 0.9f, 0}, {0.5f, 2.2f, 17}, true, kWallLayer);
  box(w, "Screen", {4, 0.9f, 2}, {0.5f, 2.2f, 9}, true, kWallLayer);
}

Quat groundFacing() { return Quat::fromEuler({90, 0, 0}); }

// Built as the test level's pursuer prefab is: body, agent, entity, three
// sequences, a hit-trigger object, and a patrol of four points of its own.
KeltoPursuerBehavior& addPursuer(World& w, int i, Vec3 pos, std::mt19937& rng) {
  std::uniform_real_distribution<float> ux(-11, 11), uz(-7.5f, 7.5f);
  SceneObject& home = w.createObject("Home");
  home.node().setPosition(pos);
  SceneObject& patrol = w.createObject("Patrol");
  for (int k = 0; k < 4; ++k) w.createObject("P", &patrol.node()).node().setPosition({ux(rng), 0, uz(rng)});
  SceneObject& o = w.createObject("Pursuer " + std::to_string(i), &home.node(), false);
  o.setLayer(10);
  o.node().setLocalPosition({});
  o.node().setRotation(groundFacing());
  auto* rb = o.add<RigidBody>();
  rb->useGravity = false;
  rb->freezeRotation = true;
  auto* sphere = o.add<SphereCollider>();
  sphere->center = {0, 0, -0.6f};
  sphere->radius = 0.3f;
  auto* agent = o.add<NavMeshAgent>();
  auto* e = o.add<KeltoEntity>();
  e->m_rb = rb;
  e->pathFinder = agent;
  auto* p = o.add<KeltoPursuerBehavior>();
  p->user = e;
  p->sprite = w.createObject("Body", &o.node()).add<SpriteRenderer>();
  p->animWalk = w.createObject("Walk", &o.node()).add<KeltoSpriteSequence>();
  p->animRun = w.createObject("Run", &o.node()).add<KeltoSpriteSequence>();
  p->animStunned = w.createObject("Stunned", &o.node()).add<KeltoSpriteSequence>();
  p->hitTrigger = &w.createObject("Hit", &o.node());
  p->patrolPathContainer = &patrol.node();
  p->movementSpeeds = {2, 3.5f};
  p->viewDistance = 6;
  p->sightMask = LayerSet::only(kWallLayer);
  w.bringToLife(o);
  return *p;
}

std::unique_ptr<Level> makeLevel(int count) {
  auto l = std::make_unique<Level>();
  l->world = std::make_unique<World>();
  World& w = *l->world;
  w.log().setStderr(false);
  SceneObject& gm = w.createObject("GameManager", nullptr, false);
  gm.add<KeltoGameManager>()->autoLoadData = false;
  w.bringToLife(gm);
  buildRoom(w);
  NavBakeResult r = bakeFromWorld(w);
  if (!r.ok) return nullptr;
  l->nav = w.service<Navigation>();
  l->physics = &Physics::of(w);

  SceneObject& po = w.createObject("Player");
  po.setLayer(9);
  po.node().setPosition({-8, 0, -5});
  po.node().setRotation(groundFacing());
  auto* pe = po.add<KeltoEntity>();
  l->player = po.add<KeltoEntityPlayer>();
  l->player->entityTarget = pe;

  std::mt19937 rng(11);
  std::uniform_real_distribution<float> ux(-11, 11), uz(-7.5f, 7.5f);
  for (int i = 0; i < count; ++i) {
    Vec3 at{ux(rng), 0, uz(rng)};
    if (auto onMesh = l->nav->samplePosition(at, 5)) at = *onMesh;
    l->pursuers.push_back(&addPursuer(w, i, at, rng));
  }
  w.step(kDt);  // start calls: the player records itself
  for (auto* p : l->pursuers) p->setEnabled(false);
  return l;
}

// The library calls one pursuer step makes, for its current state: the sight
// line when the player is in the cone and in range, then the mesh check of the
// player when the line is clear, the patrol point's check while not chasing,
// and the path (twice when the first one is partial). `lineNs` gets the line
// cast's share.
void bareCalls(Level& l, KeltoPursuerBehavior& p, double& lineNs) {
  KeltoEntity& e = *p.user.get();
  Vec3 from = p.node().position();
  Vec3 to = l.player->node().position();
  Vec3 facing{e.movementDirection.x, 0, e.movementDirection.y};
  bool seesSoFar = angleBetween(facing, (to - from).normalized()) < p.fieldOfView &&
                   (to - from).sqrLength() < p.viewDistance * p.viewDistance;
  if (seesSoFar) {
    auto t0 = Clock::now();
    seesSoFar = !l.physics->linecast(from, to, p.sightMask).has_value();
    lineNs += nsSince(t0);
    if (seesSoFar) benchmark::DoNotOptimize(l.nav->samplePosition(to, KeltoEntity::kVerifyRadius));
  }
  if (!p.aggro && !seesSoFar) {
    Node* c = p.patrolPathContainer.get();
    Node* point = c->child(static_cast<size_t>(p.patrolNode) % c->childCount());
    benchmark::DoNotOptimize(l.nav->samplePosition(point->position(), KeltoEntity::kVerifyRadius));
  }
  Vec3 pos = e.node().position();
  NavPath path = l.nav->calculatePath(pos, p.viaPoint);
  if (!path.complete() && path.corners.size() >= 2) path = l.nav->calculatePath(pos, path.corners.back());
  benchmark::DoNotOptimize(path);
}

double percentile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  size_t k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

void BM_PursuerStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto level = makeLevel(n);
  if (!level) {
    state.SkipWithError("navigation bake failed");
    return;
  }
  Level& l = *level;
  // Let the patrols and chases settle into their usual mix first.
  for (int f = 0; f < 120; ++f) {
    for (auto* p : l.pursuers) p->frameStep();
    l.world->step(kDt);
  }
  std::vector<double> step, bare;
  double frameNs = 0;
  long chasing = 0, samples = 0, spots = 0;
  unsigned frame = 0;
  double lineNs = 0;
  for (auto _ : state) {
    // The World's physics hands the bodies' new poses back to Bullet at the
    // next query; that is the cost of moving N bodies, so it is counted with
    // the frame, not charged to whichever pursuer happens to query first.
    auto ts = Clock::now();
    l.physics->syncTransforms();
    frameNs += nsSince(ts);
    // Whichever runs second finds Bullet's and Detour's data warm in the
    // cache; taking turns keeps that from favouring either side.
    bool bareFirst = (frame++ & 1) != 0;
    for (auto* p : l.pursuers) {
      bool wasChasing = p->aggro;
      if (bareFirst) {
        auto t1 = Clock::now();
        bareCalls(l, *p, lineNs);
        bare.push_back(nsSince(t1));
      }
      auto t0 = Clock::now();
      p->frameStep();
      step.push_back(nsSince(t0));
      if (!bareFirst) {
        auto t1 = Clock::now();
        bareCalls(l, *p, lineNs);
        bare.push_back(nsSince(t1));
      }
      chasing += p->aggro ? 1 : 0;
      spots += !wasChasing && p->aggro ? 1 : 0;
      ++samples;
    }
    auto t2 = Clock::now();
    l.world->step(kDt);
    frameNs += nsSince(t2);
  }
  double stepMean = 0, bareMean = 0;
  for (double v : step) stepMean += v;
  for (double v : bare) bareMean += v;
  stepMean /= static_cast<double>(step.size());
  bareMean /= static_cast<double>(bare.size());
  state.counters["step_mean_ns"] = stepMean;
  state.counters["step_p99_ns"] = percentile(step, 0.99);
  state.counters["bare_mean_ns"] = bareMean;
  state.counters["bare_p99_ns"] = percentile(bare, 0.99);
  state.counters["step_over_bare"] = stepMean / bareMean;
  state.counters["bare_line_mean_ns"] = lineNs / static_cast<double>(bare.size());
  state.counters["frame_per_pursuer_ns"] = frameNs / static_cast<double>(state.iterations()) / n;
  state.counters["chasing"] = static_cast<double>(chasing) / static_cast<double>(samples);
  state.counters["spots"] = static_cast<double>(spots) / static_cast<double>(samples);
}
BENCHMARK(BM_PursuerStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
