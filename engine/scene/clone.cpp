#include "engine/scene/clone.h"

#include <atomic>

#include <vector>

#include "engine/core/event_hook.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_info.h"

namespace kelto {
namespace {

// Which objects and components of the source tree have been copied, and to
// what: kept on the sources themselves under this copy's stamp, so every
// lookup is a field read and a copy costs the same per object however large
// the tree.
struct CloneMap {
  uint64_t stamp;

  SceneObject* object(SceneObject* o) const {
    auto& note = o->cloneNote();
    return note.stamp == stamp && !note.isCopy && note.copy ? static_cast<SceneObject*>(note.copy) : o;
  }
  bool isCopy(const SceneObject* o) const { return o->cloneNote().stamp == stamp && o->cloneNote().isCopy; }
  Component* component(Component* c) const {
    auto& note = c->cloneNote();
    return note.stamp == stamp && note.copy ? note.copy : c;
  }
  void noteObject(const SceneObject& src, SceneObject& dst) const {
    src.cloneNote() = {stamp, 0, &dst};
    dst.cloneNote() = {stamp, 1, nullptr};
  }
  void noteComponent(const Component& src, Component* dst) const { src.cloneNote() = {stamp, dst}; }
};

uint64_t nextCloneStamp() {
  static std::atomic<uint64_t> stamp{0};
  return ++stamp;
}

struct PendingCopy {
  Component* dst;  // its values copied, references still naming the source tree
};

// The list of components still to fill in, kept between copies: a fresh
// list as large as the tree on every copy is one large allocation each time,
// and the allocator answers that by sorting through every small block the
// previous copy freed.
std::vector<PendingCopy>& keptWork() {
  static thread_local std::vector<PendingCopy> work;
  return work;
}

// Every object a copy made, kept between copies for the same reason.
std::vector<SceneObject*>& keptMade() {
  static thread_local std::vector<SceneObject*> made;
  return made;
}

struct CopyLists {
  std::vector<PendingCopy> work;
  std::vector<SceneObject*> made;
};

// Base class fields first, as the type lists them, without building a list.
template <class F>
void forEachField(const TypeInfo& type, F&& f) {
  if (const TypeInfo* base = type.base()) forEachField(*base, f);
  for (const FieldInfo& field : type.ownFields()) f(field);
}

// Where the copy's root goes, in world space.
struct Placement {
  Vec3 position;
  Quat rotation;
};

SceneObject& copyTree(World& world, SceneObject& src, Node* parent, CloneMap& map, CopyLists& lists,
                      const Placement* place = nullptr) {
  SceneObject& dst = world.createObject(src.name(), parent, false);
  lists.made.push_back(&dst);
  map.noteObject(src, dst);
  dst.setOrigin(src.origin());
  dst.setLayer(src.layer());
  dst.setActive(src.activeSelf());
  dst.node().setLocalScale(src.node().localScale());
  // The root is placed before it has children: placing it afterwards would
  // mark every node of the copy moved, one more walk over the whole tree.
  if (place) {
    dst.node().setPositionAndRotation(place->position, place->rotation);
  } else {
    dst.node().setLocalPosition(src.node().localPosition());
    dst.node().setLocalRotation(src.node().localRotation());
  }
  for (auto& c : src.components()) {
    const TypeInfo& type = c->type();
    if (!type.creatable()) {
      world.log().warningf("copying '{}': its {} component is not registered and is left out", src.path(),
                           type.registered() ? type.name() : std::string("unnamed"));
      continue;
    }
    Component* copy = dst.addComponent(type.create(), type);
    copy->setOrigin(c->origin());
    if (!c->enabled()) copy->setEnabled(false);
    map.noteComponent(*c, copy);
    // Values are copied while the source is at hand; references in them are
    // pointed at the copies once the whole tree exists.
    forEachField(type, [&](const FieldInfo& f) {
      if (f.type->copy) f.type->copy(f.in(copy), f.in(c.get()));
    });
    lists.work.push_back({copy});
  }
  // A copy placed inside its own source must not be copied again (copies
  // join the end of the list, past the children counted here).
  const size_t count = src.node().childCount();
  dst.node().reserveChildren(count);
  for (size_t i = 0; i < count; ++i) {
    SceneObject& ch = src.node().child(i)->object();
    if (!map.isCopy(&ch)) copyTree(world, ch, &dst.node(), map, lists);
  }
  return dst;
}

void remapBindings(std::vector<HookBinding>& bindings, const CloneMap& map) {
  for (HookBinding& b : bindings) {
    if (Component* c = b.targetComponent.get()) b.targetComponent = map.component(c);
    if (SceneObject* o = b.targetObject.get()) b.targetObject = map.object(o);
    if (auto* h = std::get_if<Handle<SceneObject>>(&b.arg))
      if (SceneObject* o = h->get()) *h = map.object(o);
  }
}

// Points every reference inside a copied value that names the source tree at the copy.
void remap(void* value, const FieldType& ft, const CloneMap& map) {
  switch (ft.kind) {
    case FieldKind::ObjectRef: {
      auto* h = static_cast<Handle<SceneObject>*>(value);
      if (SceneObject* o = h->get()) *h = map.object(o);
      return;
    }
    case FieldKind::NodeRef: {
      auto* h = static_cast<Handle<Node>*>(value);
      if (Node* n = h->get()) *h = &map.object(&n->object())->node();
      return;
    }
    case FieldKind::ComponentRef:
      if (ft.getComponent && ft.setComponent)
        if (Component* c = ft.getComponent(value)) ft.setComponent(value, map.component(c));
      return;
    case FieldKind::EventHook: {
      // Only the scene-data bindings travel: code listeners belong to the
      // source (they capture it) and a copy adds its own when it loads. The
      // hook holds a fresh copy of the source's here, so its bindings are
      // taken rather than copied again.
      auto* hook = static_cast<EventHook*>(value);
      std::vector<HookBinding> bindings = std::move(hook->bindings());
      remapBindings(bindings, map);
      *hook = EventHook();
      hook->bindings() = std::move(bindings);
      return;
    }
    case FieldKind::IntEventHook: {
      auto* hook = static_cast<IntEventHook*>(value);
      std::vector<HookBinding> bindings = std::move(hook->bindings());
      remapBindings(bindings, map);
      *hook = IntEventHook();
      hook->bindings() = std::move(bindings);
      return;
    }
    case FieldKind::Array:
      if (ft.element && ft.size && ft.at) {
        size_t n = ft.size(value);
        for (size_t i = 0; i < n; ++i) remap(ft.at(value, i), *ft.element, map);
      }
      return;
    case FieldKind::Record:
      if (ft.refType)
        forEachField(*ft.refType, [&](const FieldInfo& f) { remap(f.inRecord(value), *f.type, map); });
      return;
    default: return;
  }
}

}  // namespace

SceneObject& cloneObject(World& world, SceneObject& source, Vec3 position, Quat rotation, Node* parent) {
  CloneMap map{nextCloneStamp()};
  // Taken, not borrowed: a copy made while this one is under way gets lists of its own.
  CopyLists lists{std::move(keptWork()), std::move(keptMade())};
  lists.work.clear();
  lists.made.clear();
  const Placement place{position, rotation};
  SceneObject& root = copyTree(world, source, parent, map, lists, &place);
  for (const PendingCopy& w : lists.work) {
    forEachField(w.dst->type(), [&](const FieldInfo& f) { remap(f.in(w.dst), *f.type, map); });
  }
  lists.work.clear();
  keptWork() = std::move(lists.work);
  Handle<SceneObject> h(&root);
  // Nothing has run since the copy was made, so the list is still exactly its tree.
  world.bringToLife(root, lists.made);
  lists.made.clear();
  keptMade() = std::move(lists.made);
  return *h.rawUnchecked();
}

SceneObject& cloneObject(World& world, SceneObject& source, Node* parent) {
  return cloneObject(world, source, source.node().position(), source.node().rotation(), parent);
}

}  // namespace kelto
