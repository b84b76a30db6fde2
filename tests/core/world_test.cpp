/*
 * Exercises a World through its test wrapper: component callbacks, handles, deferred and immediate
 * destruction, ids, node placement, services, scenes and the clock. Callback order is checked with
 * Recorder, whose overrides append "tag:event" to the vector g_calls points at; the fixture points
 * it at its own list for the length of a test. Loading and activation happen within add or
 * setActive, whereas first starts, updates and a plain destroy() wait for tw.step(), which is why
 * calls is compared both before and after a step. The bulk tests free objects in mixed orders and
 * check that the survivors keep their creation order.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Null except between SetUp and TearDown, and note() then records nothing. The fixture's world is
// destroyed after TearDown, so callbacks it may make as it ends are dropped.
std::vector<std::string>* g_calls = nullptr;

struct Recorder : Script {
  std::string tag = "r";
  void note(const char* what) {
    if (g_calls) g_calls->push_back(tag + ":" + what);
  }
  void onLoad() override { note("load"); }
  void onActivate() override { note("activate"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onLateUpdate() override { note("late"); }
  void onDeactivate() override { note("deactivate"); }
  void onDestroy() override { note("destroy"); }
};

KELTO_COMPONENT(Recorder, Script) { t.field("tag", &Recorder::tag); }

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
  test::TestWorld tw;
};

TEST_F(WorldTest, LifecycleRunsInFrameOrder) {
  auto& o = tw->createObject("a");
  o.add<Recorder>();
  // Adding to an active object loads and activates the component within the call, still under the
  // default tag; onStart waits for the first step.
  EXPECT_EQ(calls, (std::vector<std::string>{"r:load", "r:activate"}));
  calls.clear();
  tw.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r:start", "r:update", "r:late"}));
  calls.clear();
  o.setActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:deactivate"}));
  calls.clear();
  o.destroy();
  EXPECT_TRUE(calls.empty()) << "destruction is deferred";
  tw.step();
  // Only destroy is left to report, as deactivate was already sent by setActive(false).
  EXPECT_EQ(calls, (std::vector<std::string>{"r:destroy"}));
}

TEST_F(WorldTest, InactiveParentKeepsChildrenDormantUntilActivated) {
  auto& parent = tw->createObject("p");
  parent.setActive(false);
  auto& child = tw->createObject("c", &parent.node());
  // The tag is set after add, yet the load is later recorded as "c:load": under an inactive parent
  // onLoad waits for the activation, and the tag is in place by then.
  child.add<Recorder>()->tag = "c";
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
  EXPECT_EQ(calls, (std::vector<std::string>{"c:load", "c:activate"}));
}

TEST_F(WorldTest, DisabledComponentLoadsButDoesNotActivate) {
  auto& o = tw->createObject("a");
  o.setActive(false);
  auto* r = o.add<Recorder>();
  // Disabled while its object is inactive, before any callback has run; on an active object add
  // would already have activated it.
  r->setEnabled(false);
  o.setActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:load"}));
  calls.clear();
  tw.step();
  EXPECT_TRUE(calls.empty());
  r->setEnabled(true);
  tw.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r:activate", "r:start", "r:update", "r:late"}));
}

TEST_F(WorldTest, HandlesReadNullAfterDestruction) {
  auto& o = tw->createObject("a");
  auto* r = o.add<Recorder>();
  Handle<SceneObject> ho(&o);
  Handle<Recorder> hr(r);
  Handle<Node> hn(&o.node());
  o.destroy();
  // All three handles, the node's included, stay valid until the step carries the destruction out.
  EXPECT_TRUE(ho && hr && hn);
  tw.step();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hr);
  EXPECT_FALSE(hn);
}

TEST_F(WorldTest, ObjectsFreedBeforeTheirFirstFrameLeaveNothingWaiting) {
  auto& keep = tw->createObject("keep");
  keep.add<Recorder>()->tag = "keep";
  auto& paused = tw->createObject("paused");
  paused.add<Recorder>()->tag = "paused";
  // Deactivated before its first frame, so its start is still owed when it is activated again, and
  // it must keep its place behind keep.
  paused.setActive(false);
  // Copying and freeing many objects in a world that does not step.
  for (int i = 0; i < 5000; ++i) {
    auto& o = tw->createObject(fmt::format("t{}", i));
    o.add<Recorder>()->tag = "t";
    tw->destroyImmediate(o);
  }
  // Only two components still wait. The bound leaves room for some freed entries in the list, but
  // shows that 5000 of them do not pile up.
  EXPECT_LE(tw->pendingStarts(), 600u);
  calls.clear();
  paused.setActive(true);
  tw.step();
  std::vector<std::string> starts;
  for (const auto& c : calls)
    if (c.ends_with(":start")) starts.push_back(c);
  EXPECT_EQ(starts, (std::vector<std::string>{"keep:start", "paused:start"}));
}

// Frees the object named `victim` (if still there) from its own first frame.
struct FreesOnStart : Recorder {
  std::string victim;
  void onStart() override {
    Recorder::onStart();
    for (SceneObject* o : world().roots())
      if (o->name() == victim) world().destroyImmediate(*o);
    // Made in the middle of the start pass, so it has to wait for the next frame to start. With an
    // empty victim nothing is made.
    if (!victim.empty()) world().createObject("late").add<Recorder>()->tag = "late";
  }
};
KELTO_COMPONENT(FreesOnStart, Recorder) {}

TEST_F(WorldTest, WaitingComponentsStartInOrderWhateverIsFreedMeanwhile) {
  // Enough objects that the waiting list closes up several times as every
  // other one is freed; the survivors keep their places.
  std::vector<SceneObject*> made;
  for (int i = 0; i < 1200; ++i) {
    auto& o = tw->createObject(fmt::format("o{}", i));
    o.add<Recorder>()->tag = fmt::format("o{}", i);
    made.push_back(&o);
  }
  std::vector<std::string> expected;
  for (size_t i = 0; i < made.size(); ++i) {
    // Frees even numbers and multiples of 7: o1, o3 and o5 stay, o7 goes, o9 stays. Of the 600 odd
    // numbers 86 are multiples of 7, which leaves 514 survivors.
    if (i % 2 == 0 || i % 7 == 0) tw->destroyImmediate(*made[i]);
    else expected.push_back(fmt::format("o{}:start", i));
  }
  // Freeing the newest ones as well (the end of the list).
  for (int i = 0; i < 3; ++i) {
    auto& o = tw->createObject("tail");
    o.add<Recorder>()->tag = "tail";
    tw->destroyImmediate(o);
  }
  // A first frame that frees a component still waiting behind it, and makes a
  // new one, which waits for the next frame.
  auto& killer = tw->createObject("killer");
  auto* frees = killer.add<FreesOnStart>();
  frees->tag = "killer";
  frees->victim = "doomed";
  expected.push_back("killer:start");
  // Created after killer, so it waits behind it and is freed before its turn. It is left out of
  // expected, and must report destroy once but no start.
  tw->createObject("doomed").add<Recorder>()->tag = "doomed";
  calls.clear();
  tw.step();
  std::vector<std::string> starts;
  for (const auto& c : calls)
    if (c.ends_with(":start")) starts.push_back(c);
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "doomed:destroy"), 1);
  calls.clear();
  tw.step();
  starts.clear();
  for (const auto& c : calls)
    if (c.ends_with(":start")) starts.push_back(c);
  EXPECT_EQ(starts, (std::vector<std::string>{"late:start"}));
}

TEST_F(WorldTest, DestroyingParentDestroysChildren) {
  auto& p = tw->createObject("p");
  auto& c = tw->createObject("c", &p.node());
  Handle<SceneObject> hc(&c);
  p.destroy();
  tw.step();
  EXPECT_FALSE(hc);
  EXPECT_EQ(tw->objectCount(), 0u);
}

// Freeing objects in any order (a wide parent going at once, single objects
// here and there) keeps the count right and the survivors in creation order.
TEST_F(WorldTest, FreeingKeepsTheOthersInCreationOrder) {
  auto& wide = tw->createObject("wide");
  for (int i = 0; i < 300; ++i) tw->createObject("child", &wide.node());
  std::vector<Handle<SceneObject>> roots;
  for (int i = 0; i < 200; ++i) roots.emplace_back(&tw->createObject(fmt::format("r{}", i)));
  for (int i = 0; i < 200; i += 3) roots[static_cast<size_t>(i)]->destroy();
  wide.destroy();
  tw.step();
  // Indices 0, 3 and so on up to 198 are 67 roots; wide took its 300 children with it, so 133
  // objects stay.
  EXPECT_EQ(tw->objectCount(), 200u - 67u);
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i)
    if (i % 3 != 0) expected.push_back(fmt::format("r{}", i));
  std::vector<std::string> names;
  for (SceneObject* o : tw->roots()) names.push_back(o->name());
  EXPECT_EQ(names, expected);
  // Objects made after the freeing come last, and every survivor is still found.
  tw->createObject("late").setId("late");
  EXPECT_EQ(tw->roots().back()->name(), "late");
  EXPECT_NE(tw->findById("late"), nullptr);
  EXPECT_EQ(tw->findActiveObject("r199"), roots[199].get());
  // The last ones freed (their slots end the list) and a new one made: it
  // comes after the survivors, which keep their order and are all found.
  tw->destroyImmediate(*tw->findById("late"));
  tw->destroyImmediate(*roots[199]);
  tw->destroyImmediate(*roots[1]);
  auto& later = tw->createObject("later");
  expected.erase(std::remove(expected.begin(), expected.end(), "r199"), expected.end());
  expected.erase(std::remove(expected.begin(), expected.end(), "r1"), expected.end());
  expected.push_back("later");
  names.clear();
  for (SceneObject* o : tw->roots()) names.push_back(o->name());
  EXPECT_EQ(names, expected);
  // 133 survivors minus r199 and r1, plus later, make 132.
  EXPECT_EQ(tw->objectCount(), expected.size());
  // 198 is a multiple of 3, so r198 went in the first round; 197 is not, and r197 is the last
  // original root left once r199 is freed.
  EXPECT_EQ(tw->findActiveObject("r198"), nullptr);
  EXPECT_EQ(tw->findActiveObject("r197"), roots[197].get());
  tw->destroyImmediate(later);
  EXPECT_EQ(tw->objectCount(), expected.size() - 1);
}

TEST_F(WorldTest, AnIdCanBeGivenChangedAndTakenAway) {
  auto& a = tw->createObject("a");
  auto& b = tw->createObject("b");
  EXPECT_EQ(a.id(), "");
  EXPECT_EQ(tw->findById(""), nullptr) << "objects without an id are not found by an empty one";
  a.setId("first");
  b.setId("other");
  EXPECT_EQ(tw->findById("first"), &a);
  a.setId("second");
  EXPECT_EQ(a.id(), "second");
  EXPECT_EQ(tw->findById("first"), nullptr);
  EXPECT_EQ(tw->findById("second"), &a);
  // An empty id takes the id away; the object must no longer be found under the old one, and b's
  // id is untouched.
  a.setId("");
  EXPECT_EQ(a.id(), "");
  EXPECT_EQ(tw->findById("second"), nullptr);
  EXPECT_EQ(tw->findById("other"), &b);
}

TEST_F(WorldTest, DelayedDestroyWaitsGameTime) {
  auto& o = tw->createObject("a");
  Handle<SceneObject> h(&o);
  o.destroy(0.5f);
  // 29 steps are about 0.483 s and 31 about 0.517 s, so the delay of 0.5 s ends between the two
  // checks.
  tw.step(29);
  EXPECT_TRUE(h);
  tw.step(2);
  EXPECT_FALSE(h);
}

TEST_F(WorldTest, WorldPlacementFollowsParents) {
  auto& p = tw->createObject("p");
  p.node().setLocalPosition({1, 0, 0});
  // A quarter turn about Y carries the child's local +Z onto world +X, so (0, 0, 1) becomes (1, 0,
  // 0) and, added to the parent's (1, 0, 0), gives x = 2 and z = 0.
  p.node().setLocalEulerAngles({0, 90, 0});
  auto& c = tw->createObject("c", &p.node());
  c.node().setLocalPosition({0, 0, 1});
  Vec3 w = c.node().position();
  EXPECT_NEAR(w.x, 2, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  c.node().setPosition({5, 5, 5});
  EXPECT_NEAR(c.node().position().x, 5, 1e-5);
  EXPECT_NEAR(c.node().position().y, 5, 1e-5);
  EXPECT_NEAR(c.node().position().z, 5, 1e-5);
  EXPECT_EQ(p.node().find("c"), &c.node());
}

// The world position worked out from the local values of every node above,
// without anything a node keeps.
Vec3 placeFromLocals(const Node& n) {
  if (!n.parent()) return n.localPosition();
  const Node& p = *n.parent();
  // The offset is scaled, then turned, then added. In the first round below, once root has moved,
  // turned and grown, mid's local (0, 0, 2) is scaled by (2, 1, 3) to (0, 0, 6), turned 90 degrees
  // about Y to (6, 0, 0), and lands at (10, 0, -1).
  return placeFromLocals(p) + p.rotation().rotate(scale(p.lossyScale(), n.localPosition()));
}

TEST_F(WorldTest, KeptWorldPositionsFollowEveryMoveAbove) {
  auto& root = tw->createObject("root");
  auto& mid = tw->createObject("mid", &root.node());
  auto& leaf = tw->createObject("leaf", &mid.node());
  auto& other = tw->createObject("other");
  other.node().setLocalPosition({-3, 1, 4});
  other.node().setLocalEulerAngles({0, -45, 0});
  mid.node().setLocalPosition({0, 0, 2});
  leaf.node().setLocalPosition({1, 0.5f, 0});
  struct Move {
    const char* what;
    std::function<void()> apply;
  };
  // Each move builds on the ones before, so their order matters. The list runs twice without a
  // reset: the second round starts with mid under root and leaf under other, as the first left
  // them.
  const std::vector<Move> moves = {
      {"root moves", [&] { root.node().setLocalPosition({4, 0, -1}); }},
      {"root turns", [&] { root.node().setLocalEulerAngles({0, 90, 0}); }},
      {"root grows", [&] { root.node().setLocalScale({2, 1, 3}); }},
      {"mid turns", [&] { mid.node().setLocalEulerAngles({30, 0, 0}); }},
      {"mid placed in the world", [&] { mid.node().setPosition({7, 2, 7}); }},
      {"mid turned in the world", [&] { mid.node().setRotation(Quat::fromEuler({0, 0, 60})); }},
      {"mid under another, kept in place", [&] { mid.node().setParent(&other.node(), true); }},
      {"other moves", [&] { other.node().setLocalPosition({1, 1, 1}); }},
      {"mid back, keeping its local values", [&] { mid.node().setParent(&root.node(), false); }},
      {"leaf to the top, kept in place", [&] { leaf.node().setParent(nullptr, true); }},
      {"leaf under other, keeping its local values", [&] { leaf.node().setParent(&other.node(), false); }},
      {"other turns", [&] { other.node().setLocalEulerAngles({0, 10, 0}); }},
  };
  const SceneObject* watched[] = {&mid, &leaf};
  // Once with the nodes still marked moved from before, once cleared (as the
  // physics leaves them after reading the moves).
  for (bool cleared : {false, true}) {
    for (const Move& m : moves) {
      // Reading first gives each watched node a position that the move has to make stale; without
      // this read an old value returned after a move could go unnoticed.
      for (const SceneObject* o : watched) (void)o->node().position();  // kept from here on
      if (cleared)
        for (SceneObject* o : {&root, &mid, &leaf, &other}) o->node().clearTransformDirty();
      m.apply();
      for (const SceneObject* o : watched) {
        Vec3 got = o->node().position(), want = placeFromLocals(o->node());
        EXPECT_NEAR(got.x, want.x, 1e-4f) << m.what << ", " << o->name() << (cleared ? " (cleared)" : "");
        EXPECT_NEAR(got.y, want.y, 1e-4f) << m.what << ", " << o->name() << (cleared ? " (cleared)" : "");
        EXPECT_NEAR(got.z, want.z, 1e-4f) << m.what << ", " << o->name() << (cleared ? " (cleared)" : "");
      }
    }
  }
}

struct FirstService : Service {
  World* world = nullptr;
  std::vector<std::string>* seen = nullptr;
  // Only declared here, because the body looks up SecondService, which comes later.
  ~FirstService() override;
};
struct SecondService : Service {
  World* world = nullptr;
  std::vector<std::string>* seen = nullptr;
  int mark = 0;
  // Runs while the world is replacing or ending the service, so its lookups show what can be found
  // at that moment; mark tells the two instances apart.
  ~SecondService() override {
    if (seen)
      seen->push_back(fmt::format("second {} goes; first {}, second {}", mark, world->service<FirstService>() ? "found" : "gone",
                                  world->service<SecondService>() ? "found" : "gone"));
  }
};
FirstService::~FirstService() {
  if (seen) seen->push_back(fmt::format("first goes; second {}", world->service<SecondService>() ? "found" : "gone"));
}
struct NeverSetService : Service {};

TEST_F(WorldTest, ServicesAreFoundPerWorldReplacedAndGoneAsTheWorldEnds) {
  // Outside the inner block, since the destructors still write to it as w ends.
  std::vector<std::string> seen;
  {
    World w{World::Isolated{}};
    World bare{World::Isolated{}};
    auto first = std::make_unique<FirstService>();
    first->world = &w;
    first->seen = &seen;
    FirstService& f = w.setService(std::move(first));
    auto second = std::make_unique<SecondService>();
    second->world = &w;
    second->seen = &seen;
    second->mark = 1;
    w.setService(std::move(second));
    EXPECT_EQ(w.service<FirstService>(), &f);
    EXPECT_EQ(w.service<NeverSetService>(), nullptr);
    EXPECT_EQ(bare.service<FirstService>(), nullptr) << "a service of one world is not another's";
    EXPECT_EQ(bare.service<SecondService>(), nullptr);
    auto replacement = std::make_unique<SecondService>();
    replacement->world = &w;
    replacement->seen = &seen;
    replacement->mark = 2;
    SecondService& r = w.setService(std::move(replacement));
    EXPECT_EQ(w.service<SecondService>(), &r);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "second 1 goes; first found, second found") << "the replacement is in place as the old one goes";
    // Cleared so that the final comparison sees only what the end of w adds.
    seen.clear();
  }
  // Last set goes first; a service going away is not found, neither by
  // itself nor by those still there.
  EXPECT_EQ(seen, (std::vector<std::string>{"second 2 goes; first found, second gone", "first goes; second gone"}));
}

TEST_F(WorldTest, PersistentObjectsSurviveSceneUnload) {
  Scene& s = *tw->activeScene();
  auto& keep = tw->createObject("keep");
  auto& gone = tw->createObject("gone");
  keep.markPersistent();
  Handle<SceneObject> hk(&keep), hg(&gone);
  // No step follows: unloading frees gone within the call, while the persistent mark spares keep.
  tw->unloadScene(s);
  EXPECT_TRUE(hk);
  EXPECT_FALSE(hg);
}

TEST_F(WorldTest, FindActiveObjectSkipsInactive) {
  auto& a = tw->createObject("ADManager");
  a.setActive(false);
  EXPECT_EQ(tw->findActiveObject("ADManager"), nullptr);
  a.setActive(true);
  EXPECT_EQ(tw->findActiveObject("ADManager"), &a);
}

TEST_F(WorldTest, TimeScaleStopsGameTimeOnly) {
  tw->clock().setTimeScale(0);
  tw.step(10);
  EXPECT_EQ(tw->clock().time(), 0.0);
  // Ten steps of 1/60 s pass in real time while game time stays at exactly zero.
  EXPECT_NEAR(tw->clock().unscaledTime(), 10.0 / 60.0, 1e-6);
}

TEST_F(WorldTest, LargeDeltasAreClamped) {
  // One frame of 5 s counts as 0.1 s of game time, so a long stall cannot turn into one huge step.
  tw.step(1, 5.0f);
  EXPECT_NEAR(tw->clock().deltaTime(), 0.1f, 1e-6);
}

}  // namespace
}  // namespace kelto
