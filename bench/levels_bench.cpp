// What the demo's levels cost, measured the same way for each so they can be
// set side by side (Level01's figures are the goal the others must meet):
//  - BM_LevelFrames/<level>: one iteration plays 60 seconds of the level
//    headless (every script, physics, navigation and UI layout; nothing drawn)
//    from a shipped script: Level01 "level01_caught.txt" (shards, a chase,
//    death screens), Level02 "level02_route.txt" (the doors, the watchmen, the
//    alcove, the exit), Level03 "level03_stalked.txt" (the stalker woken, a
//    bell, the chapel, caught twice at the drain's brazier). Counters median_us,
//    p99_us, mean_us, max_us: thread CPU time of a frame.
//  - BM_NavBake/<level>: baking the level's navigation mesh from its loaded
//    geometry (no disk cache), one bake an iteration.
//  - BM_DemoRouteWindowed: the whole demo, title to credits and back, in a real
//    window with the GL renderer, played from assets/Input/demo_route.txt (one
//    input script per scene, as `kelto --input-route` plays it); counter
//    peak_rss_mb is the process's peak resident memory at the end, frames the
//    frames it took. Run it under Xvfb; without a display it is skipped.
//    `--benchmark_filter=BM_DemoRouteWindowed` alone gives the route's own peak.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "app/scene_script_player.h"
#include "bench/bench_frames.h"
#include "app/services.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/nav/navigation.h"
#include "engine/platform/platform_backend.h"
#include "engine/scene/scene_manager.h"
#include "publisher/ad_service.h"

namespace kelto {
namespace {

using bench::HeadlessLevel;
using bench::reportSpread;
using bench::threadCpuSeconds;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kMinute = 60 * 60;
const std::string kInput = (std::filesystem::path(KELTO_SOURCE_ASSETS) / "Input").string();

void levelFrames(benchmark::State& state, const char* scene, const char* script) {
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessLevel game(scene, script);
    if (!game.ok) {
      state.SkipWithError("the level did not load");
      return;
    }
    state.ResumeTiming();
    for (int i = 0; i < kMinute; ++i) {
      double t0 = threadCpuSeconds();
      game.world->step(kDt);
      frames.push_back(threadCpuSeconds() - t0);
      if (game.world->service<SceneManager>()->activeSceneName() != scene) break;  // the level ended early
    }
  }
  reportSpread(state, frames);
}

void navBake(benchmark::State& state, const char* scene) {
  HeadlessLevel game(scene, "");
  if (!game.ok) {
    state.SkipWithError("the level did not load");
    return;
  }
  int polygons = 0;
  for (auto _ : state) {
    NavBakeResult r = bakeFromWorld(*game.world);
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    polygons = r.polygons;
  }
  state.counters["polygons"] = polygons;
}

void BM_DemoRouteWindowed(benchmark::State& state) {
  int64_t frames = 0;
  for (auto _ : state) {
    auto world = std::make_unique<World>();
    world->log().setStderr(false);
    recordAdverts();
    std::unique_ptr<PlatformBackend> window = makeSdlBackend({}, world->log());
    if (!window) {
      state.SkipWithError("no window (run it under xvfb-run)");
      return;
    }
    if (!registerServices(*world, {KELTO_SOURCE_ASSETS, std::string(), window.get()})) {
      state.SkipWithError("the services did not start");
      return;
    }
    world->service<Input>()->addFeeder([&](Input& in) { window->pumpEvents(&in); });
    std::vector<std::string> axes;
    for (auto& a : world->service<Input>()->axes()) axes.push_back(a.name);
    InputRoute route = readInputRoute(kInput + "/demo_route.txt", axes);
    if (!route.errors.empty()) {
      state.SkipWithError(route.errors.front().c_str());
      return;
    }
    SceneScriptPlayer player(*world, route.legs, route.folder);
    if (!world->service<SceneManager>()->loadSceneNow("Boot")) {
      state.SkipWithError("the title did not load");
      return;
    }
    const bool presents = presentsFrames(*world);
    while (!player.finished() && player.error().empty() && frames < 60 * 60 * 15) {
      world->step(kDt);
      if (!presents) window->swapWindow();
      ++frames;
    }
    if (!player.error().empty() || !player.finished()) state.SkipWithError("the route did not get through");
    world.reset();
    window.reset();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["frames"] = static_cast<double>(frames);
}

BENCHMARK_CAPTURE(levelFrames, Level01, "Level01", "level01_caught.txt")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(levelFrames, Level02, "Level02", "level02_route.txt")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(levelFrames, Level03, "Level03", "level03_stalked.txt")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(navBake, Level01, "Level01")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(navBake, Level02, "Level02")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(navBake, Level03, "Level03")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoRouteWindowed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
