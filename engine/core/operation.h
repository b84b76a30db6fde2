// An operation that scene data may bind to an event hook: its name, argument
// kind and a type-erased call. Filled in by the type registry.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "engine/core/handle.h"

namespace kelto {

class SceneObject;
class TypeInfo;

enum class ArgKind { None, Bool, Int, Float, String, Reference };

std::string_view argKindName(ArgKind k);

// The fixed argument of a binding (a reference names a scene object; the call
// takes the node or the wanted component from it).
using OpArg = std::variant<std::monostate, bool, int32_t, float, std::string, Handle<SceneObject>>;

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  const TypeInfo* refType = nullptr;  // for Reference: the component type wanted, null for a node
  // What the argument stands for (see `meaning` in engine/reflect/type_info.h), or null.
  const char* argMeaning = nullptr;
  // One line for the component reference.
  std::string description;
  // self is the target: a Component* for component types, a SceneObject* for SceneObject.
  std::function<void(void* self, const OpArg& arg)> call;
};

}  // namespace kelto
