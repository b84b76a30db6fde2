// Base of every component, engine ones and game scripts, with the lifecycle
// calls the World makes and the routines a component owns.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/source_spot.h"

namespace kelto {

class SceneObject;
class Node;
class World;
class TypeInfo;
struct GuiEvent;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Taken from the small-block slabs (see small_blocks.h).
  static void* operator new(size_t n) { return blocks::take(n); }
  static void operator delete(void* p, size_t n) noexcept { blocks::give(p, n); }
  // Types aligned beyond 16 bytes take the general allocator.
  static void* operator new(size_t n, std::align_val_t a) { return ::operator new(n, a); }
  static void operator delete(void* p, size_t n, std::align_val_t a) noexcept { ::operator delete(p, n, a); }

  SceneObject& object() const { return *object_; }
  Node& node() const;
  World& world() const;
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  // Scripts set the same state every frame; only a change reaches the World.
  void setEnabled(bool on) {
    if (on != enabled_) changeEnabled(on);
  }
  // Enabled, on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* get() const;

  // Starts a routine owned by this component; it has already run to its first wait.
  void startRoutine(Routine r);
  void stopAllRoutines();

  const LifeToken& lifeToken() const { return life_; }
  // The copy of this component while its object is being copied (see SceneObject::cloneNote).
  struct CloneNote {
    uint64_t stamp = 0;
    uintptr_t copy = 0;  // as in SceneObject::CloneNote
  };
  CloneNote& cloneNote() const { return cloneNote_; }
  // The scene or prefab line of this component (unknown when code added it).
  const SourceSpot& origin() const { return origin_; }
  void setOrigin(SourceSpot spot) { origin_ = std::move(spot); }
  // For messages: the object's path and this component's file and line,
  // "\"Level/Pursuer 1\" (assets/Scenes/Level01.yaml:815)".
  std::string where() const;

  // Lifecycle, in the order the World calls them.
  virtual void onLoad() {}        // first time the object is active in the hierarchy
  virtual void onActivate() {}    // becomes active and enabled
  virtual void onStart() {}       // before its first frame step
  virtual void onUpdate() {}      // each frame
  virtual void onLateUpdate() {}  // late in each frame
  virtual void onDeactivate() {}  // stops being active and enabled
  virtual void onDestroy() {}     // before it is freed (only if it was loaded)
  virtual void onTriggerEnter(SceneObject& /*other*/) {}
  virtual void onTriggerExit(SceneObject& /*other*/) {}
  virtual void onGui(const GuiEvent& /*event*/) {}

 private:
  friend class World;
  friend class SceneObject;
  void changeEnabled(bool on);
  // The object, its world and the flags, read by every frame's calls and the
  // World's walks, lead; the file line comes last.
  SceneObject* object_ = nullptr;
  World* world_ = nullptr;  // the object's, kept here so asking for it reads no other memory
  bool enabled_ = true;
  bool loaded_ = false;
  bool activeNow_ = false;   // onActivate called, onDeactivate not yet
  bool started_ = false;
  int32_t activeIndex_ = -1;  // position in the World's list of active components
  int32_t startIndex_ = -1;   // position in the World's start queue, -1 when not waiting
  const TypeInfo* type_ = nullptr;
  LifeToken life_ = newLifeToken();
  mutable CloneNote cloneNote_;
  SourceSpot origin_;
};

// Base of the game's scripts.
class Script : public Component {};

inline const LifeToken& lifeTokenOf(const Component* c) { return c->lifeToken(); }

}  // namespace kelto
