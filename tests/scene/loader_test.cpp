/*
 * Feeds YAML scenes to the loader and checks the objects it builds or the errors it reports.
 * Successful loads are inspected through probe components, whose fields cover the value kinds and
 * whose counters record hook calls and lifecycle calls. Failing loads are checked for file, line
 * and message, and the fixture-driven ones also for a log entry and an unchanged object count.
 * Objects are looked up again by path after loading, so the tests also confirm the names and
 * nesting that the loader produced.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "tests/scene/probes.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

// Splits the path at its first slash: the part before it selects a root by name, the rest is
// looked up below that root. For `Canvas/Panel/Text` that is the root Canvas and then
// `Panel/Text`. The first root with a matching name decides the result, even if a later root of
// the same name would have the child. Returns null when nothing matches.
SceneObject* find(World& w, const std::string& path) {
  auto slash = path.find('/');
  for (SceneObject* r : w.roots())
    if (r->name() == path.substr(0, slash)) {
      if (slash == std::string::npos) return r;
      Node* n = r->node().find(path.substr(slash + 1));
      return n ? &n->object() : nullptr;
    }
  return nullptr;
}

TEST(SceneLoader, ReadsEveryKindOfValue) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Thing
    layer: 5
    active: true
    transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: 2}
    components:
      - type: ProbeLinks
        mask: [0, 3, 31]
        key: Space
        tint: "#ff8000"
        offset: [0.5, -1, 2]
        size: [3, 4]
        cell: [7, -2]
        turn: [0, 0, 90]
        speed: 2.5
        count: -4
        on: yes
        text: hello
        notes: Text/Notes
        entries:
          - {label: first}
          - {label: second}
        single: {label: solo}
  - name: Masked
    components:
      - type: ProbeLinks
        mask: 6
        tint: [0, 0.5, 1]
)");
  ASSERT_TRUE(r.ok);
  SceneObject* thing = find(w.world(), "Thing");
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->layer(), 5);
  EXPECT_EQ(thing->node().localPosition(), Vec3(1, 2, 3));
  // A single number for scale is spread over all three axes.
  EXPECT_EQ(thing->node().localScale(), Vec3(2, 2, 2));
  EXPECT_NEAR(thing->node().localEulerAngles().y, 90, 1e-3);
  auto* p = thing->get<ProbeLinks>();
  ASSERT_NE(p, nullptr);
  // In list form the mask's entries are layer numbers, and each sets its own bit; 31 checks the
  // topmost bit of the 32.
  EXPECT_EQ(p->mask.bits, (1u << 0) | (1u << 3) | (1u << 31));
  EXPECT_EQ(p->key, KeyId(Key::Space));
  EXPECT_FLOAT_EQ(p->tint.r, 1);
  // The green part of `#ff8000` is hex 80, which is 128 of 255. Six digits give no alpha, so it is
  // expected to be 1.
  EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(p->tint.b, 0);
  EXPECT_FLOAT_EQ(p->tint.a, 1);
  EXPECT_EQ(p->offset, Vec3(0.5f, -1, 2));
  EXPECT_EQ(p->size, Vec2(3, 4));
  EXPECT_EQ(p->cell, (Vec2i{7, -2}));
  EXPECT_NEAR(p->turn.toEuler().z, 90, 1e-3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, -4);
  EXPECT_TRUE(p->on);
  EXPECT_EQ(p->text, "hello");
  ASSERT_NE(p->notes, nullptr);
  EXPECT_EQ(p->notes->text(), "plain notes\n");
  ASSERT_EQ(p->entries.size(), 2u);
  EXPECT_EQ(p->entries[1].label, "second");
  EXPECT_EQ(p->single.label, "solo");
  auto* masked = find(w.world(), "Masked")->get<ProbeLinks>();
  // A plain number is taken as the bits themselves: 6 is binary 110, layers 1 and 2, and not layer
  // 6.
  EXPECT_EQ(masked->mask.bits, 6u);
  // Three numbers give red, green and blue, and alpha is again filled in as 1.
  EXPECT_EQ(masked->tint, (Rgba{0, 0.5f, 1, 1}));
  // Untouched fields keep their defaults.
  EXPECT_EQ(masked->text, "default");
}

TEST(SceneLoader, ReferencesResolveForwardByPathAndById) {
  SceneWorld w;
  // Wiring stands first, so every object it refers to appears later in the file and must be
  // resolved after the objects are known. Ids are quoted because YAML would otherwise read a `#`
  // after a space as the start of a comment.
  auto r = w.load(R"(
objects:
  - name: Wiring
    components:
      - type: ProbeLinks
        other: Canvas/Panel/Text
        node: "#player/Hand"
        target: "#player"
        list: [Canvas, "#player", Canvas/Panel]
        entries:
          - {label: a, who: "#player/Hand"}
  - name: Canvas
    children:
      - name: Panel
        children:
          - name: Text
  - name: Player
    id: player
    components:
      - type: ProbeTarget
        label: body
    children:
      - name: Hand
        components:
          - type: ProbeTarget
            label: hand
)");
  ASSERT_TRUE(r.ok);
  auto* p = find(w.world(), "Wiring")->get<ProbeLinks>();
  EXPECT_EQ(p->other.get(), find(w.world(), "Canvas/Panel/Text"));
  // An id can begin a path: `#player/Hand` finds the object with that id and then its child Hand.
  EXPECT_EQ(p->node.get(), &find(w.world(), "Player/Hand")->node());
  ASSERT_TRUE(p->target);
  EXPECT_EQ(p->target->label, "body");
  ASSERT_EQ(p->list.size(), 3u);
  EXPECT_EQ(p->list[0].get(), find(w.world(), "Canvas"));
  EXPECT_EQ(p->list[1].get(), find(w.world(), "Player"));
  EXPECT_EQ(p->list[2].get(), find(w.world(), "Canvas/Panel"));
  ASSERT_TRUE(p->entries[0].who);
  EXPECT_EQ(p->entries[0].who->label, "hand");
  EXPECT_EQ(find(w.world(), "Player")->id(), "player");
  // Everything was wired before the first lifecycle call.
  EXPECT_TRUE(p->otherAtLoad);
  EXPECT_TRUE(p->targetAtLoad);
}

TEST(SceneLoader, ComponentReferenceMayNameItsType) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Both
    components:
      - type: ProbeTarget
        label: plain
      - type: ProbeSpecial
        label: special
  - name: Wiring
    components:
      - type: ProbeLinks
        target: {object: Both, component: ProbeSpecial}
        entries:
          - {who: Both}
)");
  ASSERT_TRUE(r.ok);
  auto* p = find(w.world(), "Wiring")->get<ProbeLinks>();
  // Both components on the object fit a ProbeTarget reference. Naming the type picks the
  // ProbeSpecial, while the bare path takes the first fitting one in file order, the plain
  // ProbeTarget.
  EXPECT_EQ(p->target->label, "special");
  EXPECT_EQ(p->entries[0].who->label, "plain");
}

TEST(SceneLoader, HookBindingsCallRegisteredOperations) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Source
    components:
      - type: ProbeLinks
        onFire:
          - {target: Target, op: ProbeTarget.hit}
          - {target: Target, op: ProbeTarget.setInt, arg: 7}
          - {target: Target, op: ProbeTarget.setFloat, arg: 1.5}
          - {target: Target, op: ProbeTarget.setText, arg: done}
          - {target: Target, op: ProbeTarget.setFlag, arg: true}
          - {target: Target, op: ProbeTarget.setRef, arg: "Target/Child"}
          - {target: Lamp, op: SceneObject.setActive, arg: false}
        entries:
          - hook:
              - {target: Target, op: ProbeTarget.hit}
  - name: Target
    components:
      - type: ProbeTarget
    children:
      - name: Child
  - name: Lamp
)");
  ASSERT_TRUE(r.ok);
  auto* p = find(w.world(), "Source")->get<ProbeLinks>();
  auto* t = find(w.world(), "Target")->get<ProbeTarget>();
  // A single invoke runs all seven bindings. Each of the argument kinds is stored in its own
  // field, so a value converted to the wrong type or sent to the wrong operation shows up below.
  p->onFire.invoke();
  EXPECT_EQ(t->hits, 1);
  EXPECT_EQ(t->lastInt, 7);
  EXPECT_FLOAT_EQ(t->lastFloat, 1.5f);
  EXPECT_EQ(t->lastText, "done");
  EXPECT_TRUE(t->flag);
  EXPECT_EQ(t->lastRef.get(), find(w.world(), "Target/Child"));
  EXPECT_FALSE(find(w.world(), "Lamp")->activeSelf());
  p->entries[0].hook.invoke();
  // The hook in the entry reaches the same target as onFire, so its hit brings the count from 1 to
  // 2.
  EXPECT_EQ(t->hits, 2);
  EXPECT_EQ(p->onFire.bindings()[0].opText(), "ProbeTarget.hit");
}

TEST(SceneLoader, AnIdKeptFromAnEarlierSceneWinsOverTheFilesOwnCopy) {
  SceneWorld w;
  SceneObject& running = w.world().createObject("Manager");
  running.setId("manager");
  running.add<ProbeTarget>();
  // This is what separates the two objects made in code: both have an id that the file uses again,
  // but only this one is marked persistent. The file's `#manager` therefore goes to the running
  // object, while `#elsewhere` goes to the file's own Local.
  running.markPersistent();
  SceneObject& other = w.world().createObject("Elsewhere");
  other.setId("elsewhere");
  other.add<ProbeTarget>();
  auto r = w.load(R"(
objects:
  - name: Source
    components:
      - type: ProbeLinks
        onFire:
          - {target: "#manager", op: ProbeTarget.hit}
          - {target: "#elsewhere", op: ProbeTarget.hit}
  - name: Copy
    id: manager
    components:
      - type: ProbeTarget
  - name: Local
    id: elsewhere
    components:
      - type: ProbeTarget
)");
  ASSERT_TRUE(r.ok);
  find(w.world(), "Source")->get<ProbeLinks>()->onFire.invoke();
  EXPECT_EQ(running.get<ProbeTarget>()->hits, 1) << "the running manager, not the scene's copy";
  EXPECT_EQ(find(w.world(), "Copy")->get<ProbeTarget>()->hits, 0);
  EXPECT_EQ(find(w.world(), "Local")->get<ProbeTarget>()->hits, 1) << "objects that are not kept do not count";
  EXPECT_EQ(other.get<ProbeTarget>()->hits, 0);
}

TEST(SceneLoader, IntHookPassesItsNumberOrAFixedOne) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Source
    components:
      - type: ProbeLinks
        onCount:
          - {target: A, op: ProbeTarget.setInt, arg: pass}
          - {target: B, op: ProbeTarget.setInt, arg: 3}
          - {target: B, op: ProbeTarget.setFloat, arg: pass}
  - name: A
    components: [{type: ProbeTarget}]
  - name: B
    components: [{type: ProbeTarget}]
)");
  ASSERT_TRUE(r.ok);
  // A and the last binding on B receive the invoked 42, as an int and converted to a float. B's
  // setInt has a fixed argument and keeps its 3.
  find(w.world(), "Source")->get<ProbeLinks>()->onCount.invoke(42);
  EXPECT_EQ(find(w.world(), "A")->get<ProbeTarget>()->lastInt, 42);
  EXPECT_EQ(find(w.world(), "B")->get<ProbeTarget>()->lastInt, 3);
  EXPECT_FLOAT_EQ(find(w.world(), "B")->get<ProbeTarget>()->lastFloat, 42.0f);
}

TEST(SceneLoader, ObjectsComeToLifeOnlyOnceEverythingIsBuilt) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: On
    components: [{type: ProbeTarget}]
  - name: Off
    active: false
    components: [{type: ProbeTarget}]
  - name: Disabled
    components: [{type: ProbeTarget, enabled: false}]
)");
  ASSERT_TRUE(r.ok);
  // Inactive objects are still built and returned as roots; only their activation differs.
  ASSERT_EQ(r.roots.size(), 3u);
  EXPECT_EQ(find(w.world(), "On")->get<ProbeTarget>()->loads, 1);
  EXPECT_TRUE(find(w.world(), "On")->activeInHierarchy());
  EXPECT_FALSE(find(w.world(), "Off")->activeInHierarchy());
  // A component on an inactive object must not be loaded by the scene load, even though it is
  // enabled itself.
  EXPECT_EQ(find(w.world(), "Off")->get<ProbeTarget>()->loads, 0);
  EXPECT_FALSE(find(w.world(), "Disabled")->get<ProbeTarget>()->enabled());
}

TEST(SceneLoader, SettingsAreHandedBack) {
  SceneWorld w;
  // An empty object list is a valid scene, so settings can be loaded by themselves. They come back
  // in the result as a YAML node that the caller reads.
  auto r = w.load("settings:\n  navigation: {agentRadius: 0.3}\nobjects: []\n");
  ASSERT_TRUE(r.ok);
  EXPECT_FLOAT_EQ(r.settings["navigation"]["agentRadius"].as<float>(), 0.3f);
}

// Every kind of error names the file and the line, and nothing is built.
struct ErrorCase {
  // Relative to the `errors` folder of the scene fixtures.
  const char* file;
  // Counted from 1, as in the reported errors.
  int line;
  // A part of the expected message, not the whole text.
  const char* message;
};

class SceneLoaderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SceneLoaderErrors, NameFileAndLineAndBuildNothing) {
  const ErrorCase& c = GetParam();
  SceneWorld w;
  // Taken before the load, so the comparison at the end shows whether a failed load left objects
  // in the world.
  size_t before = w->objectCount();
  std::string path = sceneFixtures() + "/errors/" + c.file;
  SceneLoadResult r = loadSceneFile(w.world(), path);
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  bool found = false;
  for (const auto& e : r.errors) {
    EXPECT_EQ(e.file, path);
    // Line and text must match on the same error. It is enough that one of the errors does, so a
    // fixture may cause further ones.
    if (e.line == c.line && e.message.find(c.message) != std::string::npos) found = true;
  }
  EXPECT_TRUE(found) << r.errors[0].text();
  std::string expected = path + ":" + std::to_string(c.line) + ": ";
  bool logged = false;
  for (const auto& l : w.log().lines())
    logged = logged || (l.level == LogLevel::Error && l.text.rfind(expected, 0) == 0);
  EXPECT_TRUE(logged) << expected;
  EXPECT_EQ(w->objectCount(), before);
}

// Each case ties a fixture to a fixed line number, so adding or removing lines above the mistake
// in a fixture means changing the number here too.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SceneLoaderErrors,
    ::testing::Values(ErrorCase{"syntax_error.yaml", 6, "YAML syntax error"},
                      ErrorCase{"unknown_component.yaml", 6, "unknown component type 'ProbeTargett'"},
                      ErrorCase{"unknown_field.yaml", 6, "unknown field 'lable' on ProbeTarget"},
                      ErrorCase{"misspelled_op.yaml", 7, "unknown operation 'hitt' on ProbeTarget"},
                      ErrorCase{"missing_object.yaml", 5, "unresolved reference 'Canvas/Panell'"},
                      ErrorCase{"missing_id.yaml", 6, "no object has the id 'nobody'"},
                      ErrorCase{"missing_resource.yaml", 5, "missing TextResource resource 'Text/Absent'"},
                      ErrorCase{"wrong_type.yaml", 6, "wrong value type for 'count'"},
                      ErrorCase{"wrong_arg.yaml", 8, "wrong argument for op 'ProbeTarget.setInt'"},
                      ErrorCase{"target_lacks_component.yaml", 6, "'Empty' has no ProbeTarget component"},
                      ErrorCase{"missing_prefab.yaml", 3, "missing prefab 'Prefabs/Nothing'"},
                      ErrorCase{"pass_in_plain_hook.yaml", 8, "is a plain EventHook"},
                      ErrorCase{"unknown_key.yaml", 3, "unknown object key 'chidlren'"},
                      ErrorCase{"bare_hash.yaml", 7, "YAML reads #player as a comment"},
                      ErrorCase{"bare_hash_target.yaml", 7, "YAML reads #lamp as a comment"}),
    [](const auto& info) {
      // Test names may not contain a dot, so the extension is cut off: `syntax_error.yaml` gives
      // `syntax_error`.
      std::string n = info.param.file;
      return n.substr(0, n.find('.'));
    });

TEST(SceneLoader, ReportsEveryErrorNotJustTheFirst) {
  SceneWorld w;
  auto r = w.load(R"(objects:
  - name: A
    components:
      - type: Nope
      - type: ProbeTarget
        lable: x
        count: many
)");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].line, 4);
  EXPECT_EQ(r.errors[1].line, 6);
  EXPECT_EQ(r.errors[2].line, 7);
}

// An alias may repeat an object, but not inside itself: that object would
// hold itself without end (two aliases double it at every level).
TEST(SceneLoader, AnAliasRepeatsAnObjectButCannotPutItInsideItself) {
  SceneWorld w;
  auto twice = w.load("objects:\n  - &a {name: A, children: [{name: B}]}\n  - *a\n");
  EXPECT_TRUE(twice.ok);
  ASSERT_EQ(twice.roots.size(), 2u);
  // The aliased object is built a second time with its own child B, not just as an empty object of
  // the same name.
  EXPECT_EQ(twice.roots[1]->node().childCount(), 1u);
  // Both aliases stand inside the very object they name. The loader has to stop at each of them,
  // since following them would never end.
  auto loop = w.load("objects:\n  - &a {name: A, children: [*a, *a]}\n");
  EXPECT_FALSE(loop.ok);
  ASSERT_EQ(loop.errors.size(), 2u) << loop.errors[0].text();  // one per alias
  for (const auto& e : loop.errors) {
    EXPECT_EQ(e.line, 2);
    EXPECT_NE(e.message.find("an object contains itself"), std::string::npos) << e.message;
  }
}

TEST(SceneLoader, HostileInputIsAnErrorNotACrash) {
  SceneWorld w;
  std::string deep = "objects:\n  - name: A\n    components:\n      - type: ProbeLinks\n        entries: ";
  // These brackets are never closed, so the text is both malformed and nested 5000 levels deep,
  // which would strain a parser that recurses for each level.
  for (int i = 0; i < 5000; ++i) deep += "[";
  std::string deepObjects = "objects:\n";
  // Builds 300 objects, each the child of the one before, by indenting two more spaces per level.
  // Here the brackets are not at issue; the depth of the object tree is.
  for (int i = 0; i < 300; ++i) deepObjects += std::string(2 * i + 2, ' ') + "- name: N\n" + std::string(2 * i + 4, ' ') + "children:\n";
  // The explicit length 3 keeps the zero byte and the `x` after it; without it the string would
  // end at the zero byte. The last text closes its brackets in the wrong order.
  for (const std::string& text : {deep, deepObjects, std::string("\t\0x", 3), std::string("objects: [{name: [}]")}) {
    // The same world takes all the inputs in turn, so a failed load must also leave it fit for the
    // next one.
    auto r = w.load(text);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errors.empty());
  }
}

}  // namespace
}  // namespace kelto::test
