// Lists of callbacks that the level designer binds in scene data; scripts only
// invoke them. Code may add listeners too (buttons' click callbacks).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/operation.h"
#include "engine/core/source_spot.h"

namespace kelto {

class Component;
class SceneObject;

// Where a binding came from, as the scene file wrote it, for messages, the
// overlay and the state dump. It never changes once read, so a binding and
// all its copies share one.
struct BindingSource {
  std::string targetText;
  std::string opText;
  SourceSpot origin;
};

// The sources of the bindings read from one file, kept together. Each binding
// holds its own through the shelf's one count, so copying or freeing a binding
// touches a count that every binding of the file shares (and that stays in
// the cache) instead of texts and a count of its own.
class BindingSourceShelf {
 public:
  // Adds a source to the shelf (made on first use) and returns it, held by the shelf's count.
  static std::shared_ptr<const BindingSource> keep(std::shared_ptr<BindingSourceShelf>& shelf, BindingSource source);
  size_t size() const { return records_.size(); }

 private:
  std::deque<BindingSource> records_;  // never moved once added
};

// Copying a tree copies bindings field by field (engine/scene/clone.cpp): a
// field added here is copied there too.
struct HookBinding {
  Handle<SceneObject> targetObject;    // set when the operation belongs to the object itself
  Handle<Component> targetComponent;   // set when it belongs to a component
  const OpInfo* op = nullptr;
  OpArg arg;
  bool passInt = false;  // IntEventHook: pass the invoked integer instead of arg
  // Where it came from; null for bindings that code made.
  std::shared_ptr<const BindingSource> source;

  // The target and operation as written ("Door/Lamp", "SceneObject.setActive"),
  // empty for bindings that code made.
  const std::string& targetText() const;
  const std::string& opText() const;
  // The file and line of the binding (unknown for bindings that code made).
  const SourceSpot& origin() const;
};

// A hook's bindings, kept in the small-block slabs.
using HookBindings = std::vector<HookBinding, blocks::Allocator<HookBinding>>;

class EventHook {
 public:
  void invoke() const;
  void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void clearListeners() { listeners_.clear(); }
  HookBindings& bindings() { return bindings_; }
  const HookBindings& bindings() const { return bindings_; }
  size_t size() const { return bindings_.size() + listeners_.size(); }

 private:
  HookBindings bindings_;
  std::vector<std::function<void()>> listeners_;
};

class IntEventHook {
 public:
  void invoke(int32_t value) const;
  void addListener(std::function<void(int32_t)> f) { listeners_.push_back(std::move(f)); }
  HookBindings& bindings() { return bindings_; }
  const HookBindings& bindings() const { return bindings_; }

 private:
  HookBindings bindings_;
  std::vector<std::function<void(int32_t)>> listeners_;
};

// Calls one binding with the given argument; does nothing when its target is gone.
void callBinding(const HookBinding& b, const OpArg& arg);

}  // namespace kelto
