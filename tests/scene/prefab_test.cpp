/*
 * Loads scenes and prefabs, from inline YAML or from files the test writes, and checks the live
 * objects, the wiring and the error texts that come out. Hooks are fired by hand, and the hit
 * counts on ProbeTarget components show which object a binding really reached. Each test makes its
 * own world, so no state passes between tests. Expected error lines count from the first line of
 * the YAML text, so adding or removing a line in a snippet means changing the numbers below it.
 */
#include <gtest/gtest.h>

#include "engine/scene/prefab.h"
#include "tests/scene/probes.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/check_lines.h"
#include "tests/support/game_fixture.h"

namespace kelto::test {
namespace {

// Searches only top-level objects and returns the first with that name, or nullptr. Callers
// dereference the result directly, so they first assert that the load succeeded.
SceneObject* root(World& w, const std::string& name) {
  for (SceneObject* r : w.roots())
    if (r->name() == name) return r;
  return nullptr;
}

// A missing prefab gives nullptr, not a Prefab whose document failed, and path() is the name
// passed to load, without a file extension.
TEST(Prefab, LoadsThroughResources) {
  SceneWorld w;
  auto prefab = w->service<Resources>()->load<Prefab>("Prefabs/Shard");
  ASSERT_NE(prefab, nullptr);
  EXPECT_TRUE(prefab->document().ok());
  EXPECT_EQ(prefab->path(), "Prefabs/Shard");
  EXPECT_EQ(w->service<Resources>()->load<Prefab>("Prefabs/Nothing"), nullptr);
}

// In an override key a bare component name means the instance's root object, while
// `Glow/ProbeTarget` means that component on the child Glow. Shard A has no such overrides and
// acts as the control: it must keep the prefab's count 1 and label "glow" while B gets 5 and
// "bright", which shows that B's changes do not leak into the shared prefab.
TEST(Prefab, InstancesWithOverridesAndTheirOwnWiring) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Level
    children:
      - prefab: Prefabs/Shard
        name: Shard A
        transform: {position: [1, 0, 0]}
      - prefab: Prefabs/Shard
        name: Shard B
        id: shardB
        active: false
        transform: {position: [2, 0, 0]}
        overrides:
          ProbeTarget: {count: 5}
          Glow/ProbeTarget: {label: bright}
          Glow/ProbeLinks:
            onFire:
              - {target: Level, op: ProbeTarget.hit}
        children:
          - name: Extra
        components:
          - type: ProbeLinks
            other: "#shardB/Extra"
    components:
      - type: ProbeTarget
)");
  ASSERT_TRUE(r.ok);
  Node* a = root(w.world(), "Level")->node().find("Shard A");
  Node* b = root(w.world(), "Level")->node().find("Shard B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(a->object().get<ProbeTarget>()->count, 1);
  EXPECT_EQ(b->object().get<ProbeTarget>()->count, 5);
  EXPECT_FALSE(b->object().activeSelf());
  EXPECT_EQ(a->find("Glow")->object().get<ProbeTarget>()->label, "glow");
  EXPECT_EQ(b->find("Glow")->object().get<ProbeTarget>()->label, "bright");
  // References inside the prefab point into their own instance.
  auto* linksA = a->find("Glow")->object().get<ProbeLinks>();
  EXPECT_EQ(linksA->other.get(), &a->object());
  EXPECT_EQ(linksA->target.get(), a->find("Glow")->object().get<ProbeTarget>());
  linksA->onFire.invoke();
  EXPECT_EQ(a->object().get<ProbeTarget>()->hits, 1);
  // The override replaced the prefab's binding with the scene's.
  auto* linksB = b->find("Glow")->object().get<ProbeLinks>();
  // B's root stays at 0 because the override dropped the prefab's binding to it. Level's single
  // hit comes from this call alone, so A's earlier invoke stayed within A.
  linksB->onFire.invoke();
  EXPECT_EQ(b->object().get<ProbeTarget>()->hits, 0);
  EXPECT_EQ(root(w.world(), "Level")->get<ProbeTarget>()->hits, 1);
  // Extra children and components of the instance.
  auto* added = b->object().get<ProbeLinks>();
  ASSERT_NE(added, nullptr);
  // `#shardB/Extra` starts at the id given to the instance and walks down to a child that the same
  // entry adds, so a component can refer to objects introduced beside it.
  EXPECT_EQ(added->other.get(), &b->find("Extra")->object());
}

// An override replaces a list or a hook; {append: [...]} adds to the prefab's.
TEST(Prefab, ListOverridesMayAppend) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Level
    components: [{type: ProbeTarget}]
  - prefab: Prefabs/Shard
    overrides:
      Glow/ProbeLinks:
        onFire: {append: [{target: Level, op: ProbeTarget.hit}]}
        list: {append: [Level]}
        entries: {append: [{label: second}]}
)");
  ASSERT_TRUE(r.ok) << r.errors.at(0).text();
  // Roots come back in file order: 0 is Level, 1 is the Shard instance.
  Node* glow = r.roots[1]->node().find("Glow");
  auto* links = glow->object().get<ProbeLinks>();
  links->onFire.invoke();
  EXPECT_EQ(r.roots[1]->get<ProbeTarget>()->hits, 1) << "the prefab's own binding stays";
  EXPECT_EQ(r.roots[0]->get<ProbeTarget>()->hits, 1) << "the appended one follows it";
  // The prefab's own list and entries are empty, so appending one element leaves exactly one.
  ASSERT_EQ(links->list.size(), 1u);
  EXPECT_EQ(links->list[0].get(), r.roots[0]);
  ASSERT_EQ(links->entries.size(), 1u);
  EXPECT_EQ(links->entries[0].label, "second");

  auto bad = w.load("objects:\n  - prefab: Prefabs/Shard\n    overrides:\n      Glow/ProbeLinks:\n"
                    "        onFire: {append: {target: Shard, op: ProbeTarget.hit}}\n"
                    "        list: {add: [Shard]}\n");
  ASSERT_EQ(bad.errors.size(), 2u);
  EXPECT_EQ(bad.errors[0].line, 5);
  EXPECT_NE(bad.errors[0].message.find("append: wants a list of what 'onFire' holds"), std::string::npos)
      << bad.errors[0].message;
  EXPECT_EQ(bad.errors[1].line, 6);
  EXPECT_NE(bad.errors[1].message.find("wrong value type for 'list'"), std::string::npos) << bad.errors[1].message;
}

