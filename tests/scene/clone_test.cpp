/*
 * Loads small YAML scenes, copies their roots with cloneObject and checks what the copy holds
 * against what stayed with the source. References are compared by address, because the copy and
 * its source carry the same names and a name check could not tell them apart. The probe components
 * count or store the calls that reach them, so invoking a hook on the copy shows which objects its
 * bindings really point at. Loading comes first, then the copy, then the hook calls, since the
 * counters are read as totals since each probe was made.
 */
#include <gtest/gtest.h>

#include "engine/scene/clone.h"
#include "tests/scene/probes.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

TEST(Clone, InternalReferencesPointIntoTheCopyExternalOnesStay) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Outside
    components: [{type: ProbeTarget}]
  - name: Source
    transform: {position: [1, 1, 1]}
    components:
      - type: ProbeTarget
        label: root
      - type: ProbeLinks
        other: Source/Part
        node: Source/Part
        target: Source/Part
        list: [Source, Outside]
        entries:
          - {who: Source/Part, hook: [{target: Source/Part, op: ProbeTarget.hit}]}
          - {who: Outside}
        onFire:
          - {target: Source, op: ProbeTarget.hit}
          - {target: Outside, op: ProbeTarget.hit}
          - {target: Source, op: ProbeTarget.setRef, arg: Source/Part}
        onCount:
          - {target: Source/Part, op: ProbeTarget.setInt, arg: pass}
    children:
      - name: Part
        layer: 4
        components:
          - {type: ProbeTarget, label: part, count: 3}
)");
  ASSERT_TRUE(r.ok);
  // The roots come back in file order, so Outside is 0 and Source is 1. Outside lies beyond the
  // copied tree and stands for the references that must not be redirected.
  SceneObject& src = *r.roots[1];
  SceneObject& outside = *r.roots[0];
  auto* srcLinks = src.get<ProbeLinks>();
  int listenerCalls = 0;
  // This listener is added in code and has no counterpart in the YAML, so it separates the two
  // ways a hook can be filled: bindings travel with a copy, code listeners do not.
  srcLinks->onFire.addListener([&] { ++listenerCalls; });

  // The position and rotation given here replace the source's own placement: the file puts Source
  // at (1, 1, 1), while the copy is expected at (5, 0, 0).
  SceneObject& copy = cloneObject(w.world(), src, Vec3(5, 0, 0), Quat::fromEuler({0, 90, 0}));
  EXPECT_NE(&copy, &src);
  EXPECT_EQ(copy.name(), "Source");
  EXPECT_EQ(copy.node().position(), Vec3(5, 0, 0));
  // Stops the test before child(0) is used if the child was not copied.
  ASSERT_EQ(copy.node().childCount(), 1u);
  SceneObject& part = copy.node().child(0)->object();
  EXPECT_EQ(part.layer(), 4);
  EXPECT_EQ(part.get<ProbeTarget>()->count, 3);
  // One load on the copied part means the copy went through its own lifecycle start exactly once.
  // It was not left unloaded, nor started a second time.
  EXPECT_EQ(part.get<ProbeTarget>()->loads, 1);

  auto* l = copy.get<ProbeLinks>();
  EXPECT_EQ(l->other.get(), &part);
  EXPECT_EQ(l->node.get(), &part.node());
  EXPECT_EQ(l->target.get(), part.get<ProbeTarget>());
  EXPECT_EQ(l->list[0].get(), &copy);
  EXPECT_EQ(l->list[1].get(), &outside);
  EXPECT_EQ(l->entries[0].who.get(), part.get<ProbeTarget>());
  EXPECT_EQ(l->entries[1].who.get(), outside.get<ProbeTarget>());

  // One invoke runs all three onFire bindings: a hit on the copy, a hit on Outside, and a setRef
  // that hands the copy's root the copied Part. The source's hits must stay 0, which would fail if
  // the first binding still pointed at Source.
  l->onFire.invoke();
  EXPECT_EQ(copy.get<ProbeTarget>()->hits, 1);
  EXPECT_EQ(src.get<ProbeTarget>()->hits, 0);
  EXPECT_EQ(outside.get<ProbeTarget>()->hits, 1);
  EXPECT_EQ(copy.get<ProbeTarget>()->lastRef.get(), &part);
  // The source's code listener stays with the source.
  EXPECT_EQ(listenerCalls, 0);
  // A hook inside a list entry is redirected like one directly on the component, so the copied
  // Part gets its first hit here.
  l->entries[0].hook.invoke();
  EXPECT_EQ(part.get<ProbeTarget>()->hits, 1);
  // With `arg: pass` the binding forwards the invoked number, so 9 arrives at the copied Part. The
  // source's Part still shows -1, the value it has while no setInt has reached it.
  l->onCount.invoke(9);
  EXPECT_EQ(part.get<ProbeTarget>()->lastInt, 9);
  EXPECT_EQ(src.node().child(0)->object().get<ProbeTarget>()->lastInt, -1);
  // The source is untouched.
  EXPECT_EQ(srcLinks->other.get(), &src.node().child(0)->object());
}

