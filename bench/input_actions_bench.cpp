// What reading input by action name costs against reading the same keys
// directly: one GetButtonDown by name, and a frame in which 50 actions are
// polled (with and without the set's own per-frame update), beside 50 direct
// KeyId reads (pressed and held, as the control sets read them). Every key is
// held, so each read walks its whole path.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/input/player_input.h"
#include "engine/store/preferences_store.h"
#include "input_actions/input_handler.h"
#include "input_actions/new_input.h"

namespace kelto {
namespace {

constexpr int kActions = 50;

// Fifty button actions in two maps, each on a key of its own (and a pad button).
std::string definition() {
  std::string maps;
  for (int m = 0; m < 2; ++m) {
    std::string actions;
    for (int i = m * kActions / 2; i < (m + 1) * kActions / 2; ++i) {
      KeyId k(static_cast<Key>(1 + i));
      actions += "{ name: \"Action" + std::to_string(i) + "\", bindings: [ { path: \"" + controlPathOf(k) +
                 "\" }, { path: \"<Gamepad>/buttonSouth\" } ] },";
    }
    maps += "{ name: \"Map" + std::to_string(m) + "\", actions: [" + actions + "] },";
  }
  return "{ maps: [" + maps + "] }";
}

struct Bench {
  Bench() {
    world.log().setStderr(false);
    input = &world.setService(std::make_unique<Input>());
    input->attach(world);
    world.setService(std::make_unique<PreferencesStore>("", world.log()));
    auto set = InputActionSet::parse(definition(), "bench", world.log());
    for (auto& m : set->maps()) m.enable();
    SceneObject& o = world.createObject("Player", nullptr, false);
    auto* pi = o.add<PlayerInput>();
    pi->actions = std::make_shared<InputActionAsset>(std::move(*set));
    o.add<Quorvane::Handler::InputHandler>();
    world.bringToLife(o);
    handle = pi;
    for (int i = 0; i < kActions; ++i) {
      names.push_back("Action" + std::to_string(i));
      keys.emplace_back(static_cast<Key>(1 + i));
      input->queueKey(keys.back(), true);
    }
    world.step(1.0f / 60);
    world.step(1.0f / 60);
  }
  World world;
  Input* input = nullptr;
  PlayerInput* handle = nullptr;
  std::vector<std::string> names;
  std::vector<KeyId> keys;
};

void BM_GetButtonDownByName(benchmark::State& state) {
  Bench b;
  const std::string& name = b.names[kActions / 2 + 7];  // in the second map
  for (auto _ : state) benchmark::DoNotOptimize(Quorvane::NewInput::GetButtonDown(name));
}
BENCHMARK(BM_GetButtonDownByName);

void BM_KeyIdHeldDirect(benchmark::State& state) {
  Bench b;
  KeyId k = b.keys[kActions / 2 + 7];
  for (auto _ : state) benchmark::DoNotOptimize(b.input->held(k));
}
BENCHMARK(BM_KeyIdHeldDirect);

void BM_Poll50ActionsByName(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    int n = 0;
    for (const std::string& name : b.names) n += Quorvane::NewInput::GetButtonDown(name) + Quorvane::NewInput::GetButton(name);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Poll50ActionsByName);

// The set's per-frame update (done once a frame before scripts run) and the polls.
void BM_Frame50ActionsUpdatedAndPolled(benchmark::State& state) {
  Bench b;
  InputActionSet& set = *b.handle->actionSet();
  for (auto _ : state) {
    set.update(*b.input);
    int n = 0;
    for (const std::string& name : b.names) n += Quorvane::NewInput::GetButtonDown(name) + Quorvane::NewInput::GetButton(name);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Frame50ActionsUpdatedAndPolled);

void BM_Poll50KeyIdsDirect(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    int n = 0;
    for (KeyId k : b.keys) n += b.input->pressed(k) + b.input->held(k);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Poll50KeyIdsDirect);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