// A prefab may name an id that only the scenes using it define (the level
// manager a shard reports to): each instance reaches the scene's object, and
// the prefab checked alone is not wrong for it.
TEST(Prefab, IdsAPrefabDoesNotDefineAreTheScenes) {
  GameFixture f;
  f.writeAsset("Prefabs/Caller.yaml",
               "name: Caller\ncomponents:\n  - type: ProbeLinks\n    onFire: [{target: \"#counter\", op: ProbeTarget.hit}]\n");
  f.writeAsset("Scenes/Main.yaml",
               "objects:\n  - {name: Counter, id: counter, components: [{type: ProbeTarget}]}\n"
               "  - {prefab: Prefabs/Caller, name: One}\n  - {prefab: Prefabs/Caller, name: Two}\n");
  f.writeAsset("Scenes/Lacking.yaml", "objects:\n  - {prefab: Prefabs/Caller}\n");
  auto r = loadSceneFile(f.world(), (f.assets() / "Scenes/Main.yaml").string());
  ASSERT_TRUE(r.ok);
  // One shot from each instance, both landing on the same Counter, makes 2 hits.
  r.roots[1]->get<ProbeLinks>()->onFire.invoke();
  r.roots[2]->get<ProbeLinks>()->onFire.invoke();
  EXPECT_EQ(r.roots[0]->get<ProbeTarget>()->hits, 2);

  EXPECT_EQ(checkLines(f.assets(), "Prefabs/Caller.yaml"), std::vector<std::string>{});
  // Checking the scene does report the missing id, and the message points into the prefab, where
  // the reference is written, not at the scene that instances it.
  EXPECT_EQ(checkLines(f.assets(), "Scenes/Lacking.yaml"),
            std::vector<std::string>{"Prefabs/Caller.yaml:4: unresolved reference '#counter': no object has the id 'counter'"});
}

