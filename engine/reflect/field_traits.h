// Maps C++ field types to registry field types at compile time.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/key_id.h"
#include "engine/core/layer_set.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/resource.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_of.h"
#include "engine/reflect/type_info.h"

namespace kelto {

template <class T>
struct FieldTraits;

namespace detail {
// Assigns through typed pointers, so both must point at constructed T objects. The destination's
// old value is replaced by T's own assignment operator.
template <class T>
void copyValue(void* d, const void* s) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}
// Sets the two members that fieldTypeOf gives to each kind, the kind itself and the copier. The
// kind-specific function pointers stay null until fieldTypeOf sets those that apply, so callers
// must look at the kind before calling one.
template <class T>
FieldType simpleType(FieldKind k) {
  FieldType t;
  t.kind = k;
  t.copy = &copyValue<T>;
  return t;
}
template <class T>
struct IsHandle : std::false_type {};
template <class U>
struct IsHandle<Handle<U>> : std::true_type {
  using Target = U;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsSharedResource : std::false_type {};
// A shared_ptr matches when U derives from Resource, and the compiler must see U's full definition
// here to decide that.
template <class U>
struct IsSharedResource<std::shared_ptr<U>> : std::bool_constant<std::is_base_of_v<Resource, U>> {
  using Target = U;
};
}  // namespace detail

// Returns the registry description of C++ type T (a static that lives forever).
template <class T>
const FieldType& fieldTypeOf() {
  static const FieldType type = [] {
    using namespace detail;
    // The branches compare exact types and the first match wins. Structs such as Vec2 must be
    // tested before the Record fallback, which accepts any default-constructible class. A double
    // matches no branch and stops the build at the last static_assert.
    if constexpr (std::is_same_v<T, bool>) return simpleType<T>(FieldKind::Bool);
    else if constexpr (std::is_same_v<T, float>) return simpleType<T>(FieldKind::Float);
    else if constexpr (std::is_same_v<T, int32_t>) return simpleType<T>(FieldKind::Int);
    else if constexpr (std::is_same_v<T, std::string>) return simpleType<T>(FieldKind::String);
    else if constexpr (std::is_same_v<T, Vec2>) return simpleType<T>(FieldKind::Vec2);
    else if constexpr (std::is_same_v<T, Vec3>) return simpleType<T>(FieldKind::Vec3);
    else if constexpr (std::is_same_v<T, Vec2i>) return simpleType<T>(FieldKind::Vec2i);
    else if constexpr (std::is_same_v<T, Rgba>) return simpleType<T>(FieldKind::Rgba);
    else if constexpr (std::is_same_v<T, Quat>) return simpleType<T>(FieldKind::Quat);
    else if constexpr (std::is_same_v<T, LayerSet>) return simpleType<T>(FieldKind::LayerSet);
    else if constexpr (std::is_same_v<T, KeyId>) return simpleType<T>(FieldKind::Key);
    else if constexpr (std::is_same_v<T, EventHook>) return simpleType<T>(FieldKind::EventHook);
    else if constexpr (std::is_same_v<T, IntEventHook>) return simpleType<T>(FieldKind::IntEventHook);
    else if constexpr (IsHandle<T>::value) {
      using U = typename IsHandle<T>::Target;
      if constexpr (std::is_same_v<U, SceneObject>) return simpleType<T>(FieldKind::ObjectRef);
      else if constexpr (std::is_same_v<U, Node>) return simpleType<T>(FieldKind::NodeRef);
      else {
        static_assert(std::is_base_of_v<Component, U>, "handles name objects, nodes or components");
        FieldType t = simpleType<T>(FieldKind::ComponentRef);
        // The target type may not be registered yet. Its storage slot keeps its address, so the
        // pointer can be taken now and the details filled in later.
        t.refType = &typeInfoStorage<U>();
        t.getComponent = [](const void* h) -> Component* { return static_cast<const T*>(h)->get(); };
        // A component of another type casts to null, so the handle is assigned from null instead
        // of keeping its old target.
        t.setComponent = [](void* h, Component* c) { *static_cast<T*>(h) = T(dynamic_cast<U*>(c)); };
        return t;
      }
    } else if constexpr (IsSharedResource<T>::value) {
      FieldType t = simpleType<T>(FieldKind::Resource);
      using U = typename IsSharedResource<T>::Target;
      t.resourceKind = U::kKind;
      t.getResource = [](const void* f) -> std::shared_ptr<Resource> { return *static_cast<const T*>(f); };
      // A resource of another class casts to an empty pointer, so a mismatch clears the field
      // instead of leaving the old resource in it.
      t.setResource = [](void* f, const std::shared_ptr<Resource>& r) {
        *static_cast<T*>(f) = std::dynamic_pointer_cast<U>(r);
      };
      return t;
    } else if constexpr (IsVector<T>::value) {
      using E = typename IsVector<T>::Element;
      FieldType t = simpleType<T>(FieldKind::Array);
      // Recurses into the element type: a vector of vectors of float becomes an Array whose
      // element is an Array whose element is Float.
      t.element = &fieldTypeOf<E>();
      t.size = [](const void* a) { return static_cast<const T*>(a)->size(); };
      t.resize = [](void* a, size_t n) { static_cast<T*>(a)->resize(n); };
      // The index must be below size(), since operator[] does not check it, and a resize can make
      // the returned address stale. A std::vector<bool> does not compile here because its elements
      // have no address of their own.
      t.at = [](void* a, size_t i) -> void* { return &(*static_cast<T*>(a))[i]; };
      return t;
    } else if constexpr (std::is_enum_v<T> && sizeof(T) == sizeof(int32_t)) {
      // The size test lets the enum's storage be handled as an int32_t. An enum of another size
      // falls through to the static_assert below.
      FieldType t = simpleType<T>(FieldKind::Int);
      return t;
    } else {
      static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                    "register this type as a record");
      FieldType t = simpleType<T>(FieldKind::Record);
      t.refType = &typeInfoStorage<T>();
      return t;
    }
  }();
  return type;
}

}  // namespace kelto
