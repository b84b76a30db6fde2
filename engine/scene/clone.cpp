#include "engine/scene/clone.h"

#include <atomic>
#include <span>
#include <vector>

#include "engine/core/event_hook.h"
#include "engine/core/scene_object.h"
#include "engine/core/walk_ahead.h"
#include "engine/core/world.h"
#include "engine/reflect/type_info.h"

namespace kelto {
namespace {

uint64_t nextCloneStamp() {
  static std::atomic<uint64_t> stamp{0};
  return ++stamp;
}

// A reference in the copy to a source object or component that is not copied
// yet, pointed at the target's copy when that copy is made. References to
// targets outside the tree (or to components left out) end up naming the
// source's target, as they did in the source.
struct Waiting {
  enum class As : uint8_t { Object, NodeOf, Component, ComponentField };
  void* field;            // the handle in the copy
  const FieldType* type;  // ComponentField: the field's type, whose setComponent points it
  // The source's target, while the handle is still empty (handles are left
  // empty rather than copied: copying one counts on the target's life token,
  // a line nothing else of the copy reads). Null once pointed, and for
  // handles inside lists and records, which were copied whole.
  void* target;
  uint32_t next;  // the next reference waiting for the same target (index + 1), 0 ends
  As as;
};

// Lists kept between copies: a fresh list as large as the tree on every copy
// is one large allocation each time.
struct CopyLists {
  std::vector<Waiting> waiting;
  std::vector<SceneObject*> made;  // every object the copy made, in the order made
};

CopyLists& keptLists() {
  static thread_local CopyLists lists;
  return lists;
}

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

// Copies a tree in one walk. Which source object or component has been copied,
// and to what, is noted on the source itself under this copy's stamp, so every
// lookup is a field read. A reference is pointed at the copy while its value is
// copied when the target was copied before it (a parent, an earlier sibling,
// the component itself); otherwise it waits on the target's note, and the
// target points it at its copy the moment that copy is made, while both are
// still in the cache. No second pass over the copy is needed.
class TreeCopier {
 public:
  TreeCopier(World& world, CopyLists& lists) : world_(world), stamp_(nextCloneStamp()), lists_(lists) {}

  // References to targets the copy never reached name the source's targets.
  void finish() {
    for (Waiting& w : lists_.waiting)
      if (w.target) point(w, w.target);
  }

  SceneObject& copyTree(SceneObject& src, Node* parent, const Placement* place = nullptr) {
    SceneObject& dst = world_.createObject(src.name(), parent, false);
    lists_.made.push_back(&dst);
    noteObject(src, dst);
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
        world_.log().warningf("copying '{}': its {} component is not registered and is left out", src.path(),
                              type.registered() ? type.name() : std::string("unnamed"));
        continue;
      }
      Component* copy = dst.addComponent(type.create(), type);
      copy->setOrigin(c->origin());
      if (!c->enabled()) copy->setEnabled(false);
      noteComponent(*c, *copy);
      forEachField(type, [&](const FieldInfo& f) { copyValue(f.in(copy), f.in(c.get()), *f.type); });
    }
    // A copy placed inside its own source must not be copied again (copies
    // join the end of the list, past the children counted here).
    const size_t count = src.node().childCount();
    dst.node().reserveChildren(count);
    ahead::walk(std::span(src.node().children().data(), count), [&](Node* n) {
      SceneObject& ch = n->object();
      if (!isCopy(ch)) copyTree(ch, &dst.node());
    });
    return dst;
  }

 private:
  static bool waiting(uintptr_t note) { return note & 1; }
  static uint32_t firstWaiting(uintptr_t note) { return static_cast<uint32_t>(note >> 1); }

  bool isCopy(const SceneObject& o) const { return o.cloneNote().stamp == stamp_ && o.cloneNote().isCopy; }
  SceneObject* copyOf(const SceneObject& o) const {
    const auto& n = o.cloneNote();
    if (n.stamp != stamp_ || n.isCopy || !n.copy || waiting(n.copy)) return nullptr;
    return reinterpret_cast<SceneObject*>(n.copy);
  }
  Component* copyOf(const Component& c) const {
    const auto& n = c.cloneNote();
    if (n.stamp != stamp_ || !n.copy || waiting(n.copy)) return nullptr;
    return reinterpret_cast<Component*>(n.copy);
  }

