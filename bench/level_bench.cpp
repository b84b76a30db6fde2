// What a frame of Level01 costs on the game thread, headless (every script,
// physics, navigation and UI layout; nothing drawn), over the first 60 seconds
// of the shipped "caught" route: shards, a chase, death screens, continues.
//  - BM_Level01Route: one iteration plays the route; counters median_us and
//    p99_us are the thread CPU time of a frame, mean_us its mean.
//  - BM_Level01RouteNoObjective: the same with the objective switched off, so
//    the display looks nothing up in the text bank; the difference of the
//    means is what the per-frame bank lookup costs.
//  - BM_Level01Pursuers/N/SPREAD: Level01 with its four pursuers copied until
//    there are N: SPREAD 1 moves each copy and a copy of its patrol to a
//    random spot of the navigation mesh, 0 crowds them around the homes; the
//    player running the streak route unseen (invisible, so no
//    capture pauses the level and every pursuer patrols); counter frame_us is the mean
//    thread CPU time of a frame over 600 frames after 60 to settle, and
//    per_pursuer_us that divided by N.
//  - BM_TextBankLookup / BM_SaveDocumentParse: one lookup of the objective's
//    bank entry through the text loader (which caches the parsed bank per
//    loaded resource), and one parse of the save document, as the game's
//    readers do when they read it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/services.h"
#include "bench/bench_frames.h"
#include "dialogue/kelto_text_loader.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/json/json_reader.h"
#include "engine/nav/navigation.h"
#include "engine/scene/clone.h"
#include "engine/platform/platform_backend.h"
#include "engine/scene/scene_manager.h"
#include "game/kelto_game_manager.h"
#include "publisher/ad_service.h"

namespace kelto {
namespace {

using bench::HeadlessLevel;
using bench::reportSpread;
using bench::threadCpuSeconds;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRouteFrames = 60 * 60;

void playRoute(benchmark::State& state, bool objective) {
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessLevel game("Level01", "level01_caught.txt");
    if (!game.ok) {
      state.SkipWithError("Level01 did not load");
      return;
    }
    if (!objective)
      if (SceneObject* o = game.world->findActiveObject("Objective")) o->setActive(false);
    state.ResumeTiming();
    for (int i = 0; i < kRouteFrames; ++i) {
      double t0 = threadCpuSeconds();
      game.world->step(kDt);
      frames.push_back(threadCpuSeconds() - t0);
    }
  }
  reportSpread(state, frames);
  state.counters["frames"] = static_cast<double>(frames.size());
}

void BM_Level01Route(benchmark::State& state) { playRoute(state, true); }
void BM_Level01RouteNoObjective(benchmark::State& state) { playRoute(state, false); }
BENCHMARK(BM_Level01Route)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level01RouteNoObjective)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Level01Pursuers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double total = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessLevel game("Level01", "level01_streak.txt");
    if (!game.ok) {
      state.SkipWithError("Level01 did not load");
      return;
    }
    // Each copy is a pursuer's home (its parent, so it resets to its own
    // home) and its patrol, moved together to a random spot of the level's
    // navigation mesh: the copies spread over the level as a designer would
    // place them, each walking a patrol of its own.
    std::vector<KeltoPursuerBehavior*> originals;
    for (Component* c : game.world->activeComponents())
      if (auto* p = dynamic_cast<KeltoPursuerBehavior*>(c); p && p->node().parent() && p->patrolPathContainer)
        originals.push_back(p);
    // The navigation mesh is baked at the start of the first frame.
    game.world->step(kDt);
    auto* nav = game.world->service<Navigation>();
    if (originals.empty() || !nav || !nav->hasMesh()) {
      state.SkipWithError("Level01 has no pursuers or no navigation mesh");
      return;
    }
    std::sort(originals.begin(), originals.end(),
              [](auto* a, auto* b) { return a->object().name() < b->object().name(); });
    std::mt19937 rng(15);
    std::uniform_real_distribution<float> ux(-29, 29), uz(-19, 19);
    const bool spread = state.range(1) != 0;
    for (int i = static_cast<int>(originals.size()); i < n; ++i) {
      KeltoPursuerBehavior& src = *originals[static_cast<size_t>(i) % originals.size()];
      SceneObject& home = src.node().parent()->object();
      if (!spread) {
        // Crowded: a few tenths of a unit around the four homes, sharing
        // their patrols (the worst case for bodies and triggers).
        Vec3 offset{static_cast<float>(i % 5) * 0.4f - 0.8f, 0, static_cast<float>((i / 5) % 5) * 0.4f - 0.8f};
        cloneObject(*game.world, home, home.node().position() + offset, home.node().rotation());
        continue;
      }
      std::optional<Vec3> spot;
      for (int tries = 0; tries < 1000 && !spot; ++tries) spot = nav->samplePosition({ux(rng), 0, uz(rng)}, 2);
      if (!spot) {
        state.SkipWithError("no spot on the navigation mesh");
        return;
      }
      Vec3 offset = *spot - home.node().position();
      SceneObject& patrol = src.patrolPathContainer->object();
      SceneObject& patrolCopy =
          cloneObject(*game.world, patrol, patrol.node().position() + offset, patrol.node().rotation());
      SceneObject& copy = cloneObject(*game.world, home, *spot, home.node().rotation());
      for (auto* p : copy.getInChildren<KeltoPursuerBehavior>(true)) p->patrolPathContainer = &patrolCopy.node();
    }
    for (int i = 0; i < 60; ++i) {
      if (KeltoEntityPlayer* player = KeltoEntityPlayer::singleton.get()) player->isInvisible = true;
      game.world->step(kDt);
    }
    state.ResumeTiming();
    double t0 = threadCpuSeconds();
    for (int i = 0; i < 600; ++i) game.world->step(kDt);
    total += threadCpuSeconds() - t0;
    frames += 600;
  }
  double frameUs = total / static_cast<double>(frames) * 1e6;
  state.counters["frame_us"] = frameUs;
  state.counters["per_pursuer_us"] = frameUs / n;
}
// Second argument: 1 spreads the copies over the level, 0 crowds them around the homes.
BENCHMARK(BM_Level01Pursuers)
    ->ArgsProduct({{4, 16, 64, 256}, {1, 0}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_TextBankLookup(benchmark::State& state) {
  HeadlessLevel game("Level01", "level01_streak.txt");
  if (!game.ok) {
    state.SkipWithError("Level01 did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(KeltoTextLoader::GetTextBank("mission-files"));
}
BENCHMARK(BM_TextBankLookup);

void BM_SaveDocumentParse(benchmark::State& state) {
  HeadlessLevel game("Level01", "level01_streak.txt");
  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  if (!game.ok || !gm) {
    state.SkipWithError("Level01 did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(parseJsonOrNull(gm->gameData));
  state.counters["bytes"] = static_cast<double>(gm->gameData.size());
}
BENCHMARK(BM_SaveDocumentParse);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
