// The title screen's costs:
//  - start-up: the kelto binary started as a process, timed from the spawn to
//    the moment it reports its first title frame (drawn and presented in a
//    window, or stepped headless), 10 runs each, median reported. The window
//    run needs a display: run this program under xvfb-run.
//  - one frame of the title on the game thread, headless, with the services
//    the kelto binary installs: thread CPU time per frame, median and p99,
//    after a warm-up second (the camera and the figure settle in it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "app/services.h"
#include "engine/core/world.h"
#include "engine/platform/platform_backend.h"
#include "engine/scene/scene_manager.h"

extern char** environ;

namespace kelto {
namespace {

using bench::threadCpuSeconds;

constexpr float kDt = 1.0f / 60.0f;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs kelto on the title for one frame; the seconds from the spawn to its
// "first frame" log line, or a negative number when it never came.
double timeToFirstFrame(bool headless, const std::string& prefs) {
  std::vector<std::string> args = {KELTO_BINARY, "--assets", KELTO_SOURCE_ASSETS, "--prefs-dir", prefs,
                                   "--frames", "1"};
  if (headless) args.push_back("--headless");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  double seconds = -1;
  std::string seen;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
    seen.append(buf, static_cast<size_t>(n));
    if (seconds < 0 && seen.find("] first frame ") != std::string::npos)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void startupBench(benchmark::State& state, bool headless) {
  if (!headless && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run for the window");
    return;
  }
  auto prefs = std::filesystem::temp_directory_path() / ("kelto-title-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(prefs);
  // One run first, so that every timed run finds the same preferences store.
  if (timeToFirstFrame(headless, prefs.string()) < 0) {
    state.SkipWithError("kelto did not report its first frame");
    std::filesystem::remove_all(prefs);
    return;
  }
  std::vector<double> runs;
  for (auto _ : state) {
    double s = timeToFirstFrame(headless, prefs.string());
    if (s < 0) {
      state.SkipWithError("kelto did not report its first frame");
      break;
    }
    runs.push_back(s);
    state.SetIterationTime(s);
  }
  std::filesystem::remove_all(prefs);
  if (runs.empty()) return;
  state.counters["median_ms"] = median(runs) * 1000;
  state.counters["min_ms"] = *std::min_element(runs.begin(), runs.end()) * 1000;
  state.counters["max_ms"] = *std::max_element(runs.begin(), runs.end()) * 1000;
}

void BM_TitleStartupHeadless(benchmark::State& state) { startupBench(state, true); }
void BM_TitleStartupWindowed(benchmark::State& state) { startupBench(state, false); }
BENCHMARK(BM_TitleStartupHeadless)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleStartupWindowed)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TitleFrame(benchmark::State& state) {
  auto backend = makeHeadlessBackend();
  auto world = std::make_unique<World>();
  world->log().setStderr(false);
  if (!registerServices(*world, {KELTO_SOURCE_ASSETS, std::string(), backend.get()}) ||
      !world->service<SceneManager>()->loadSceneNow("Boot")) {
    state.SkipWithError("the title did not load");
    return;
  }
  for (int i = 0; i < 60; ++i) world->step(kDt);
  std::vector<double> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    double t0 = threadCpuSeconds();
    world->step(kDt);
    frames.push_back(threadCpuSeconds() - t0);
  }
  std::sort(frames.begin(), frames.end());
  auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<size_t>(q * (frames.size() - 1) + 0.5))]; };
  state.counters["median_us"] = at(0.5) * 1e6;
  state.counters["p99_us"] = at(0.99) * 1e6;
  state.counters["objects"] = static_cast<double>(world->objectCount());
  world.reset();
}
BENCHMARK(BM_TitleFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
