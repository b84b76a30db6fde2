/*
 * Runs what is bound to a hook: first the bindings in order, each through callBinding, then the
 * listeners that code added. callBinding chooses between component and object and asks the handle
 * whether the target still lives. A binding's texts and origin are read through its shared source
 * record, with one empty record standing in when there is none.
 */
#include "engine/core/event_hook.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace kelto {

std::string_view argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Reference: return "reference";
  }
  return "none";
}

std::shared_ptr<const BindingSource> BindingSourceShelf::keep(std::shared_ptr<BindingSourceShelf>& shelf,
                                                             BindingSource source) {
  if (!shelf) shelf = std::make_shared<BindingSourceShelf>();
  shelf->records_.push_back(std::move(source));
  // The pointer aims at the record but shares the shelf's count, so one surviving binding keeps
  // the whole shelf alive.
  return std::shared_ptr<const BindingSource>(shelf, &shelf->records_.back());
}

namespace {
const BindingSource& noSource() {
  static const BindingSource none;
  return none;
}
}  // namespace

const std::string& HookBinding::targetText() const { return (source ? *source : noSource()).targetText; }
const std::string& HookBinding::opText() const { return (source ? *source : noSource()).opText; }
const SourceSpot& HookBinding::origin() const { return (source ? *source : noSource()).origin; }

void callBinding(const HookBinding& b, const OpArg& arg) {
  if (!b.op || !b.op->call) return;
  // The raw pointer is tested because a dead component still has one: such a binding must stop at
  // the null check below, not fall through to the object.
  if (b.targetComponent.rawUnchecked() || !b.targetObject.rawUnchecked()) {
    Component* c = b.targetComponent.get();
    if (!c) return;
    b.op->call(c, arg);
  } else {
    SceneObject* o = b.targetObject.get();
    if (!o) return;
    b.op->call(o, arg);
  }
}

void EventHook::invoke() const {
  // Copies, both taken before anything runs: a callback may rewire or destroy
  // what we walk, the hook's owner included (a scene loaded at once).
  auto bindings = bindings_;
  auto listeners = listeners_;
  for (const auto& b : bindings) callBinding(b, b.arg);
  for (const auto& f : listeners) f();
}

void IntEventHook::invoke(int32_t value) const {
  auto bindings = bindings_;
  auto listeners = listeners_;
  for (const auto& b : bindings) {
    if (b.passInt) callBinding(b, OpArg{value});
    else callBinding(b, b.arg);
  }
  for (const auto& f : listeners) f(value);
}

}  // namespace kelto