// A key with no component part changes the object itself: its active flag, layer and transform.
TEST(Prefab, OverridesOfThePrefabsObjects) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - prefab: Prefabs/Shard
    overrides:
      Glow: {active: false, layer: 7, transform: {position: [0, 3, 0]}}
)");
  ASSERT_TRUE(r.ok);
  Node* glow = r.roots[0]->node().find("Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_FALSE(glow->object().activeSelf());
  EXPECT_EQ(glow->object().layer(), 7);
  EXPECT_EQ(glow->localPosition(), Vec3(0, 3, 0));
  // Zero loads shows that the override took effect before the lifecycle reached Glow. If the
  // object had been active even briefly, onLoad would have raised the count to 1.
  EXPECT_EQ(glow->object().get<ProbeTarget>()->loads, 0);
}

TEST(Prefab, OverrideErrorsNameTheSceneLine) {
  SceneWorld w;
  auto r = w.load("objects:\n  - prefab: Prefabs/Shard\n    overrides:\n      Glow/ProbeSpecial: {count: 1}\n"
                  "      Nowhere/ProbeTarget: {count: 1}\n      ProbeTarget: {cuont: 2}\n");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].line, 4);
  EXPECT_NE(r.errors[0].message.find("has no ProbeSpecial component"), std::string::npos);
  EXPECT_EQ(r.errors[1].line, 5);
  EXPECT_NE(r.errors[1].message.find("no object 'Nowhere'"), std::string::npos);
  EXPECT_EQ(r.errors[2].line, 6);
  // The file is the scene's default name from SceneWorld::load, not the prefab's path, since the
  // override is written in the scene.
  EXPECT_EQ(r.errors[2].file, "inline.yaml");
}

// A reference inside a nested prefab resolves within the innermost instance: Glow's `other` is its
// parent Inner, not the outer Holder.
TEST(Prefab, NestedPrefabsAndSelfNesting) {
  SceneWorld w;
  auto ok = w.load("objects:\n  - prefab: Prefabs/Nested\n");
  ASSERT_TRUE(ok.ok);
  Node* inner = root(w.world(), "Holder")->node().find("Inner/Glow");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->object().get<ProbeLinks>()->other.get(), &inner->parent()->object());

  auto loop = w.load("objects:\n  - prefab: Prefabs/Loop\n");
  EXPECT_FALSE(loop.ok);
  bool nestError = false;
  // The loop may produce other errors too, so the nesting message is searched for among all of
  // them instead of being expected at a fixed index.
  for (auto& e : loop.errors) nestError = nestError || e.message.find("nest too deep") != std::string::npos;
  EXPECT_TRUE(nestError);
}

// Naming a prefab path in a field makes the loader fill it with the loaded Prefab, which a script
// can then instantiate as often as it likes.
TEST(Prefab, ScriptsInstantiateWhatAFieldNames) {
  SceneWorld w;
  auto r = w.load("objects:\n  - name: Spawner\n    components:\n      - {type: ProbeLinks, spawn: Prefabs/Shard}\n");
  ASSERT_TRUE(r.ok);
  auto* spawner = r.roots[0]->get<ProbeLinks>();
  ASSERT_NE(spawner->spawn, nullptr);
  SceneObject* copy = instantiatePrefab(w.world(), *spawner->spawn, Vec3(4, 5, 6), Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Shard");
  EXPECT_EQ(copy->node().position(), Vec3(4, 5, 6));
  // onLoad has already run once when instantiatePrefab returns, so the caller gets an object that
  // is awake.
  EXPECT_EQ(copy->get<ProbeTarget>()->loads, 1);
  EXPECT_EQ(copy->scene(), w->activeScene());
  // This overload takes a path and a parent node instead of a loaded prefab and a pose.
  SceneObject* under = instantiatePrefab(w.world(), "Prefabs/Shard", &r.roots[0]->node());
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->node().parent(), &r.roots[0]->node());
  // An unknown path returns nullptr and logs an error, so callers have to check the result.
  EXPECT_EQ(instantiatePrefab(w.world(), "Prefabs/Nothing"), nullptr);
  EXPECT_TRUE(w.log().contains(LogLevel::Error, "missing prefab 'Prefabs/Nothing'"));
}

}  // namespace
}  // namespace kelto::test
