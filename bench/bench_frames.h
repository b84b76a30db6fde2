// What the game benchmarks share: a thread's CPU clock, the spread of a run's
// frame times as counters, and a level played headless with the kelto binary's
// services and an input script fed each frame.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "app/services.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/platform/platform_backend.h"
#include "engine/scene/scene_manager.h"
#include "publisher/ad_service.h"

namespace kelto::bench {

inline double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Counters <prefix>median_us and <prefix>p99_us of the frame times (seconds);
// without a prefix also max_us, mean_us and frames.
inline void reportSpread(benchmark::State& state, std::vector<double> frames, const std::string& prefix = "") {
  if (frames.empty()) return;
  double mean = std::accumulate(frames.begin(), frames.end(), 0.0) / static_cast<double>(frames.size());
  std::sort(frames.begin(), frames.end());
  auto at = [&](double q) { return frames[static_cast<size_t>(q * static_cast<double>(frames.size() - 1))] * 1e6; };
  state.counters[prefix + "median_us"] = at(0.5);
  state.counters[prefix + "p99_us"] = at(0.99);
  if (!prefix.empty()) return;
  state.counters["max_us"] = frames.back() * 1e6;
  state.counters["mean_us"] = mean * 1e6;
  state.counters["frames"] = static_cast<double>(frames.size());
}

// A scene of the shipped assets with the kelto binary's services over the
// headless back end and, when one is named, an input script of assets/Input
// fed each frame; adverts are only recorded. The back end outlives the world.
struct HeadlessLevel {
  std::unique_ptr<PlatformBackend> backend = makeHeadlessBackend();
  std::unique_ptr<World> world = std::make_unique<World>();
  std::optional<InputScriptPlayer> script;
  bool ok = false;

  HeadlessLevel(const std::string& scene, const std::string& scriptName) {
    world->log().setStderr(false);
    recordAdverts();
    if (!registerServices(*world, {KELTO_SOURCE_ASSETS, std::string(), backend.get()})) return;
    auto& input = *world->service<Input>();
    if (!scriptName.empty()) {
      std::vector<std::string> axes;
      for (auto& a : input.axes()) axes.push_back(a.name);
      auto path = std::filesystem::path(KELTO_SOURCE_ASSETS) / "Input" / scriptName;
      InputScript s = InputScript::load(path.string(), &axes);
      if (!s.ok()) return;
      script.emplace(std::move(s));
      input.addFeeder([this](Input& in) {
        script->apply(world->clock().frameCount(), world->clock().unscaledTime(), in, world.get());
      });
    }
    ok = world->service<SceneManager>()->loadSceneNow(scene);
  }
  ~HeadlessLevel() { world.reset(); }
};

}  // namespace kelto::bench
