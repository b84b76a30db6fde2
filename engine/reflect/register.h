// Registration of component and record types, next to each class:
//
//   KELTO_COMPONENT(KeltoLevelManager, Script) {
//     t.field("livesLeft", &KeltoLevelManager::livesLeft, "lives left; the progression sheet sets it on load");
//     t.field("missionName", &M::missionName, "text-bank key of the objective").means(meaning::kTextKey);
//     t.op("getShard", &KeltoLevelManager::getShard, "one shard collected");
//     t.op("changeScene", &T::changeScene).takes(meaning::kSceneName);
//   }
//   KELTO_RECORD_NAMED(KeltoLevelManager::shardQuotas, "shardQuotas", shardQuotas) { ... }
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/static_state.h"
#include "engine/reflect/field_traits.h"

namespace kelto {

namespace detail {

// Turns the loosely typed argument of a binding into the parameter type P of the bound method. The
// target type D, stripped of const and reference, picks the branch at compile time; the
// alternative held in the variant is then tested at run time.
template <class P>
P convertArg(const OpArg& a) {
  using D = std::remove_cvref_t<P>;
  // The exact type is tried first, then the other numeric ones: int 3 and float 0.5 both give
  // true, while a string or an object handle gives false.
  if constexpr (std::is_same_v<D, bool>) {
    if (auto* v = std::get_if<bool>(&a)) return *v;
    if (auto* v = std::get_if<int32_t>(&a)) return *v != 0;
    if (auto* v = std::get_if<float>(&a)) return *v != 0.0f;
    return false;
  } else if constexpr (std::is_same_v<D, int32_t>) {
    if (auto* v = std::get_if<int32_t>(&a)) return *v;
    // The cast drops the fraction, so 2.9 arrives as 2 and -2.9 as -2.
    if (auto* v = std::get_if<float>(&a)) return static_cast<int32_t>(*v);
    if (auto* v = std::get_if<bool>(&a)) return *v ? 1 : 0;
    return 0;
  } else if constexpr (std::is_same_v<D, float>) {
    if (auto* v = std::get_if<float>(&a)) return *v;
    if (auto* v = std::get_if<int32_t>(&a)) return static_cast<float>(*v);
    if (auto* v = std::get_if<bool>(&a)) return *v ? 1.0f : 0.0f;
    return 0.0f;
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* v = std::get_if<std::string>(&a)) return *v;
    return std::string();
  } else if constexpr (std::is_pointer_v<D>) {
    using U = std::remove_pointer_t<D>;
    // References arrive as a handle to a scene object, even when the method wants a node or a
    // component of that object. An argument of another kind or a handle that resolves to nothing
    // gives null, so methods bound with a pointer parameter must accept null.
    SceneObject* o = nullptr;
    if (auto* h = std::get_if<Handle<SceneObject>>(&a)) o = h->get();
    if (!o) return nullptr;
    if constexpr (std::is_same_v<U, SceneObject>) return o;
    else if constexpr (std::is_same_v<U, Node>) return &o->node();
    else return o->get<U>();
  } else {
    // The condition depends on D, so it fails when this branch is instantiated for an unsupported
    // type and not whenever the header is included.
    static_assert(sizeof(D) == 0, "unsupported operation argument");
  }
}

// Must stay in step with the branches of convertArg. Types without their own line here count as
// Reference, and an unsupported one is then rejected when convertArg is instantiated for the same
// operation.
template <class P>
constexpr ArgKind argKindOf() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, int32_t>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else return ArgKind::Reference;
}

// For component types the void pointer must have been made from a Component*. It goes back through
// Component first because the base part may lie at another address than the T object; a direct
// cast would then be wrong. For other types it must be a T* already.
template <class T>
T* selfAs(void* self) {
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(self));
  else return static_cast<T*>(self);
}

}  // namespace detail

// What t.field(...) returns: the field just registered, to say more about it.
class FieldDecl {
 public:
  // Keeps the index and not a pointer to the field, because a later push_back can move the
  // elements of fields_.
  FieldDecl(TypeInfo& t, size_t index) : type_(t), index_(index) {}
  // What the field's value stands for (see `meaning`), for checks and the reference.
  FieldDecl& means(const char* meaning) {
    // Stores the pointer without copying the text, so it must outlive the registry, as a string
    // literal or a constant from `meaning` does.
    type_.fields_[index_].meaning = meaning;
    return *this;
  }

 private:
  TypeInfo& type_;
  size_t index_;
};

// What t.op(...) returns: the operation just registered.
class OpDecl {
 public:
  OpDecl(TypeInfo& t, size_t index) : type_(t), index_(index) {}
  // What the argument stands for (see `meaning`), for checks and the reference.
  OpDecl& takes(const char* meaning) {
    // As with FieldDecl::means, the pointer is kept, so the text must have static lifetime.
    type_.ops_[index_].argMeaning = meaning;
    return *this;
  }

 private:
  TypeInfo& type_;
  size_t index_;
};

