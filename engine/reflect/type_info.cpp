/*
 * Holds the registry's storage and answers lookups of types, fields and operations by name. A
 * TypeInfo is created empty the first time its key is asked for and is filled and listed later by
 * registration, so types can point at each other in any order. Lookups walk from a type up its
 * base chain, which lets a derived entry hide a base entry of the same name. Both containers are
 * function-local statics, ready even when registration runs during static initialisation.
 */
#include "engine/reflect/type_info.h"

#include <map>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_of.h"

namespace kelto {

std::string_view fieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "Vec2";
    case FieldKind::Vec3: return "Vec3";
    case FieldKind::Vec2i: return "Vec2i";
    case FieldKind::Rgba: return "Rgba";
    case FieldKind::Quat: return "rotation";
    case FieldKind::LayerSet: return "LayerSet";
    case FieldKind::Key: return "KeyId";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::NodeRef: return "node reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::EventHook: return "EventHook";
    case FieldKind::IntEventHook: return "IntEventHook";
    case FieldKind::Resource: return "resource";
    case FieldKind::Array: return "array";
    case FieldKind::Record: return "record";
  }
  return "?";
}

// Builds the text recursively, so a vector of vectors of float reads "array of array of float".
// Missing element or target types fall back to a generic word.
std::string FieldType::describe() const {
  switch (kind) {
    case FieldKind::Array: return "array of " + (element ? element->describe() : std::string("?"));
    case FieldKind::Record: return refType ? refType->name() : "record";
    case FieldKind::ComponentRef: return (refType ? refType->name() : std::string("component")) + " reference";
    case FieldKind::Resource: return std::string(resourceKind ? resourceKind : "resource") + " path";
    default: return std::string(fieldKindName(kind));
  }
}

// Goes through the owner's converter and not the component's own type, because the address
// function expects a pointer to the class that declared the field.
void* FieldInfo::in(Component* c) const { return address(owner->fromComponent(c)); }

// Compares addresses, which works because each key has one TypeInfo. A type counts as being
// itself.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

// The chain is collected from derived to base and then read backwards. Same-named fields are all
// kept, unlike in findField, which returns the most derived one.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base_) chain.push_back(t);
  std::vector<const FieldInfo*> r;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields_) r.push_back(&f);
  return r;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (auto& f : t->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (auto& o : t->ops_)
      if (o.name == name) return &o;
  return nullptr;
}

// An operation is kept if findOp would return that very entry. If a type and its base both have
// "open", the derived one is listed and the base one skipped.
std::vector<const OpInfo*> TypeInfo::allOps() const {
  std::vector<const OpInfo*> r;
  for (const TypeInfo* t = this; t; t = t->base_)
    for (auto& o : t->ops_)
      if (!findOp(o.name) || findOp(o.name) == &o) r.push_back(&o);
  return r;
}

namespace {
std::vector<TypeInfo*>& registeredList() {
  static std::vector<TypeInfo*> v;
  return v;
}
std::map<const void*, std::unique_ptr<TypeInfo>>& storage() {
  static std::map<const void*, std::unique_ptr<TypeInfo>> m;
  return m;
}
}  // namespace

// The map owns each TypeInfo through a unique_ptr, so references handed out stay valid as more
// types are added. The mangled name is stored on the first request for a key.
TypeInfo& typeInfoStorageFor(const void* key, const char* mangledName) {
  auto& slot = storage()[key];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->mangled_ = mangledName;
  }
  return *slot;
}

namespace detail {
void addRegisteredType(TypeInfo& t) { registeredList().push_back(&t); }
}  // namespace detail

// Asks for the SceneObject type first so that it is in the list, since no registration macro adds
// it.
const std::vector<TypeInfo*>& allTypes() {
  sceneObjectType();
  return registeredList();
}

// Linear search; if two types share a name, the one registered first wins.
const TypeInfo* findType(std::string_view name) {
  for (TypeInfo* t : allTypes())
    if (t->name() == name) return t;
  return nullptr;
}

// Built once, on the first call. Its operations receive a SceneObject* as self, not a Component*.
// It calls addRegisteredType and must not call allTypes, which would re-enter this initialisation.
const TypeInfo& sceneObjectType() {
  static TypeInfo* t = [] {
    TypeInfo& info = typeInfoStorage<SceneObject>();
    info.name_ = "SceneObject";
    info.kind_ = TypeKind::Object;
    OpInfo setActive;
    setActive.name = "setActive";
    setActive.arg = ArgKind::Bool;
    setActive.call = [](void* self, const OpArg& a) {
      // Int 1 activates and 0 deactivates. Any other kind of argument, a float included, leaves v
      // false and deactivates the object.
      bool v = false;
      if (auto* b = std::get_if<bool>(&a)) v = *b;
      else if (auto* i = std::get_if<int32_t>(&a)) v = *i != 0;
      static_cast<SceneObject*>(self)->setActive(v);
    };
    info.ops_.push_back(setActive);
    OpInfo destroy;
    destroy.name = "destroy";
    destroy.arg = ArgKind::None;
    destroy.call = [](void* self, const OpArg&) { static_cast<SceneObject*>(self)->destroy(); };
    info.ops_.push_back(destroy);
    detail::addRegisteredType(info);
    return &info;
  }();
  return *t;
}

}  // namespace kelto