// References copied before their target (forward) and after it (backward),
// several waiting for one target, in fields, lists, records and bindings. The
// first copy is copied in turn, so the second copy reads notes the first one
// left on the objects it made.
TEST(Clone, ReferencesBeforeAndAfterTheirTargetLandOnTheCopy) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Outside
    components: [{type: ProbeTarget}]
  - name: Tree
    components:
      - {type: ProbeTarget, label: tree}
      - {type: ProbeLinks, other: Outside, node: Outside, target: Outside}
    children:
      - name: Early
        components:
          - type: ProbeLinks
            other: Tree/Late
            node: Tree/Late
            target: Tree/Late
            list: [Tree/Late, Tree, Tree/Early, Outside, Tree/Late/Leaf]
            single: {who: Tree/Late, hook: [{target: Tree/Late, op: ProbeTarget.hit}]}
            onFire:
              - {target: Tree/Late, op: ProbeTarget.hit}
              - {target: Tree, op: ProbeTarget.setRef, arg: Tree/Late/Leaf}
      - name: Late
        components:
          - {type: ProbeTarget, label: late}
          - type: ProbeLinks
            other: Tree/Early
            node: Tree
            target: Tree/Late
            list: [Tree/Late, Outside]
            onFire: [{target: Tree/Early, op: SceneObject.setActive, arg: false}]
        children:
          - name: Leaf
)");
  ASSERT_TRUE(r.ok);
  SceneObject& outside = *r.roots[0];
  SceneObject& src = *r.roots[1];
  SceneObject* from = &src;
  // Round 0 copies the loaded tree to z = 3; round 1 copies that copy to z = 6. Both rounds must
  // meet the same expectations, so anything the first pass left behind on its objects must not
  // lead the second pass back to the first copy.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SceneObject& copy = cloneObject(w.world(), *from, Vec3(0, 0, 3.0f * static_cast<float>(round + 1)), Quat());
    from = &copy;
    Node* earlyNode = copy.node().find("Early");
    Node* lateNode = copy.node().find("Late");
    Node* leafNode = copy.node().find("Late/Leaf");
    // All three lookups must succeed before the nodes are dereferenced below.
    ASSERT_TRUE(earlyNode && lateNode && leafNode);
    SceneObject& early = earlyNode->object();
    SceneObject& late = lateNode->object();
    auto* lateTarget = late.get<ProbeTarget>();
    // Outside the tree: the source's targets.
    auto* t = copy.get<ProbeLinks>();
    EXPECT_EQ(t->other.get(), &outside);
    EXPECT_EQ(t->node.get(), &outside.node());
    EXPECT_EQ(t->target.get(), outside.get<ProbeTarget>());

    auto* e = early.get<ProbeLinks>();
    EXPECT_EQ(e->other.get(), &late);
    EXPECT_EQ(e->node.get(), lateNode);
    EXPECT_EQ(e->target.get(), lateTarget);
    ASSERT_EQ(e->list.size(), 5u);
    // The expected order is that of Early's list in the file: a later sibling, the root, Early
    // itself, the outside object, and a grandchild below the later sibling.
    const SceneObject* wantList[] = {&late, &copy, &early, &outside, &leafNode->object()};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(e->list[i].get(), wantList[i]) << "list[" << i << "]";
    EXPECT_EQ(e->single.who.get(), lateTarget);
    // The single record's hook and onFire each hit Late once, giving 2. In round 1 the tree copied
    // from already had 2 hits on its Late, so a total of 2 again also shows that the counter
    // starts afresh in a copy.
    e->single.hook.invoke();
    e->onFire.invoke();
    EXPECT_EQ(lateTarget->hits, 2);
    EXPECT_EQ(copy.get<ProbeTarget>()->lastRef.get(), &leafNode->object());

    auto* l = late.get<ProbeLinks>();
    EXPECT_EQ(l->other.get(), &early);
    EXPECT_EQ(l->node.get(), &copy.node());
    EXPECT_EQ(l->target.get(), lateTarget);
    ASSERT_EQ(l->list.size(), 2u);
    EXPECT_EQ(l->list[0].get(), &late);
    EXPECT_EQ(l->list[1].get(), &outside);
    EXPECT_TRUE(early.activeSelf());
    // This binding targets the object itself, not one of its components, and switches off the
    // copy's Early. The checks on either side show the state change from active to inactive.
    l->onFire.invoke();
    EXPECT_FALSE(early.activeSelf());
    // Early must be active again before the next round, because a copy keeps its source's active
    // flag and round 1 expects a freshly copied Early to be active.
    early.setActive(true);
  }
  // The source kept its own references, and nothing reached it.
  SceneObject& srcLate = src.node().find("Late")->object();
  EXPECT_EQ(src.node().find("Early")->object().get<ProbeLinks>()->other.get(), &srcLate);
  EXPECT_EQ(srcLate.get<ProbeTarget>()->hits, 0);
  EXPECT_TRUE(src.node().find("Early")->object().activeSelf());
}