// Handed to the describe function of a type as `t`. Each call appends an entry to the type's
// TypeInfo at once, so declaration order becomes the order of ownFields() and ownOps().
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // `description`: one line saying what the field does, shown in the
  // component reference (docs/SCENES.md) and as the overlay's tooltip.
  template <class F>
  FieldDecl field(std::string name, F T::*member, const char* description = nullptr) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &fieldTypeOf<F>();
    f.owner = &info_;
    if (description) f.description = description;
    // Casts straight to T, so self must be a pointer to exactly T and not a Component*.
    // FieldInfo::in makes that conversion for components. Operations differ: they take the
    // Component* itself.
    f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
    info_.fields_.push_back(std::move(f));
    return FieldDecl(info_, info_.fields_.size() - 1);
  }

  // Binds a method without parameters. The argument is ignored and the method's result is dropped.
  template <class R>
  OpDecl op(std::string name, R (T::*m)(), const char* description = nullptr) {
    OpInfo o;
    o.name = std::move(name);
    if (description) o.description = description;
    o.call = [m](void* self, const OpArg&) { (detail::selfAs<T>(self)->*m)(); };
    info_.ops_.push_back(std::move(o));
    return OpDecl(info_, info_.ops_.size() - 1);
  }
  // Binds a method with one parameter, converting the argument afresh on each call. For a float
  // parameter, an int argument of 2 reaches the method as 2.0.
  template <class R, class P>
  OpDecl op(std::string name, R (T::*m)(P), const char* description = nullptr) {
    OpInfo o;
    o.name = std::move(name);
    if (description) o.description = description;
    o.arg = detail::argKindOf<P>();
    if constexpr (std::is_pointer_v<std::remove_cvref_t<P>>) {
      using U = std::remove_pointer_t<std::remove_cvref_t<P>>;
      // Left null for SceneObject and Node pointers, which the Reference kind alone describes.
      if constexpr (std::is_base_of_v<Component, U>) o.refType = &typeInfoStorage<U>();
    }
    o.call = [m](void* self, const OpArg& a) { (detail::selfAs<T>(self)->*m)(detail::convertArg<P>(a)); };
    info_.ops_.push_back(std::move(o));
    return OpDecl(info_, info_.ops_.size() - 1);
  }
  // A static operation, called whichever instance the binding names.
  template <class R, class... P>
  OpDecl staticOp(std::string name, R (*f)(P...), const char* description = nullptr) {
    // A binding carries a single OpArg, so there is nothing to fill a second parameter with.
    static_assert(sizeof...(P) <= 1);
    OpInfo o;
    o.name = std::move(name);
    if (description) o.description = description;
    if constexpr (sizeof...(P) == 1) {
      using P0 = std::tuple_element_t<0, std::tuple<P...>>;
      o.arg = detail::argKindOf<P0>();
      o.call = [f](void*, const OpArg& a) { f(detail::convertArg<P0>(a)); };
    } else {
      o.call = [f](void*, const OpArg&) { f(); };
    }
    info_.ops_.push_back(std::move(o));
    return OpDecl(info_, info_.ops_.size() - 1);
  }

  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

// Fills the TypeInfo of T and then lists it. KELTO_COMPONENT runs this while static objects are
// initialised, in no fixed order between source files. Register each type once: a second call
// would append its fields and operations again and list it twice.
template <class T, class Base>
bool registerComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& info = typeInfoStorage<T>();
  info.name_ = name;
  info.kind_ = TypeKind::Component;
  // Types directly under Component or Script get no base entry, so the base walks in TypeInfo end
  // there. Another Base may still be unregistered at this point, since its address is all that is
  // needed.
  if constexpr (!std::is_same_v<Base, Component> && !std::is_same_v<Base, Script>)
    info.base_ = &typeInfoStorage<Base>();
  // An abstract type gets no creator, so creatable() is false and create() returns null, but its
  // fields still reach derived types.
  if constexpr (!std::is_abstract_v<T>) info.create_ = [] { return std::unique_ptr<Component>(new T()); };
  // Produces the exact T* that the field addresses above expect.
  info.fromComponent_ = [](Component* c) -> void* { return static_cast<T*>(c); };
  TypeBuilder<T> b(info);
  describe(b);
  detail::addRegisteredType(info);
  return true;
}

// Counterpart of registerComponent for plain structs. It sets neither a base nor a creator, so
// records inherit no fields in the registry and create() returns null.
template <class T>
bool registerRecord(const char* name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo& info = typeInfoStorage<T>();
  info.name_ = name;
  info.kind_ = TypeKind::Record;
  // The shared_ptr<void> remembers how to destroy a T, so the defaults are released properly
  // although the type is erased.
  info.recordDefaults_ = std::make_shared<T>();
  TypeBuilder<T> b(info);
  describe(b);
  detail::addRegisteredType(info);
  return true;
}

// Declares the describe function, registers the type through a static bool, and ends with the head
// of the function's definition, so the braces after the macro become its body. T is pasted into
// identifiers and must be a plain name without `::`. Use it in a source file; in a header, each
// including file would register the type again.
#define KELTO_COMPONENT(T, Base)                                                                      \
  static void KELTO_CAT(kelto_describe_, T)(::kelto::TypeBuilder<T> & t);                             \
  [[maybe_unused]] static const bool KELTO_CAT(kelto_registered_, T) =                                \
      ::kelto::registerComponent<T, Base>(#T, &KELTO_CAT(kelto_describe_, T));                        \
  static void KELTO_CAT(kelto_describe_, T)([[maybe_unused]] ::kelto::TypeBuilder<T> & t)

// For nested types: KELTO_RECORD_NAMED(Outer::inner, "inner", Outer_inner)
#define KELTO_RECORD_NAMED(T, NAME, IDENT)                                                            \
  static void KELTO_CAT(kelto_describe_, IDENT)(::kelto::TypeBuilder<T> & t);                         \
  [[maybe_unused]] static const bool KELTO_CAT(kelto_registered_, IDENT) =                            \
      ::kelto::registerRecord<T>(NAME, &KELTO_CAT(kelto_describe_, IDENT));                           \
  static void KELTO_CAT(kelto_describe_, IDENT)([[maybe_unused]] ::kelto::TypeBuilder<T> & t)

// Uses T as type, registry name and identifier alike, so a nested type needs KELTO_RECORD_NAMED
// with its own identifier.
#define KELTO_RECORD(T) KELTO_RECORD_NAMED(T, #T, T)

}  // namespace kelto
