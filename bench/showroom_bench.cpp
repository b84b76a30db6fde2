// What one frame costs on the game thread, measured frame by frame so the
// spread shows as well as the average:
//  - the shipped showroom, headless, with the services the kelto binary installs;
//  - a crowd of walking sprite actors (each a KeltoSpriteAnimator with its
//    sequence, walk-cycle clip and patrol clip), plus the sprite collection
//    and sort that the renderer does before drawing them.
// Each benchmark iteration is one frame; the counters median_us and p99_us are
// the thread CPU time of a frame, after a warm-up of a second of frames.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "app/services.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/platform/platform_backend.h"
#include "engine/render/sprite_geometry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace kelto {
namespace {

using bench::reportSpread;
using bench::threadCpuSeconds;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;

// The app's services over the headless back end; the back end outlives the world.
struct HeadlessGame {
  std::unique_ptr<PlatformBackend> backend = makeHeadlessBackend();
  std::unique_ptr<World> world = std::make_unique<World>();
  bool ok = false;

  HeadlessGame() {
    world->log().setStderr(false);
    ok = registerServices(*world, {KELTO_SOURCE_ASSETS, std::string(), backend.get()});
  }
  ~HeadlessGame() { world.reset(); }
};

void BM_ShowroomFrame(benchmark::State& state) {
  HeadlessGame g;
  auto* scenes = g.world->service<SceneManager>();
  if (!g.ok || !scenes || !scenes->loadSceneNow("Showroom")) {
    state.SkipWithError("the Showroom scene did not load");
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i) g.world->step(kDt);
  std::vector<double> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    double t0 = threadCpuSeconds();
    g.world->step(kDt);
    frames.push_back(threadCpuSeconds() - t0);
  }
  reportSpread(state, std::move(frames));
  state.counters["objects"] = static_cast<double>(g.world->objectCount());
}
BENCHMARK(BM_ShowroomFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// N walkers scattered over a 40 x 12 yard at different heights, so their
// drawing orders differ and change as they pace.
std::string crowdScene(int n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-20, 20), y(0, 2), z(-6, 6), phase(0, 1);
  std::string s = "objects:\n";
  for (int i = 0; i < n; ++i) {
    std::string name = "Walker" + std::to_string(i);
    s += "  - name: " + name + "\n";
    s += "    transform: {position: [" + std::to_string(x(rng)) + ", " + std::to_string(y(rng)) + ", " +
         std::to_string(z(rng)) + "]}\n";
    s += "    children:\n";
    s += "      - name: Pacer\n";
    s += "        components:\n";
    s += "          - {type: ClipAnimation, clips: [Anim/ShowroomPatrol]}\n";
    s += "        children:\n";
    s += "          - name: Body\n";
    s += "            components:\n";
    s += "              - type: SpriteRenderer\n";
    s += "              - type: KeltoSpriteSequence\n";
    s += "                sprites: [Sprites/Player/walk_0, Sprites/Player/walk_1, Sprites/Player/walk_2, "
         "Sprites/Player/walk_3]\n";
    s += "              - {type: ClipAnimation, clips: [Anim/sprite_cycle]}\n";
    s += "              - type: KeltoSpriteAnimator\n";
    s += "                renderer: " + name + "/Pacer/Body\n";
    s += "                targetSequence: " + name + "/Pacer/Body\n";
    s += "                animation: " + name + "/Pacer/Body\n";
    s += "                animTime: " + std::to_string(0.5f + phase(rng)) + "\n";
  }
  return s;
}

// The renderer's sprite pass before any GL call: every active sprite renderer,
// in drawing order for the camera.
size_t sortSprites(World& world, Vec3 camera) {
  std::vector<SpriteRenderer*> sprites;
  for (Component* c : world.activeComponents())
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) sprites.push_back(s);
  return collectSprites(sprites, camera).size();
}

void BM_SpriteCrowdFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  HeadlessGame g;
  if (!g.ok) {
    state.SkipWithError("services did not start");
    return;
  }
  auto r = loadSceneText(*g.world, crowdScene(n), "crowd.yaml");
  if (!r.ok) {
    state.SkipWithError("the crowd scene did not load");
    return;
  }
  const Vec3 camera{0, 4, -14};
  for (int i = 0; i < kWarmUpFrames; ++i) {
    g.world->step(kDt);
    sortSprites(*g.world, camera);
  }
  std::vector<double> frames, sorts;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  sorts.reserve(static_cast<size_t>(state.max_iterations));
  size_t drawn = 0;
  for (auto _ : state) {
    double t0 = threadCpuSeconds();
    g.world->step(kDt);
    double t1 = threadCpuSeconds();
    drawn = sortSprites(*g.world, camera);
    double t2 = threadCpuSeconds();
    frames.push_back(t2 - t0);
    sorts.push_back(t2 - t1);
  }
  reportSpread(state, std::move(frames));
  // The collection and sort alone, within the frame above.
  reportSpread(state, std::move(sorts), "sort_");
  state.counters["sprites_drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_SpriteCrowdFrame)->Arg(1000)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
