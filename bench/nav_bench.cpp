// Navigation on real level geometry: baking, loading the baked mesh from the
// disk cache, and the per-call cost of paths and nearest points.
//   nav_bench [benchmark flags] [OBJ_FILE]
// OBJ_FILE defaults to $KELTO_NAV_OBJ, then <source>/../shared/data/nav_test.obj
// (read where it lies; it is not part of the repository).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/navigation.h"

namespace {

namespace fs = std::filesystem;
using namespace kelto;

// Inputs shared by the benchmarks below. prepare() fills them once, before any benchmark is
// registered, and the benchmarks then just read them, so a filter that drops some runs leaves the
// others' data unchanged.
struct Level {
  NavBakeInput input;        // the game's default agent settings
  NavBakeInput coarseInput;  // a coarser grid and a larger agent
  std::vector<Vec3> onMesh;  // points on the baked mesh, for path queries
  std::vector<Vec3> around;  // points anywhere in the level's box, for nearest-point queries
  fs::path cacheDir;
};

Level& level() {
  static Level l;
  return l;
}

Log& quietLog() {
  static Log log;
  // The comma operator turns setStderr into an initializer, so it runs once, on the first call,
  // and not on each use of the log.
  static const bool quiet = (log.setStderr(false), true);
  (void)quiet;
  return log;
}

void benchBake(benchmark::State& state, const NavBakeInput* input) {
  Navigation nav(quietLog());
  int polys = 0;
  for (auto _ : state) {
    NavBakeResult r = nav.bake(*input);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    polys = r.polygons;
  }
  state.counters["polygons"] = polys;
}

void benchCacheLoad(benchmark::State& state) {
  const std::string folder = level().cacheDir.string();
  {
    // Fills the cache folder before the timed loop. The braces end this Navigation's life, so the
    // loop starts from the folder alone.
    Navigation warm(quietLog(), folder);
    if (!warm.bake(level().input).ok) state.SkipWithError("bake failed");
  }
  for (auto _ : state) {
    // A fresh object each time, so no mesh is held over from the iteration before; its
    // construction and destruction are part of the measured time.
    Navigation nav(quietLog(), folder);
    NavBakeResult r = nav.bake(level().input);
    if (!r.fromCache) state.SkipWithError("not loaded from the cache");
  }
}

void benchInputKey(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(level().input.key());
}

Navigation& bakedLevel() {
  static Navigation nav(quietLog());
  // Bakes once, on the first call, which prepare() makes after loading the input, so the query
  // benchmarks don't pay for it. A failed bake is not tried again; prepare() notices it through
  // hasMesh().
  static const bool baked = nav.bake(level().input).ok;
  (void)baked;
  return nav;
}

void benchPath(benchmark::State& state) {
  Navigation& nav = bakedLevel();
  const auto& pts = level().onMesh;
  if (pts.size() < 2) {
    state.SkipWithError("no points on the mesh");
    return;
  }
  size_t i = 0, corners = 0, complete = 0;
  for (auto _ : state) {
    // Iteration 0 goes from point 0 to 3, iteration 1 from 1 to 10. The indices differ by 6i + 3,
    // an odd number, so with the full 512 points start and end are never the same entry.
    NavPath p = nav.calculatePath(pts[i % pts.size()], pts[(i * 7 + 3) % pts.size()]);
    corners += p.corners.size();
    complete += p.complete();
    ++i;
  }
  state.counters["corners/path"] = static_cast<double>(corners) / static_cast<double>(std::max<size_t>(i, 1));
  state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(std::max<size_t>(i, 1));
}

void benchNearest(benchmark::State& state) {
  Navigation& nav = bakedLevel();
  const auto& pts = level().around;
  // The radius comes from the Arg values in main, 1 and 5; the found counter is the share of
  // points with mesh within it.
  const float radius = static_cast<float>(state.range(0));
  size_t i = 0, found = 0;
  for (auto _ : state) {
    auto r = nav.samplePosition(pts[i % pts.size()], radius);
    found += r.has_value();
    ++i;
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(std::max<size_t>(i, 1));
}

bool prepare(const std::string& obj) {
  Level& l = level();
  if (!l.input.addObj(obj, nullptr, false, quietLog())) return false;
  // Copied after the geometry is loaded, so both inputs describe the same level and differ just in
  // the settings below.
  l.coarseInput = l.input;
  l.coarseInput.settings.cellSize = 0.3f;
  l.coarseInput.settings.cellHeight = 0.2f;
  l.coarseInput.settings.agentRadius = 0.6f;
  l.coarseInput.settings.agentHeight = 2.0f;
  l.coarseInput.settings.maxClimb = 0.9f;

  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t i = 0; i + 2 < l.input.vertices.size(); i += 3) {
    Vec3 v{l.input.vertices[i], l.input.vertices[i + 1], l.input.vertices[i + 2]};
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // A fixed seed repeats the same query points from run to run, so timings can be compared.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> fx(lo.x, hi.x), fy(lo.y, hi.y), fz(lo.z, hi.z);
  Navigation& nav = bakedLevel();
  if (!nav.hasMesh()) return false;
  for (int i = 0; i < 4096; ++i) l.around.push_back({fx(rng), fy(rng), fz(rng)});
  // Moves box points onto the mesh where samplePosition finds it within 5 units, and keeps the
  // first 512. The list may stay empty, which benchPath checks for before its modulo.
  for (Vec3 p : l.around)
    if (auto m = nav.samplePosition(p, 5); m && l.onMesh.size() < 512) l.onMesh.push_back(*m);
  l.cacheDir = fs::temp_directory_path() / ("kelto_nav_bench_" + std::to_string(::getpid()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv first, so that argv[1] below is the OBJ path.
  benchmark::Initialize(&argc, argv);
  std::string obj;
  if (argc > 1)
    obj = argv[1];
  else if (const char* env = std::getenv("KELTO_NAV_OBJ"))
    obj = env;
  else
    obj = std::string(KELTO_SOURCE_DIR) + "/../shared/data/nav_test.obj";
  if (!prepare(obj)) {
    std::fprintf(stderr, "nav_bench: cannot bake %s\n", obj.c_str());
    return 1;
  }
  benchmark::RegisterBenchmark("bake/default", benchBake, &level().input)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bake/coarse", benchBake, &level().coarseInput)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cache/load", benchCacheLoad)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cache/inputKey", benchInputKey)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("query/path", benchPath)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("query/nearest", benchNearest)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The error_code overload reports a failed removal without throwing, and a folder that was never
  // created is no error.
  std::error_code ec;
  fs::remove_all(level().cacheDir, ec);
  return 0;
}