// A copy's bindings share their source's texts and file line, and keep them
// once the source is gone.
TEST(Clone, ABindingsTextsAndLineOutliveItsSource) {
  SceneWorld w;
  auto r = w.load("objects:\n"
                  "  - name: Source\n"
                  "    components:\n"
                  "      - type: ProbeTarget\n"
                  "      - type: ProbeLinks\n"
                  "        onFire:\n"
                  "          - {target: Source, op: ProbeTarget.hit}\n"
                  "          - {target: Source, op: SceneObject.setActive, arg: true}\n",
                  "spots.yaml");
  ASSERT_TRUE(r.ok);
  SceneObject& copy = cloneObject(w.world(), *r.roots[0]);
  // The source goes before any text is read, so the checks below only pass if the copy's bindings
  // keep the shared texts alive by themselves.
  w->destroyImmediate(*r.roots[0]);
  const HookBindings& b = copy.get<ProbeLinks>()->onFire.bindings();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].targetText(), "Source");
  EXPECT_EQ(b[0].opText(), "ProbeTarget.hit");
  EXPECT_EQ(b[0].origin().text(), "spots.yaml:7");
  EXPECT_EQ(b[1].opText(), "SceneObject.setActive");
  EXPECT_EQ(b[1].origin().text(), "spots.yaml:8");
  // The bindings must still work as well as read correctly: the hit lands on the copy although the
  // object first named as target is destroyed.
  copy.get<ProbeLinks>()->onFire.invoke();
  EXPECT_EQ(copy.get<ProbeTarget>()->hits, 1);
}

