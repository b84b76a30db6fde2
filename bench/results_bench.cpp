// What the end of a level costs, in Level01 with the kelto binary's services:
//  - BM_ResultsFirstFrame (headless): the frame in which a results screen
//    starts: it copies the run, ranks it against Data/Ranking01, writes both
//    stage records, pays a first clear and saves the document once to a
//    preferences store on disk (SQLite, synchronous writes). One iteration is
//    one such frame, each from a fresh first-clear document. Counters
//    cpu_median_us / cpu_p99_us are the game thread's CPU time of the frame,
//    wall_median_us / wall_p99_us its wall time (the save's disk wait shows
//    there); level_cpu_median_us is a frame of the same level without it.
//  - BM_ResultsCountUpFrame (headless): frames with the screen up, during the
//    reveal (six texts follow the reveal each frame) and during the
//    experience count (a meter step each frame); thread CPU time per frame.
//  - BM_ResultsFirstDrawnFrame (windowed, needs a display: run it under
//    xvfb-run): the wall time from the exit trigger's notice to the end of
//    the frame that presents the results screen with the run's figures (the
//    frame after the trigger, where the screen's start-up runs), and to the
//    end of the trigger's own frame, which already draws the screen's first
//    pose. Level01 is loaded afresh for every iteration.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "actors/kelto_entity.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_relays.h"
#include "app/services.h"
#include "engine/core/world.h"
#include "engine/platform/platform_backend.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/resources.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "publisher/ad_service.h"
#include "results/kelto_results_screen.h"

namespace kelto {
namespace {

using bench::threadCpuSeconds;

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}
void report(benchmark::State& state, const std::string& prefix, const std::vector<double>& seconds) {
  state.counters[prefix + "median_us"] = quantile(seconds, 0.5) * 1e6;
  state.counters[prefix + "p99_us"] = quantile(seconds, 0.99) * 1e6;
}

// Level01 on the app's services; the store lives in a scratch folder on disk.
struct Level01 {
  std::unique_ptr<PlatformBackend> backend;
  std::unique_ptr<World> world = std::make_unique<World>();
  fs::path prefs = fs::temp_directory_path() / ("kelto-results-bench-" + std::to_string(::getpid()));
  bool ok = false;

  explicit Level01(std::unique_ptr<PlatformBackend> b) : backend(std::move(b)) {
    world->log().setStderr(false);
    recordAdverts();
    fs::remove_all(prefs);
    fs::create_directories(prefs);
    if (!backend || !registerServices(*world, {KELTO_SOURCE_ASSETS, prefs.string(), backend.get()})) return;
    ok = world->service<SceneManager>()->loadSceneNow("Level01");
    if (ok) world->step(kDt);
  }
  ~Level01() {
    world.reset();
    backend.reset();
    fs::remove_all(prefs);
  }

