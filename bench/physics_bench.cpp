// Per-call cost of physics queries on real level geometry, the frame cost of
// trigger checks, and what a moved collider adds to the next query.
//   physics_bench [benchmark flags] [OBJ_FILE]
// OBJ_FILE defaults to $KELTO_PHYSICS_OBJ, then <source>/../shared/data/nav_test.obj
// (read where it lies; it is not part of the repository).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/obj_mesh.h"
#include "engine/physics/physics.h"

namespace {

using namespace kelto;

std::string g_objFile;

struct Level {
  std::unique_ptr<World> world;
  Physics* physics = nullptr;
  Vec3 lo, hi;                 // bounds of the mesh
  std::vector<Vec3> points;    // random points inside the bounds
  size_t triangles = 0;
};

Level& level() {
  static Level l;
  if (l.world) return l;
  l.world = std::make_unique<World>();
  l.world->log().setStderr(false);
  std::string why;
  auto mesh = loadObjTriangles(g_objFile, &why);
  if (!mesh) {
    std::fprintf(stderr, "physics_bench: cannot load %s: %s\n", g_objFile.c_str(), why.c_str());
    std::exit(1);
  }
  l.triangles = mesh->triangleCount();
  l.lo = l.hi = mesh->vertices.front();
  for (Vec3 v : mesh->vertices) {
    l.lo = {std::min(l.lo.x, v.x), std::min(l.lo.y, v.y), std::min(l.lo.z, v.z)};
    l.hi = {std::max(l.hi.x, v.x), std::max(l.hi.y, v.y), std::max(l.hi.z, v.z)};
  }
  auto& ground = l.world->createObject("level");
  ground.add<MeshCollider>()->mesh = mesh;
  ground.get<MeshCollider>()->refreshShape();
  l.physics = &Physics::of(*l.world);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> ux(l.lo.x, l.hi.x), uy(l.lo.y, l.hi.y), uz(l.lo.z, l.hi.z);
  for (int i = 0; i < 4096; ++i) l.points.push_back({ux(rng), uy(rng), uz(rng)});
  return l;
}

Vec3 pointAt(size_t i) {
  auto& p = level().points;
  return p[i % p.size()];
}

// Straight down from above the level, as footsteps look for the ground.
void BM_RaycastDown(benchmark::State& state) {
  Level& l = level();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    Vec3 p = pointAt(i++);
    auto hit = l.physics->raycast({p.x, l.hi.y + 1, p.z}, {0, -1, 0});
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(i);
  state.counters["triangles"] = static_cast<double>(l.triangles);
}
BENCHMARK(BM_RaycastDown);

// Half-unit rays in the ground plane, as walking actors test for walls.
void BM_RaycastWallProbe(benchmark::State& state) {
  Level& l = level();
  size_t i = 0;
  const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (auto _ : state) {
    auto hit = l.physics->raycast(pointAt(i), dirs[i % 4], 0.5f);
    ++i;
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_RaycastWallProbe);

// Sight lines between two random points of the level.
void BM_Linecast(benchmark::State& state) {
  Level& l = level();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto hit = l.physics->linecast(pointAt(i), pointAt(i + 1));
    i += 2;
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(i / 2);
}
BENCHMARK(BM_Linecast);

void BM_SphereCastDown(benchmark::State& state) {
  Level& l = level();
  size_t i = 0;
  for (auto _ : state) {
    Vec3 p = pointAt(i++);
    auto hit = l.physics->sphereCast({p.x, l.hi.y + 1, p.z}, 0.4f, {0, -1, 0});
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_SphereCastDown);

// A script moved an actor's collider since the last query: the query pays for the sync.
void BM_RaycastAfterMove(benchmark::State& state) {
  Level& l = level();
  auto& actor = l.world->createObject("actor");
  actor.add<CapsuleCollider>();
  size_t i = 0;
  for (auto _ : state) {
    Vec3 p = pointAt(i++);
    actor.node().setPosition(p);
    auto hit = l.physics->raycast(p, {1, 0, 0}, 0.5f);
    benchmark::DoNotOptimize(hit);
  }
  l.world->destroyImmediate(actor);
}
BENCHMARK(BM_RaycastAfterMove);

// One physics phase with N trigger volumes (shards) over the level and one
// moving actor: the per-frame cost of trigger bookkeeping.
void BM_PhysicsFrameWithTriggers(benchmark::State& state) {
  Level& l = level();
  std::vector<SceneObject*> shards;
  for (int k = 0; k < state.range(0); ++k) {
    auto& s = l.world->createObject("shard");
    s.node().setPosition(pointAt(static_cast<size_t>(k) * 7));
    auto* c = s.add<SphereCollider>();
    c->isTrigger = true;
    c->refreshShape();
    shards.push_back(&s);
  }
  auto& actor = l.world->createObject("actor");
  actor.add<CapsuleCollider>();
  size_t i = 0;
  for (auto _ : state) {
    actor.node().setPosition(pointAt(i++));
    l.physics->update();
  }
  for (auto* s : shards) l.world->destroyImmediate(*s);
  l.world->destroyImmediate(actor);
}
BENCHMARK(BM_PhysicsFrameWithTriggers)->Arg(10)->Arg(100)->Arg(500);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) g_objFile = argv[1];
  else if (const char* e = std::getenv("KELTO_PHYSICS_OBJ")) g_objFile = e;
  else g_objFile = std::string(KELTO_SOURCE_DIR) + "/../shared/data/nav_test.obj";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