TEST(Clone, ACopyLandsWhereAskedUnderATurnedScaledParentAndItsTreeFollows) {
  SceneWorld w;
  auto r = w.load(R"(
objects:
  - name: Holder
    transform: {position: [10, 0, -4], rotation: [0, 90, 0], scale: [2, 2, 2]}
  - name: Source
    transform: {position: [1, 2, 3], rotation: [0, 30, 0]}
    children:
      - name: Arm
        transform: {position: [0, 0, 1]}
        children:
          - name: Hand
            transform: {position: [1, 0, 0]}
            components: [{type: ProbeTarget}]
)");
  ASSERT_TRUE(r.ok);
  SceneObject& holder = *r.roots[0];
  SceneObject& src = *r.roots[1];
  const Vec3 at(-3, 1, 7);
  const Quat turn = Quat::fromEuler({0, -45, 0});
  // The position and rotation are meant in world space even with a parent. Holder is moved, turned
  // by 90 degrees and scaled by 2, so treating them as local values would put the copy somewhere
  // else and fail the checks below.
  SceneObject& copy = cloneObject(w.world(), src, at, turn, &holder.node());
  ASSERT_EQ(copy.node().parent(), &holder.node());
  // The world placement passes through the parent's transform and back, so floats are compared
  // within 1e-4 and not for equality.
  auto near = [](Vec3 a, Vec3 b) { return (a - b).length() < 1e-4f; };
  EXPECT_TRUE(near(copy.node().position(), at));
  // Comparing a rotated direction avoids comparing quaternion components, where q and -q describe
  // the same rotation.
  EXPECT_TRUE(near(copy.node().rotation().rotate(Vec3::forward()), turn.rotate(Vec3::forward())));
  // The children keep their local placement, so they sit where the copy's placement puts them.
  Node* hand = copy.node().find("Arm/Hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(near(hand->localPosition(), Vec3(1, 0, 0)));
  // Arm sits at (0, 0, 1) without a turn and Hand at (1, 0, 0) below it, so Hand is at (1, 0, 1)
  // in the copy's space. transformPoint then applies the copy's world placement, including what it
  // inherits from Holder.
  EXPECT_TRUE(near(hand->position(), copy.node().transformPoint(Vec3(1, 0, 1))));
  EXPECT_EQ(hand->object().get<ProbeTarget>()->loads, 1);
  EXPECT_TRUE(hand->object().activeInHierarchy());
  // The source stays where it was.
  EXPECT_TRUE(near(src.node().position(), Vec3(1, 2, 3)));
}

TEST(Clone, CopiesGoInTheActiveSceneAndAreNotPersistent) {
  SceneWorld w;
  auto r = w.load("objects:\n  - name: Kept\n    id: kept\n    components: [{type: ProbeKeeper}, {type: ProbeTarget}]\n"
                  "  - name: Off\n    active: false\n    components: [{type: ProbeTarget, enabled: false}]\n");
  ASSERT_TRUE(r.ok);
  SceneObject& kept = *r.roots[0];
  ASSERT_TRUE(kept.persistent());
  // ProbeKeeper marks its copy on load, as the game's persistent marker does;
  // the copy itself starts out in the active scene.
  SceneObject& copy = cloneObject(w.world(), kept);
  EXPECT_TRUE(copy.persistent());
  // The source has the id `kept`, but the copy gets none, so `#kept` does not come to mean two
  // objects.
  EXPECT_EQ(copy.id(), "");

  // This form takes a parent and no placement. The source is inactive and its component disabled;
  // both flags must survive the copy, and an inactive copy must not have run its load.
  SceneObject& off = cloneObject(w.world(), *r.roots[1], &kept.node());
  EXPECT_FALSE(off.activeSelf());
  EXPECT_FALSE(off.get<ProbeTarget>()->enabled());
  EXPECT_EQ(off.get<ProbeTarget>()->loads, 0);
  EXPECT_EQ(off.node().parent(), &kept.node());

  auto plain = w.load("objects:\n  - name: Plain\n    components: [{type: ProbeTarget}]\n");
  SceneObject& plainCopy = cloneObject(w.world(), *plain.roots[0]);
  EXPECT_FALSE(plainCopy.persistent());
  EXPECT_EQ(plainCopy.scene(), w->activeScene());
}

TEST(Clone, CopyPlacedInsideItsSourceIsNotCopiedAgain) {
  SceneWorld w;
  auto r = w.load("objects:\n  - name: Tree\n    children:\n      - name: Branch\n");
  ASSERT_TRUE(r.ok);
  SceneObject& tree = *r.roots[0];
  Node* branch = tree.node().find("Branch");
  // The copy is placed under Branch, which is itself part of the tree being copied. The result
  // must be Tree/Branch/Tree/Branch and end there: the copied Branch has no children, so the new
  // objects were not picked up as further input.
  SceneObject& copy = cloneObject(w.world(), tree, branch);
  EXPECT_EQ(copy.node().parent(), branch);
  EXPECT_EQ(copy.node().childCount(), 1u);
  EXPECT_EQ(copy.node().child(0)->childCount(), 0u);
}

}  // namespace
}  // namespace kelto::test
