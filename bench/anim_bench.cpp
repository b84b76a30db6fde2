// Animation and audio bookkeeping per frame: curve evaluation, a world full of
// clip animations and animators, and the headless voices of many sources.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/clip_animation.h"
#include "engine/anim/curve.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {
namespace {

// Target for the curves in kCycle, which address it by the type and field names registered below.
// Renaming either means changing the paths too.
struct BenchPose : Component {
  float progress = 0;
  Vec3 offset{};
};
KELTO_COMPONENT(BenchPose, Component) {
  t.field("progress", &BenchPose::progress);
  t.field("offset", &BenchPose::offset);
}

// The part before the colon picks the object: empty for the actor itself, Body for its child. Each
// actor therefore needs a BenchPose, and a child named Body with another one.
const char* kCycle = R"(
wrap: loop
length: 1
curves:
  - {path: ":BenchPose.progress", interpolation: linear, keys: [[0, 0], [1, 1]]}
  - {path: "Body:BenchPose.offset.y", keys: [[0, 0, 0, 2], [0.5, 0.3, 0, 0], [1, 0, -2, 0]]}
  - {path: "Body:Node.localPosition.x", keys: [[0, 0], [0.25, 0.1], [0.75, -0.1], [1, 0]]}
)";

void BM_CurveEvaluate(benchmark::State& state) {
  AnimationCurve c;
  // Keys sit at times 0 to 7 with values cycling 0, 1, 2. The sweep runs to 8, so its last eighth
  // also measures times past the final key.
  for (int i = 0; i < 8; ++i) c.keys.push_back({static_cast<float>(i), static_cast<float>(i % 3), 0.5f, -0.5f});
  float t = 0;
  for (auto _ : state) {
    // Keeps the compiler from dropping an evaluation whose result is otherwise unused.
    benchmark::DoNotOptimize(c.evaluate(t));
    t += 0.013f;
    if (t > 8) t = 0;
  }
}
BENCHMARK(BM_CurveEvaluate);

// One frame of a world with n actors, each playing a three-curve walk cycle.
void BM_ClipAnimationFrame(benchmark::State& state) {
  World world;
  world.log().setStderr(false);
  // Parsed once, outside the timed loop, so the benchmark measures playback and not parsing.
  auto clip = AnimationClip::parse(kCycle, "bench.yaml", world.log());
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = world.createObject("Actor", nullptr, false);
    o.add<BenchPose>();
    world.createObject("Body", &o.node(), false).add<BenchPose>();
    o.add<ClipAnimation>()->clips = {clip};
    // Comes last, when the child, its pose and the clip are all in place.
    world.bringToLife(o);
  }
  for (auto _ : state) world.step(1.0f / 60.0f);
  // Counts one item per actor per frame, so the rates for 10, 100 and 1000 actors can be compared
  // directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClipAnimationFrame)->Arg(10)->Arg(100)->Arg(1000);

// One frame of n animators re-checking their transitions and sampling a state.
void BM_AnimatorFrame(benchmark::State& state) {
  World world;
  world.log().setStderr(false);
  auto ctl = std::make_shared<AnimatorController>();
  ctl->parameters = {{"Open", AnimatorParamType::Bool, 0}, {"Speed", AnimatorParamType::Float, 0}};
  ctl->states = {{"Idle", AnimationClip::parse(kCycle, "bench.yaml", world.log()), 1},
                 {"Walk", AnimationClip::parse(kCycle, "bench.yaml", world.log()), 1}};
  // The leading numbers index the states and the 1 in each condition indexes the parameters: Idle
  // goes to Walk while Speed is above 0.1, and back while it is below. At exactly 0.1 neither
  // condition holds.
  ctl->transitions = {{0, 1, {{1, ConditionOp::Greater, 0.1f}}, -1}, {1, 0, {{1, ConditionOp::Less, 0.1f}}, -1}};
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = world.createObject("Actor", nullptr, false);
    o.add<BenchPose>();
    world.createObject("Body", &o.node(), false).add<BenchPose>();
    auto* a = o.add<Animator>();
    a->controller = ctl;
    animators.push_back(a);
    world.bringToLife(o);
  }
  // At frame 30 the quotient is 1, odd, so Speed becomes 1 and the actors walk; at frame 60 it is
  // 2, so Speed returns to 0 and they idle.
  int frame = 0;
  for (auto _ : state) {
    // Every actor changes state twice a second.
    if (++frame % 30 == 0)
      for (Animator* a : animators) a->setFloat("Speed", (frame / 30) % 2 ? 1.0f : 0.0f);
    world.step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000);

// One frame of n looping sources, each with a one-shot over it.
void BM_HeadlessAudioFrame(benchmark::State& state) {
  World world;
  world.log().setStderr(false);
  auto music = AudioClip::silence(3);
  auto step = AudioClip::silence(0.2f);
  std::vector<AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = world.createObject("Speaker").add<AudioSource>();
    s->clip = music;
    s->loop = true;
    s->play();
    sources.push_back(s);
  }
  // Twelve frames at 1/60 s make 0.2 s, the length of the step clip, so each one-shot is due to
  // end about when the next starts and voices don't pile up over a long run.
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 12 == 0)
      for (AudioSource* s : sources) s->playOneShot(step);
    world.step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeadlessAudioFrame)->Arg(10)->Arg(100);

}  // namespace
}  // namespace kelto

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