  KeltoLevelManager& level() { return *KeltoLevelManager::singleton; }
  SceneObject* find(const char* name) {
    for (SceneObject* r : world->roots())
      if (r->name() == name) return r;
    return nullptr;
  }
  // The run the shipped finish route plays: both files, one bonus shard.
  void finishedRun() {
    KeltoLevelManager& lm = level();
    lm.timeTaken = 58.9f;
    lm.shardsCollected = 283;
    lm.maxStreak = 283;
    for (auto& f : lm.secretFiles)
      if (SceneObject* o = f.get()) o->setActive(false);
    if (SceneObject* b = lm.bonusShards.empty() ? nullptr : lm.bonusShards[0].get()) b->setActive(false);
  }
  void firstClearDocument() {
    KeltoGameManager& gm = *KeltoGameManager::singleton;
    gm.gameData = gm.defaultSave->text();
  }
};

void BM_ResultsFirstFrame(benchmark::State& state) {
  Level01 game(makeHeadlessBackend());
  if (!game.ok) {
    state.SkipWithError("Level01 did not load");
    return;
  }
  game.finishedRun();
  auto prefab = game.world->service<Resources>()->load<Prefab>("Prefabs/ResultsScreen");
  std::vector<double> levelCpu;
  for (int i = 0; i < 120; ++i) {
    double t0 = threadCpuSeconds();
    game.world->step(kDt);
    levelCpu.push_back(threadCpuSeconds() - t0);
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    state.PauseTiming();
    game.firstClearDocument();
    SceneObject* screen = instantiatePrefab(*game.world, *prefab);
    state.ResumeTiming();
    double c0 = threadCpuSeconds(), w0 = wallSeconds();
    game.world->step(kDt);
    cpu.push_back(threadCpuSeconds() - c0);
    wall.push_back(wallSeconds() - w0);
    state.PauseTiming();
    if (!screen || !screen->get<KeltoResultsScreen>() ||
        KeltoGameManager::singleton->gameData.find("\"set\":1") == std::string::npos) {
      state.SkipWithError("the results screen did not store the run");
      return;
    }
    screen->destroy();
    game.world->step(kDt);
    state.ResumeTiming();
  }
  report(state, "cpu_", cpu);
  report(state, "wall_", wall);
  state.counters["level_cpu_median_us"] = quantile(levelCpu, 0.5) * 1e6;
}
BENCHMARK(BM_ResultsFirstFrame)->Iterations(60)->Unit(benchmark::kMicrosecond);

void BM_ResultsCountUpFrame(benchmark::State& state) {
  std::vector<double> reveal, count;
  for (auto _ : state) {
    state.PauseTiming();
    Level01 game(makeHeadlessBackend());
    if (!game.ok) {
      state.SkipWithError("Level01 did not load");
      return;
    }
    game.finishedRun();
    SceneObject* screenObj = game.find("ResultsScreen");
    if (!screenObj) {
      state.SkipWithError("Level01 has no ResultsScreen");
      return;
    }
    screenObj->setActive(true);
    game.world->step(kDt);  // start-up
    KeltoResultsScreen& screen = *screenObj->get<KeltoResultsScreen>();
    state.ResumeTiming();
    for (int i = 0; i < 260; ++i) {  // the reveal (4.2 s)
      double t0 = threadCpuSeconds();
      game.world->step(kDt);
      reveal.push_back(threadCpuSeconds() - t0);
    }
    screen.advance();
    for (int i = 0; i < 60; ++i) game.world->step(kDt);  // the count's first second of waiting
    while (screen.isCounting) {
      double t0 = threadCpuSeconds();
      game.world->step(kDt);
      count.push_back(threadCpuSeconds() - t0);
    }
  }
  report(state, "reveal_", reveal);
  report(state, "count_", count);
  state.counters["count_frames_per_run"] = static_cast<double>(count.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResultsCountUpFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ResultsFirstDrawnFrame(benchmark::State& state) {
  std::vector<double> started, firstPose;
  for (auto _ : state) {
    state.PauseTiming();
    Log log;
    log.setStderr(false);
    Level01 game(makeSdlBackend(WindowOptions{}, log));
    if (!game.ok || !presentsFrames(*game.world)) {
      state.SkipWithError("no window to draw in (run under xvfb-run)");
      return;
    }
    for (int i = 0; i < 30; ++i) game.world->step(kDt);  // textures uploaded, first frames drawn
    game.finishedRun();
    SceneObject* exit = game.find("Exit");
    SceneObject* screen = game.find("ResultsScreen");
    if (!exit || !screen) {
      state.SkipWithError("Level01 has no Exit or ResultsScreen");
      return;
    }
    double triggered = 0;
    exit->get<KeltoTriggerEvent>()->enterEvent.addListener([&] { triggered = wallSeconds(); });
    exit->setActive(true);
    KeltoEntityPlayer::singleton->entityTarget->MoveToPosition(&exit->node());
    state.ResumeTiming();
    int frame = 0;
    while (frame < 10 && !screen->activeSelf()) {
      game.world->step(kDt);
      ++frame;
    }
    double end = wallSeconds();
    game.world->step(kDt);  // the screen's start-up and its first full frame
    double endStarted = wallSeconds();
    state.PauseTiming();
    if (triggered == 0) {
      state.SkipWithError("the exit did not trigger");
      return;
    }
    firstPose.push_back(end - triggered);
    started.push_back(endStarted - triggered);
    state.ResumeTiming();
  }
  report(state, "started_", started);
  report(state, "first_pose_", firstPose);
}
BENCHMARK(BM_ResultsFirstDrawnFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
