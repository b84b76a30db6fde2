// The type registry: every component and nested record type with its fields
// (name, type, default) and the operations scene data may bind. The scene
// loader, `kelto check`, event hooks, lookups by field name and the developer
// overlay all read this one registry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/operation.h"

namespace kelto {

class Component;
class Resource;

enum class TypeKind { Unregistered, Component, Record, Object };

enum class FieldKind {
  Bool, Int, Float, String, Vec2, Vec3, Vec2i, Rgba, Quat, LayerSet, Key,
  ObjectRef, NodeRef, ComponentRef, EventHook, IntEventHook, Resource, Array, Record
};

std::string_view fieldKindName(FieldKind k);

struct FieldType {
  FieldKind kind = FieldKind::Int;
  const TypeInfo* refType = nullptr;   // ComponentRef target, Record type
  const FieldType* element = nullptr;  // Array element
  const char* resourceKind = nullptr;  // Resource kind name ("TextResource", "Sprite", ...)
  void (*copy)(void* dst, const void* src) = nullptr;
  // Arrays only.
  size_t (*size)(const void* array) = nullptr;
  void (*resize)(void* array, size_t n) = nullptr;
  void* (*at)(void* array, size_t i) = nullptr;
  // ComponentRef only: read the target, or point the handle at a component
  // (null when it is not of the handle's type). Loaders and cloning need these
  // because the handle's exact type is only known here.
  Component* (*getComponent)(const void* handle) = nullptr;
  void (*setComponent)(void* handle, Component* c) = nullptr;
  // Resource only: the same for the shared pointer to the resource.
  std::shared_ptr<Resource> (*getResource)(const void* field) = nullptr;
  void (*setResource)(void* field, const std::shared_ptr<Resource>& r) = nullptr;
  // A readable name: "float", "array of controls", "KeltoEntity reference".
  std::string describe() const;
};

// What the text (or reference) of a field or operation argument stands for,
// beyond its type: `kelto check` looks such values up (a text-bank key in the
// bank, a scene name in the build list) and the component reference names it.
// Any text may serve; these are the ones the engine and the game check.
namespace meaning {
inline constexpr const char* kTextKey = "text-bank key";
inline constexpr const char* kSceneName = "scene name";
inline constexpr const char* kAxisName = "axis name";
inline constexpr const char* kControlName = "control name";
inline constexpr const char* kNavPoint = "place on the navigation mesh";
inline constexpr const char* kActionName = "input action name";
inline constexpr const char* kActionMapName = "input action map name";
}  // namespace meaning

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  const TypeInfo* owner = nullptr;
  // One line for the component reference and the overlay's tooltip.
  std::string description;
  // See `meaning`; null when the value stands for nothing more than its type.
  const char* meaning = nullptr;
  // Given a pointer to the owner type itself, the address of the field.
  std::function<void*(void* self)> address;
  // The field of a component (through the right base-class conversion).
  void* in(Component* c) const;
  // The field of a record.
  void* inRecord(void* record) const { return address(record); }
};

class TypeInfo {
 public:
  const std::string& name() const { return name_; }
  TypeKind kind() const { return kind_; }
  bool registered() const { return kind_ != TypeKind::Unregistered; }
  const TypeInfo* base() const { return base_; }
  bool isA(const TypeInfo& other) const;

  const std::vector<FieldInfo>& ownFields() const { return fields_; }
  // Base-class fields first, each level in declaration order.
  std::vector<const FieldInfo*> allFields() const;
  const FieldInfo* findField(std::string_view name) const;

  const std::vector<OpInfo>& ownOps() const { return ops_; }
  // Searches this type, then its bases.
  const OpInfo* findOp(std::string_view name) const;
  std::vector<const OpInfo*> allOps() const;

  // Component types: a new instance with its defaults. Null for records.
  std::unique_ptr<Component> create() const { return create_ ? create_() : nullptr; }
  bool creatable() const { return static_cast<bool>(create_); }
  // Component* to a pointer of exactly this type, as fields expect.
  void* fromComponent(Component* c) const { return fromComponent_ ? fromComponent_(c) : c; }
  // Records: a default instance for reading defaults (owned by the registry).
  const void* recordDefaults() const { return recordDefaults_.get(); }

  // Filled by the registration helpers.
  std::string name_;
  TypeKind kind_ = TypeKind::Unregistered;
  const TypeInfo* base_ = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<OpInfo> ops_;
  std::function<std::unique_ptr<Component>()> create_;
  void* (*fromComponent_)(Component*) = nullptr;
  std::shared_ptr<void> recordDefaults_;
  std::string mangled_;
};

// Every registered type.
const std::vector<TypeInfo*>& allTypes();
const TypeInfo* findType(std::string_view name);
// The pseudo-type of scene objects themselves ("SceneObject"), whose operations
// (setActive) hooks may bind.
const TypeInfo& sceneObjectType();

namespace detail {
void addRegisteredType(TypeInfo& t);
}

}  // namespace kelto
