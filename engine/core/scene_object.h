// An object of a loaded scene: name, optional id, layer, active flag, a Node
// and ordered components. Owned by the World; reach it through handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/node.h"
#include "engine/core/source_spot.h"

namespace kelto {

class World;
struct Scene;

// An object's components, the list kept in the small-block slabs.
using ComponentList = std::vector<std::unique_ptr<Component>, blocks::Allocator<std::unique_ptr<Component>>>;

class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  // Taken from the small-block slabs (see small_blocks.h), in whole cache
  // lines, so the fields every walk reads share the object's first line.
  static void* operator new(size_t n) { return blocks::take(wholeLines(n)); }
  static void operator delete(void* p, size_t n) noexcept { blocks::give(p, wholeLines(n)); }

  World& world() const { return *world_; }
  Node& node() { return node_; }
  const Node& node() const { return node_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& id() const;
  void setId(std::string id);
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Scripts set the same state every frame; only a change reaches the World.
  void setActive(bool on) {
    if (on != activeSelf_) changeActive(on);
  }

  // The scene this object belongs to; null once it is kept across scene loads.
  Scene* scene() const { return scene_; }
  bool persistent() const { return persistent_; }
  // Keeps this object (it must be a root; a child's root is kept) across scene loads.
  void markPersistent();
  bool destroyPending() const { return destroyPending_; }
  // Destroys this object and its children at the end of the frame (or after delay seconds).
  void destroy(float delay = 0);

  const ComponentList& components() const { return components_; }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> r;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) r.push_back(t);
    return r;
  }
  // In this object and every descendant, depth first; includeInactive as named.
  template <class T>
  std::vector<T*> getInChildren(bool includeInactive) const {
    std::vector<T*> r;
    collectInChildren<T>(r, includeInactive);
    return r;
  }
  // First component whose registered type is `type` or derives from it.
  Component* getByType(const TypeInfo& type) const;

  template <class T>
  T* add();
  // Adds a component made elsewhere (the scene loader, cloning); its type must be set.
  Component* addComponent(std::unique_ptr<Component> c, const TypeInfo& type);

  const LifeToken& lifeToken() const { return life_; }
  // Copying a tree notes each object's copy here, stamped with the copy's
  // number, so references are pointed at copies without a lookup table.
  struct CloneNote {
    uint64_t stamp : 63 = 0;
    uint64_t isCopy : 1 = 0;  // this object was made by copy `stamp`
    // During copy `stamp`: this object's copy, or, until it is made, the
    // copy's references still waiting for it (the copying code's encoding).
    uintptr_t copy = 0;
  };
  CloneNote& cloneNote() const { return cloneNote_; }
  // The path of names from the scene root, for messages.
  std::string path() const;
  // The scene or prefab line that made this object (unknown for objects made
  // by code); copies keep their source's.
  const SourceSpot& origin() const { return origin_; }
  void setOrigin(SourceSpot spot) { origin_ = std::move(spot); }
  // For messages about this object: "\"Level/Pursuer 1\" (assets/Scenes/Level01.yaml:812)",
  // or the quoted path alone when it was not read from a file.
  std::string where() const;
  // The end of a message about this object, so the designer finds it:
  // " (at \"Level/Pursuer 1\", assets/Scenes/Level01.yaml:812)"; empty for an
  // object that code made (its message needs no file).
  std::string whereInFile() const;

 private:
  friend class World;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Node* ch : node_.children()) ch->object().collectInChildren<T>(out, includeInactive);
  }
  const TypeInfo& typeInfoFor(const std::type_info& ti);
  void changeActive(bool on);

  static constexpr size_t wholeLines(size_t n) { return (n + 63) & ~size_t{63}; }

  // What the World's walks read (flags, components, life token, the node's
  // links) comes first; names and the file line, read for messages and
  // lookups, come last.
  World* world_;
  int layer_ = 0;
  uint32_t slot_ = 0;  // position in the World's list of objects
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;       // lifecycle calls are made (false while a loader builds it)
  bool persistent_ = false;
  bool destroyPending_ = false;
  ComponentList components_;
  LifeToken life_ = newLifeToken();
  Node node_;
  Scene* scene_ = nullptr;
  mutable CloneNote cloneNote_;
  std::string name_;
  std::unique_ptr<std::string> id_;  // most objects have none
  SourceSpot origin_;
};

inline const LifeToken& lifeTokenOf(const SceneObject* o) { return o->lifeToken(); }
inline const LifeToken& lifeTokenOf(const Node* n) { return n->object().lifeToken(); }

template <class T>
T* Component::get() const {
  return object_->get<T>();
}

}  // namespace kelto

#include "engine/core/type_of.h"

namespace kelto {
template <class T>
T* SceneObject::add() {
  auto c = std::make_unique<T>();
  T* raw = c.get();
  addComponent(std::move(c), typeInfoStorage<T>());
  return raw;
}
}  // namespace kelto
