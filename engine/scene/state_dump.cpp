/*
 * Walks the world's object trees and writes them as one flat JSON list, in which the path tells
 * where an object belongs. dumpWorldState visits the roots, addTree goes down the children, and
 * objectJson reads each component's registered fields through fieldValueJson. That function and
 * recordJson call each other for nested records, and it calls itself for array elements. The world
 * is only read; writeWorldState puts the finished text in a file.
 */
#include "engine/scene/state_dump.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>

#include "engine/core/event_hook.h"
#include "engine/core/key_id.h"
#include "engine/core/layer_set.h"
#include "engine/core/resource.h"
#include "engine/core/world.h"
#include "engine/json/json_writer.h"

namespace kelto {
namespace {

// Floats print in their own shortest form (0.1, not 0.10000000149011612), so
// a dump reads like the scene file that set the value.
JsonValue number(float f) {
  // JSON has no infinity or NaN, so these become null.
  if (!std::isfinite(f)) return nullptr;
  // The shortest text of the float is read back as a double: 0.1f prints as "0.1" and returns as
  // the double nearest 0.1, where a direct cast would keep the float's rounding error.
  return JsonValue(std::stod(fmt::format("{}", f)));
}

JsonValue numbers(std::initializer_list<float> fs) {
  JsonValue a = JsonValue::array();
  for (float f : fs) a.push(number(f));
  return a;
}

JsonValue pathOf(const SceneObject* o) { return o ? JsonValue(o->path()) : JsonValue(nullptr); }

JsonValue hookJson(const HookBindings& bindings) {
  JsonValue a = JsonValue::array();
  for (const HookBinding& b : bindings) {
    JsonValue e = JsonValue::object();
    e.set("target", b.targetText());
    e.set("op", b.opText());
    a.push(std::move(e));
  }
  return a;
}

// The const_cast only serves the signature of inRecord; the record is not changed.
JsonValue recordJson(const TypeInfo& type, const void* record) {
  JsonValue o = JsonValue::object();
  for (const FieldInfo* f : type.allFields())
    o.set(f->name, fieldValueJson(*f->type, f->inRecord(const_cast<void*>(record))));
  return o;
}

JsonValue objectJson(const SceneObject& obj) {
  JsonValue o = JsonValue::object();
  o.set("path", obj.path());
  // The effective flag, so an object under an inactive parent shows as inactive even if its own
  // flag is on.
  o.set("active", obj.activeInHierarchy());
  Vec3 p = obj.node().position();
  o.set("position", numbers({p.x, p.y, p.z}));
  JsonValue comps = JsonValue::object();
  for (const auto& c : obj.components()) {
    const TypeInfo& t = c->type();
    JsonValue fields = JsonValue::object();
    for (const FieldInfo* f : t.allFields()) fields.set(f->name, fieldValueJson(*f->type, f->in(c.get())));
    // Two components of one type on an object keep both: the second is "Type#2".
    std::string key = t.name();
    // For three components of type "Door", the second finds "Door" taken and becomes "Door#2"; the
    // third finds both taken and becomes "Door#3".
    for (int n = 2; comps.has(key); ++n) key = fmt::format("{}#{}", t.name(), n);
    comps.set(key, std::move(fields));
  }
  o.set("components", std::move(comps));
  return o;
}

// Parents come before their children in the list.
void addTree(const SceneObject& obj, JsonValue& out) {
  out.push(objectJson(obj));
  for (const Node* child : obj.node().children()) addTree(child->object(), out);
}

}  // namespace

// `value` must point at the C++ type that `type.kind` stands for, since the casts below check
// nothing. Unset references and resources come out as null.
JsonValue fieldValueJson(const FieldType& type, const void* value) {
  switch (type.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(value);
    case FieldKind::Int: return *static_cast<const int32_t*>(value);
    case FieldKind::Float: return number(*static_cast<const float*>(value));
    case FieldKind::String: return *static_cast<const std::string*>(value);
    case FieldKind::Vec2: {
      auto& v = *static_cast<const Vec2*>(value);
      return numbers({v.x, v.y});
    }
    case FieldKind::Vec3: {
      auto& v = *static_cast<const Vec3*>(value);
      return numbers({v.x, v.y, v.z});
    }
    // Whole numbers go in as they are, without the float rounding of number().
    case FieldKind::Vec2i: {
      auto& v = *static_cast<const Vec2i*>(value);
      JsonValue a = JsonValue::array();
      a.push(v.x);
      a.push(v.y);
      return a;
    }
    case FieldKind::Rgba: {
      auto& c = *static_cast<const Rgba*>(value);
      return numbers({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Quat: {
      // Euler degrees, as scene files write rotations; the conversion's last
      // digits are noise (89.99999 for a 90 that was written).
      Vec3 e = static_cast<const Quat*>(value)->toEuler();
      // Four decimals are kept: 89.99999 times 10000 rounds to 900000, which gives 90.
      auto deg = [](float a) { return std::round(a * 1e4f) / 1e4f; };
      return numbers({deg(e.x), deg(e.y), deg(e.z)});
    }
    case FieldKind::LayerSet: {
      JsonValue a = JsonValue::array();
      uint32_t bits = static_cast<const LayerSet*>(value)->bits;
      // Lists the numbers of the set bits, so a mask of 5 gives [0, 2]. The shifted one is
      // unsigned because layer 31 uses the top bit.
      for (int i = 0; i < 32; ++i)
        if (bits & (1u << i)) a.push(i);
      return a;
    }
    case FieldKind::Key: return std::string(keyName(*static_cast<const KeyId*>(value)));
    case FieldKind::ObjectRef: return pathOf(static_cast<const Handle<SceneObject>*>(value)->get());
    case FieldKind::NodeRef: {
      Node* n = static_cast<const Handle<Node>*>(value)->get();
      return pathOf(n ? &n->object() : nullptr);
    }
    case FieldKind::ComponentRef: {
      // A type without an accessor is treated like an unset reference.
      Component* c = type.getComponent ? type.getComponent(value) : nullptr;
      return pathOf(c ? &c->object() : nullptr);
    }
    case FieldKind::EventHook: return hookJson(static_cast<const EventHook*>(value)->bindings());
    case FieldKind::IntEventHook: return hookJson(static_cast<const IntEventHook*>(value)->bindings());
    case FieldKind::Resource: {
      std::shared_ptr<Resource> r = type.getResource ? type.getResource(value) : nullptr;
      return r ? JsonValue(r->path()) : JsonValue(nullptr);
    }
    case FieldKind::Array: {
      JsonValue a = JsonValue::array();
      // An array type needs all three accessors to be read; without them it shows as empty.
      if (!type.size || !type.at || !type.element) return a;
      size_t n = type.size(value);
      for (size_t i = 0; i < n; ++i) a.push(fieldValueJson(*type.element, type.at(const_cast<void*>(value), i)));
      return a;
    }
    case FieldKind::Record: return type.refType ? recordJson(*type.refType, value) : JsonValue::object();
  }
  // Reached by a kind that none of the cases handles.
  return nullptr;
}

JsonValue dumpWorldState(const World& world) {
  JsonValue doc = JsonValue::object();
  const Scene* scene = world.activeScene();
  doc.set("scene", scene ? JsonValue(scene->name) : JsonValue(nullptr));
  doc.set("frame", static_cast<double>(world.clock().frameCount()));
  JsonValue objects = JsonValue::array();
  // Includes the objects kept across loads, not just those of the active scene.
  for (const SceneObject* root : world.roots()) addTree(*root, objects);
  doc.set("objects", std::move(objects));
  return doc;
}

bool writeWorldState(const World& world, const std::string& path, std::string& error) {
  // Binary mode keeps "\n" as one byte on Windows too, so dumps are the same on each platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot open the file for writing";
    return false;
  }
  out << writeJson(dumpWorldState(world)) << "\n";
  // Without the flush, a full disk might show up only when the stream closes, after the test below
  // has passed.
  out.flush();
  if (!out) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace kelto