  void noteObject(const SceneObject& src, SceneObject& dst) {
    auto& n = src.cloneNote();
    uint32_t next = n.stamp == stamp_ && waiting(n.copy) ? firstWaiting(n.copy) : 0;
    n = {stamp_, 0, reinterpret_cast<uintptr_t>(&dst)};
    dst.cloneNote() = {stamp_, 1, 0};
    while (next) {
      Waiting& w = lists_.waiting[next - 1];
      point(w, &dst);
      next = w.next;
    }
  }
  void noteComponent(const Component& src, Component& dst) {
    auto& n = src.cloneNote();
    uint32_t next = n.stamp == stamp_ && waiting(n.copy) ? firstWaiting(n.copy) : 0;
    n = {stamp_, reinterpret_cast<uintptr_t>(&dst)};
    while (next) {
      Waiting& w = lists_.waiting[next - 1];
      point(w, &dst);
      next = w.next;
    }
  }
  static void point(Waiting& w, void* to) {
    switch (w.as) {
      case Waiting::As::Object: *static_cast<Handle<SceneObject>*>(w.field) = static_cast<SceneObject*>(to); break;
      case Waiting::As::NodeOf: *static_cast<Handle<Node>*>(w.field) = &static_cast<SceneObject*>(to)->node(); break;
      case Waiting::As::Component: *static_cast<Handle<Component>*>(w.field) = static_cast<Component*>(to); break;
      case Waiting::As::ComponentField: w.type->setComponent(w.field, static_cast<Component*>(to)); break;
    }
    w.target = nullptr;
  }
  template <class Note>
  void wait(Note& n, void* field, Waiting::As as, const FieldType* type = nullptr, void* target = nullptr) {
    if (n.stamp != stamp_) {
      n = Note{};  // a note left by an earlier copy
      n.stamp = stamp_;
    }
    uint32_t next = waiting(n.copy) ? firstWaiting(n.copy) : 0;
    lists_.waiting.push_back({field, type, target, next, as});
    n.copy = (static_cast<uintptr_t>(lists_.waiting.size()) << 1) | 1;
  }

  // A reference copied from the source: pointed at the target's copy, left
  // empty to wait for it, or copied as it is (empty, gone, outside the tree).
  void copyObjectRef(Handle<SceneObject>& d, const Handle<SceneObject>& s) {
    SceneObject* o = s.get();
    if (!o || isCopy(*o)) d = s;
    else if (SceneObject* c = copyOf(*o)) d = c;
    else wait(o->cloneNote(), &d, Waiting::As::Object, nullptr, o);
  }
  void copyNodeRef(Handle<Node>& d, const Handle<Node>& s) {
    Node* n = s.get();
    if (!n || isCopy(n->object())) d = s;
    else if (SceneObject* c = copyOf(n->object())) d = &c->node();
    else wait(n->object().cloneNote(), &d, Waiting::As::NodeOf, nullptr, &n->object());
  }
  void copyComponentRef(Handle<Component>& d, const Handle<Component>& s) {
    Component* c = s.get();
    if (!c) d = s;
    else if (Component* copy = copyOf(*c)) d = copy;
    else wait(c->cloneNote(), &d, Waiting::As::Component, nullptr, c);
  }

  // A handle in the copy that still names the source's target.
  void pointObject(Handle<SceneObject>& h) {
    SceneObject* o = h.get();
    if (!o || isCopy(*o)) return;
    if (SceneObject* c = copyOf(*o)) h = c;
    else wait(o->cloneNote(), &h, Waiting::As::Object);
  }
  void pointNode(Handle<Node>& h) {
    Node* n = h.get();
    if (!n) return;
    SceneObject& o = n->object();
    if (isCopy(o)) return;
    if (SceneObject* c = copyOf(o)) h = &c->node();
    else wait(o.cloneNote(), &h, Waiting::As::NodeOf);
  }
  void pointComponent(Handle<Component>& h) {
    Component* c = h.get();
    if (!c) return;
    if (Component* copy = copyOf(*c)) h = copy;
    else wait(c->cloneNote(), &h, Waiting::As::Component);
  }

  template <class Hook>
  void copyHook(Hook& dst, const Hook& src) {
    // Only the scene-data bindings travel: code listeners belong to the
    // source (they capture it) and a copy adds its own when it loads.
    dst = Hook();
    HookBindings& bindings = dst.bindings();
    bindings.reserve(src.bindings().size());  // the waiting references point into it
    for (const HookBinding& b : src.bindings()) {
      // Field by field, so the handles are pointed rather than copied.
      HookBinding& d = bindings.emplace_back();
      d.op = b.op;
      d.passInt = b.passInt;
      d.source = b.source;
      if (auto* h = std::get_if<Handle<SceneObject>>(&b.arg)) copyObjectRef(d.arg.emplace<Handle<SceneObject>>(), *h);
      else d.arg = b.arg;
      copyComponentRef(d.targetComponent, b.targetComponent);
      copyObjectRef(d.targetObject, b.targetObject);
    }
  }

