#include <gtest/gtest.h>

#include "engine/core/event_hook.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

struct Counter : Script {
  int hits = 0;
  int last = 0;
  void hit() { ++hits; }
  void add(int32_t n) { last = n; hits += n; }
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
  hook.bindings().push_back(b);
  int listened = 0;
  hook.addListener([&] { ++listened; });
  hook.invoke();
  EXPECT_EQ(c->hits, 2);
  EXPECT_EQ(listened, 1);
  o.destroy();
  tw.step();
  hook.invoke();  // target gone: only the listener runs
  EXPECT_EQ(listened, 2);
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
  hook.invoke(7);
  EXPECT_EQ(c->hits, 107);
  EXPECT_EQ(c->last, 100);
}

TEST(EventHook, SceneObjectOperationsTargetTheObject) {
  test::TestWorld tw;
  auto& o = tw->createObject("o");
  EventHook hook;
  HookBinding b;
  b.targetObject = &o;
  b.op = sceneObjectType().findOp("setActive");
  b.arg = false;
  hook.bindings().push_back(b);
  hook.invoke();
  EXPECT_FALSE(o.activeSelf());
}

}  // namespace
}  // namespace kelto
