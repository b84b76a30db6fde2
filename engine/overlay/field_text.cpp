/*
 * Turns a reflected field's value into one short line of text. fieldValueText gets an untyped
 * pointer and picks the C++ type to read it as from the field's kind, so the two must belong
 * together. Values are written out, references become object paths, and event hooks and arrays
 * show only a count. Resources go to resourceText, which makes the same choice once more by the
 * name of the resource kind.
 */
#include "engine/overlay/field_text.h"

#include <fmt/format.h>

#include "engine/reflect/field_traits.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace kelto {
namespace {

std::string objectText(const SceneObject* o) { return o ? o->path() : "(none)"; }

std::string resourceText(const FieldType& type, const void* value) {
  // The registry knows a resource field only by its kind name; the kinds this
  // module knows are read through their exact C++ type.
  std::string kind = type.resourceKind ? type.resourceKind : "resource";
  const Resource* r = nullptr;
  std::string extra;
  if (kind == Sprite::kKind) {
    auto& p = *static_cast<const std::shared_ptr<Sprite>*>(value);
    // The shared_ptr has to be read as its exact type first, because shared_ptr<Sprite> and
    // shared_ptr<Resource> are unrelated classes; only the plain pointer converts to the base.
    r = p.get();
    if (p) extra = fmt::format(" ({}x{})", p->width, p->height);
  } else if (kind == Mesh::kKind) {
    auto& p = *static_cast<const std::shared_ptr<Mesh>*>(value);
    r = p.get();
    // Each triangle takes three vertices of its own here, so 36 vertices show as 12 triangles.
    if (p) extra = fmt::format(" ({} triangles)", p->vertices.size() / 3);
  } else if (kind == TextResource::kKind) {
    auto& p = *static_cast<const std::shared_ptr<TextResource>*>(value);
    r = p.get();
    if (p) extra = fmt::format(" ({} bytes)", p->text().size());
  } else {
    // The pointer's type is unknown for other kinds, so it is not read: the text is the kind's
    // name, whether or not a resource is set.
    return kind;
  }
  if (!r) return "(none)";
  // A 64 by 32 sprite without a path reads "(unnamed) (64x32)".
  return (r->path().empty() ? std::string("(unnamed)") : r->path()) + extra;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new FieldKind has no case; a value
// outside the listed kinds ends at "?".
std::string fieldValueText(const FieldType& type, const void* value) {
  switch (type.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(value) ? "true" : "false";
    case FieldKind::Int: return std::to_string(*static_cast<const int32_t*>(value));
    // The plain {} gives the shortest text that reads back as the same float: 0.1 and not
    // 0.100000.
    case FieldKind::Float: return fmt::format("{}", *static_cast<const float*>(value));
    case FieldKind::String: return "\"" + *static_cast<const std::string*>(value) + "\"";
    case FieldKind::Vec2: {
      auto& v = *static_cast<const Vec2*>(value);
      return fmt::format("({}, {})", v.x, v.y);
    }
    case FieldKind::Vec3: {
      auto& v = *static_cast<const Vec3*>(value);
      return fmt::format("({}, {}, {})", v.x, v.y, v.z);
    }
    case FieldKind::Vec2i: {
      auto& v = *static_cast<const Vec2i*>(value);
      return fmt::format("({}, {})", v.x, v.y);
    }
    case FieldKind::Rgba: {
      auto& c = *static_cast<const Rgba*>(value);
      return fmt::format("rgba({}, {}, {}, {})", c.r, c.g, c.b, c.a);
    }
    case FieldKind::Quat: {
      // Shown as angles, which are easier to read than four components; rounding to one decimal
      // makes this text unfit for restoring the rotation.
      Vec3 e = static_cast<const Quat*>(value)->toEuler();
      return fmt::format("euler({:.1f}, {:.1f}, {:.1f})", e.x, e.y, e.z);
    }
    // Padded to eight hex digits so all 32 bits line up: bits 0 and 2 set give 0x00000005.
    case FieldKind::LayerSet: return fmt::format("0x{:08x}", static_cast<const LayerSet*>(value)->bits);
    case FieldKind::Key: return std::string(keyName(*static_cast<const KeyId*>(value)));
    case FieldKind::ObjectRef: return objectText(static_cast<const Handle<SceneObject>*>(value)->get());
    case FieldKind::NodeRef: {
      Node* n = static_cast<const Handle<Node>*>(value)->get();
      return n ? objectText(&n->object()) : "(none)";
    }
    case FieldKind::ComponentRef: {
      // Every component handle has the same layout, and components derive from
      // Component alone (first base), so the pointer reads the same.
      Component* c = static_cast<const Handle<Component>*>(value)->get();
      // An empty handle has to be caught here, as the next line reads the component for both its
      // object and its type name.
      if (!c) return "(none)";
      return objectText(&c->object()) + " : " + c->type().name();
    }
    case FieldKind::EventHook: {
      size_t n = static_cast<const EventHook*>(value)->bindings().size();
      // Only exactly one drops the plural: "0 bindings", "1 binding", "2 bindings".
      return fmt::format("{} binding{}", n, n == 1 ? "" : "s");
    }
    case FieldKind::IntEventHook: {
      size_t n = static_cast<const IntEventHook*>(value)->bindings().size();
      return fmt::format("{} binding{}", n, n == 1 ? "" : "s");
    }
    case FieldKind::Resource: return resourceText(type, value);
    case FieldKind::Array: {
      // An array type without a size function shows as "0 elements".
      size_t n = type.size ? type.size(value) : 0;
      return fmt::format("{} element{}", n, n == 1 ? "" : "s");
    }
    // Only the record's type is named; its own fields are not listed.
    case FieldKind::Record: return type.refType ? type.refType->name() : "record";
  }
  return "?";
}

}  // namespace kelto
