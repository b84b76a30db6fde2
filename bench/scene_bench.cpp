// Scene loading speed: parsing, checking and building generated scenes with
// references and hook bindings, and copying object trees.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/scene/clone.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

// Has one field of each kind the generated scenes set: an object reference, a component reference,
// an event hook, a list and a number. ping does nothing; it is there as a target for the hooks.
struct BenchLink : Script {
  Handle<SceneObject> next;
  Handle<BenchLink> peer;
  EventHook onFire;
  std::vector<Vec3> points;
  float speed = 1;
  void ping() {}
};
// sceneText writes these names as keys and as BenchLink.ping, so a rename here must be made there
// too.
KELTO_COMPONENT(BenchLink, Script) {
  t.field("next", &BenchLink::next);
  t.field("peer", &BenchLink::peer);
  t.field("onFire", &BenchLink::onFire);
  t.field("points", &BenchLink::points);
  t.field("speed", &BenchLink::speed);
  t.op("ping", &BenchLink::ping);
}

// n roots, each with two children; every root points forward to the next.
std::string sceneText(int n, const std::string& prefix = "") {
  std::string s = "objects:\n";
  for (int i = 0; i < n; ++i) {
    // The modulo wraps the last root to the first: with n = 100, O99 points to O0. The prefix goes
    // on these paths, not on the object names or the #o ids.
    std::string next = prefix + "O" + std::to_string((i + 1) % n);
    s += "  - name: O" + std::to_string(i) + "\n    id: o" + std::to_string(i) +
         "\n    transform: {position: [" + std::to_string(i) + ", 0, 0]}\n    components:\n"
         "      - type: BenchLink\n        speed: 2\n        next: " + next + "/A\n        peer: \"#o" +
         std::to_string((i + 7) % n) + "\"\n        points: [[0, 0, 0], [1, 2, 3]]\n        onFire:\n"
         "          - {target: " + next + ", op: BenchLink.ping}\n          - {target: " + next +
         "/B, op: SceneObject.setActive, arg: false}\n    children:\n      - name: A\n      - name: B\n";
  }
  return s;
}

void BM_ParseScene(benchmark::State& state) {
  std::string text = sceneText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(parseSceneText(text, "bench.yaml"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ValidateScene(benchmark::State& state) {
  // Parsed once outside the loop, so checking is timed without parsing.
  SceneDocument doc = parseSceneText(sceneText(static_cast<int>(state.range(0))), "bench.yaml");
  Log log;
  log.setStderr(false);
  Resources resources(".", log);
  for (auto _ : state) benchmark::DoNotOptimize(validateScene(doc, resources));
}
BENCHMARK(BM_ValidateScene)->Arg(100)->Arg(1000);

void BM_BuildScene(benchmark::State& state) {
  SceneDocument doc = parseSceneText(sceneText(static_cast<int>(state.range(0))), "bench.yaml");
  for (auto _ : state) {
    // A new World per iteration keeps scenes from piling up; creating and destroying it is part of
    // the measured time.
    World world;
    world.log().setStderr(false);
    SceneLoadResult r = buildScene(world, doc);
    if (!r.ok) state.SkipWithError("scene did not build");
    benchmark::DoNotOptimize(r.roots.data());
  }
  // Each root has the children A and B, so 100 roots count as 300 objects.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_BuildScene)->Arg(100)->Arg(1000);

void BM_CloneTree(benchmark::State& state) {
  World world;
  world.log().setStderr(false);
  // One root whose children are the generated roots, so the whole tree is copied.
  std::string text = "objects:\n  - name: Tree\n    children:\n";
  // The generated roots will sit under Tree, so their paths need the prefix: O1/A becomes
  // Tree/O1/A.
  std::string inner = sceneText(static_cast<int>(state.range(0)), "Tree/");
  // Drops the "objects:" line, since Tree's children key takes its place.
  inner = inner.substr(inner.find('\n') + 1);
  size_t pos = 0;
  // Indents each line by four spaces to nest it below children. The loop relies on sceneText
  // ending every line with a newline: without one, find returns npos, end + 1 wraps to 0 and the
  // text starts over.
  while (pos < inner.size()) {
    size_t end = inner.find('\n', pos);
    text += "    " + inner.substr(pos, end - pos) + "\n";
    pos = end + 1;
  }
  SceneLoadResult r = buildScene(world, parseSceneText(text, "bench.yaml"));
  if (!r.ok) {
    state.SkipWithError("scene did not build");
    return;
  }
  for (auto _ : state) {
    SceneObject& copy = cloneObject(world, *r.roots[0]);
    // Freed within the iteration, so copies don't pile up in the World and the time covers both
    // copying and freeing.
    world.destroyImmediate(copy);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
// 1,000 and 4,000 show whether copying and freeing stay linear in the tree's size.
BENCHMARK(BM_CloneTree)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