  void copyValue(void* dst, const void* src, const FieldType& ft) {
    switch (ft.kind) {
      case FieldKind::EventHook:
        copyHook(*static_cast<EventHook*>(dst), *static_cast<const EventHook*>(src));
        return;
      case FieldKind::IntEventHook:
        copyHook(*static_cast<IntEventHook*>(dst), *static_cast<const IntEventHook*>(src));
        return;
      case FieldKind::ObjectRef:
        copyObjectRef(*static_cast<Handle<SceneObject>*>(dst), *static_cast<const Handle<SceneObject>*>(src));
        return;
      case FieldKind::NodeRef:
        copyNodeRef(*static_cast<Handle<Node>*>(dst), *static_cast<const Handle<Node>*>(src));
        return;
      case FieldKind::ComponentRef:
        if (ft.getComponent && ft.setComponent)
          if (Component* c = ft.getComponent(src)) {
            if (Component* copy = copyOf(*c)) ft.setComponent(dst, copy);
            else wait(c->cloneNote(), dst, Waiting::As::ComponentField, &ft, c);
            return;
          }
        if (ft.copy) ft.copy(dst, src);
        return;
      default:
        if (ft.copy) {
          ft.copy(dst, src);
          pointInto(dst, ft);
        }
        return;
    }
  }

  // Points the references inside a value just copied from the source.
  void pointInto(void* value, const FieldType& ft) {
    switch (ft.kind) {
      case FieldKind::ObjectRef: pointObject(*static_cast<Handle<SceneObject>*>(value)); return;
      case FieldKind::NodeRef: pointNode(*static_cast<Handle<Node>*>(value)); return;
      case FieldKind::ComponentRef:
        if (ft.getComponent && ft.setComponent)
          if (Component* c = ft.getComponent(value)) {
            if (Component* copy = copyOf(*c)) ft.setComponent(value, copy);
            else wait(c->cloneNote(), value, Waiting::As::ComponentField, &ft);
          }
        return;
      case FieldKind::EventHook:
        // A hook inside a list or record came with the source's listeners.
        keepBindingsOnly(*static_cast<EventHook*>(value));
        return;
      case FieldKind::IntEventHook:
        keepBindingsOnly(*static_cast<IntEventHook*>(value));
        return;
      case FieldKind::Array:
        if (ft.element && ft.size && ft.at && refersToSomething(*ft.element)) {
          size_t n = ft.size(value);
          for (size_t i = 0; i < n; ++i) pointInto(ft.at(value, i), *ft.element);
        }
        return;
      case FieldKind::Record:
        if (ft.refType)
          forEachField(*ft.refType, [&](const FieldInfo& f) { pointInto(f.inRecord(value), *f.type); });
        return;
      default: return;
    }
  }
  // Drops the source's code listeners a copied hook came with (a copy adds
  // its own when it loads) and points its bindings at the copies.
  template <class Hook>
  void keepBindingsOnly(Hook& hook) {
    HookBindings bindings = std::move(hook.bindings());
    hook = Hook();
    hook.bindings() = std::move(bindings);
    pointBindings(hook.bindings());
  }
  void pointBindings(HookBindings& bindings) {
    for (HookBinding& b : bindings) {
      pointComponent(b.targetComponent);
      pointObject(b.targetObject);
      if (auto* h = std::get_if<Handle<SceneObject>>(&b.arg)) pointObject(*h);
    }
  }
  // Whether values of this type can hold references or hooks (a list of
  // numbers or points is not walked).
  static bool refersToSomething(const FieldType& ft) {
    switch (ft.kind) {
      case FieldKind::ObjectRef:
      case FieldKind::NodeRef:
      case FieldKind::ComponentRef:
      case FieldKind::EventHook:
      case FieldKind::IntEventHook:
      case FieldKind::Record: return true;
      case FieldKind::Array: return ft.element && refersToSomething(*ft.element);
      default: return false;
    }
  }

  World& world_;
  const uint64_t stamp_;
  CopyLists& lists_;
};

}  // namespace

SceneObject& cloneObject(World& world, SceneObject& source, Vec3 position, Quat rotation, Node* parent) {
  // Taken, not borrowed: a copy made while this one is under way gets lists of its own.
  CopyLists lists = std::move(keptLists());
  lists.waiting.clear();
  lists.made.clear();
  const Placement place{position, rotation};
  TreeCopier copier(world, lists);
  SceneObject& root = copier.copyTree(source, parent, &place);
  copier.finish();
  Handle<SceneObject> h(&root);
  // Nothing has run since the copy was made, so the list is still exactly its tree.
  std::vector<SceneObject*> made = std::move(lists.made);
  lists.waiting.clear();
  lists.made.clear();
  keptLists() = std::move(lists);
  world.bringToLife(root, made);
  made.clear();
  keptLists().made = std::move(made);
  return *h.rawUnchecked();
}

SceneObject& cloneObject(World& world, SceneObject& source, Node* parent) {
  return cloneObject(world, source, source.node().position(), source.node().rotation(), parent);
}

}  // namespace kelto
