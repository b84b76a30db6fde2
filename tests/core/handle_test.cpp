/*
 * Checks how event hooks reach their targets: through bindings, which pair a target with a
 * registered operation, and through plain listener functions. The small scripts here register
 * operations so that the tests can look them up by name and bind them. Special attention goes to
 * lifetime, as a target or even the hook itself can vanish before or during a call.
 */
#include <gtest/gtest.h>

#include "engine/core/event_hook.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Keeps a running total and the latest argument, so a test can tell both what was called and in
// which order.
struct Counter : Script {
  int hits = 0;
  int last = 0;
  void hit() { ++hits; }
  void add(int32_t n) {
    last = n;
    hits += n;
  }
};
KELTO_COMPONENT(Counter, Script) {
  t.op("hit", &Counter::hit);
  t.op("add", &Counter::add);
}

TEST(EventHook, CallsBoundOperationsAndSkipsDestroyedTargets) {
  test::TestWorld tw;
  auto& o = tw->createObject("c");
  auto* c = o.add<Counter>();
  EventHook hook;
  HookBinding b;
  b.targetComponent = c;
  b.op = typeInfoStorage<Counter>().findOp("hit");
  hook.bindings().push_back(b);
  // The same binding twice is not merged: one invoke() hits twice.
  hook.bindings().push_back(b);
  int listened = 0;
  hook.addListener([&] { ++listened; });
  hook.invoke();
  EXPECT_EQ(c->hits, 2);
  EXPECT_EQ(listened, 1);
  o.destroy();
  // Stepping a frame lets the destruction finish before the hook is invoked again.
  tw.step();
  hook.invoke();  // target gone: only the listener runs
  EXPECT_EQ(listened, 2);
}

// Owns a hook whose binding frees the owner at once, as a scene change made
// outside a frame frees the scene's objects.
struct HookOwner : Script {
  EventHook onDone;
  void vanish() { world().destroyImmediate(object()); }
};
KELTO_COMPONENT(HookOwner, Script) { t.op("vanish", &HookOwner::vanish); }

TEST(EventHook, ABindingThatFreesTheHooksOwnerStillRunsTheListeners) {
  test::TestWorld tw;
  auto& o = tw->createObject("owner");
  auto* owner = o.add<HookOwner>();
  HookBinding b;
  b.targetComponent = owner;
  b.op = typeInfoStorage<HookOwner>().findOp("vanish");
  owner->onDone.bindings().push_back(b);
  int listened = 0;
  owner->onDone.addListener([&] { ++listened; });
  // After the call the raw owner pointer dangles, so only this handle may be asked whether the
  // component still exists.
  Handle<Component> alive(owner);
  owner->onDone.invoke();
  EXPECT_FALSE(alive);
  EXPECT_EQ(listened, 1) << "the listeners were taken before the owner went";
}

TEST(EventHook, IntHookPassesItsValueOrTheFixedArgument) {
  test::TestWorld tw;
  auto* c = tw->createObject("c").add<Counter>();
  IntEventHook hook;
  HookBinding pass;
  pass.targetComponent = c;
  pass.op = typeInfoStorage<Counter>().findOp("add");
  pass.passInt = true;
  HookBinding fixed = pass;
  fixed.passInt = false;
  fixed.arg = int32_t{100};
  hook.bindings() = {pass, fixed};
  // The first binding passes on the 7, the second ignores it and uses its own 100. The total is
  // 107, and last being 100 shows that bindings run in order.
  hook.invoke(7);
  EXPECT_EQ(c->hits, 107);
  EXPECT_EQ(c->last, 100);
}

TEST(EventHook, SceneObjectOperationsTargetTheObject) {
  test::TestWorld tw;
  auto& o = tw->createObject("o");
  EventHook hook;
  HookBinding b;
  // Operations of the object itself use targetObject in place of targetComponent and come from
  // sceneObjectType().
  b.targetObject = &o;
  b.op = sceneObjectType().findOp("setActive");
  b.arg = false;
  hook.bindings().push_back(b);
  hook.invoke();
  EXPECT_FALSE(o.activeSelf());
}

}  // namespace
}  // namespace kelto
