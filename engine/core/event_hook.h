// Lists of callbacks that the level designer binds in scene data; scripts only
// invoke them. Code may add listeners too (buttons' click callbacks).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/operation.h"
#include "engine/core/source_spot.h"

namespace kelto {

class Component;
class SceneObject;

struct HookBinding {
  Handle<SceneObject> targetObject;    // set when the operation belongs to the object itself
  Handle<Component> targetComponent;   // set when it belongs to a component
  const OpInfo* op = nullptr;
  OpArg arg;
  bool passInt = false;  // IntEventHook: pass the invoked integer instead of arg
  // Where it came from, for messages and the overlay.
  std::string targetText;
  std::string opText;
  SourceSpot origin;
};

class EventHook {
 public:
  void invoke() const;
  void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void clearListeners() { listeners_.clear(); }
  std::vector<HookBinding>& bindings() { return bindings_; }
  const std::vector<HookBinding>& bindings() const { return bindings_; }
  size_t size() const { return bindings_.size() + listeners_.size(); }

 private:
  std::vector<HookBinding> bindings_;
  std::vector<std::function<void()>> listeners_;
};

class IntEventHook {
 public:
  void invoke(int32_t value) const;
  void addListener(std::function<void(int32_t)> f) { listeners_.push_back(std::move(f)); }
  std::vector<HookBinding>& bindings() { return bindings_; }
  const std::vector<HookBinding>& bindings() const { return bindings_; }

 private:
  std::vector<HookBinding> bindings_;
  std::vector<std::function<void(int32_t)>> listeners_;
};

// Calls one binding with the given argument; does nothing when its target is gone.
void callBinding(const HookBinding& b, const OpArg& arg);

}  // namespace kelto
