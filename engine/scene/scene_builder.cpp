/*
 * Turns parsed scene and prefab YAML into a tree of object plans whose component instances exist
 * but belong to no World yet. Objects, prefab instances and their children are read by mutual
 * recursion: a map with a prefab: key loads that file, reads its object into a nested scope, then
 * lays the instance's own keys and overrides on top. Mistakes are collected in one error list and
 * reading goes on where it can, so a load reports many of them together. The node budget, prefab
 * depth and path of open objects are shared by the whole recursion and bound it. Component checks
 * walk the specs gathered on the way, so they belong after the reading.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/closest_name.h"
#include "engine/core/event_hook.h"
#include "engine/core/key_id.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/layer_table.h"
#include "engine/scene/component_check.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_yaml.h"
#include "engine/store/resources.h"

namespace kelto::scene_detail {
namespace {

// These two lists only feed error messages. The keys really accepted are the string comparisons in
// readObject and readPrefabInstance, so a new key has to be added in both places.
const char* const kObjectKeys = "name, id, layer, active, transform, children, components";
const char* const kPrefabKeys = "prefab, name, id, layer, active, transform, overrides, children, components";

}  // namespace

SceneBuilder::SceneBuilder(Resources* resources, World* world, SceneUsage* usage)
    : resources_(resources), world_(world), usage_(usage), layers_(LayerTable::of(resources)) {}

SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::error(const std::string& file, int line, std::string message) {
  // A runaway file could report millions; the first few hundred say enough.
  if (errors_.size() >= 500) return;
  errors_.push_back({file, line, std::move(message)});
}

void SceneBuilder::error(const std::string& file, const YamlNode& at, std::string message) {
  error(file, yamlLine(at), std::move(message));
}

// Counts one object or component before it is read, and an aliased one again at each place it
// appears. With kMaxNodes at 1048576, call 1048575 still returns true, the next one reports and
// returns false, and later calls return false silently. The equality test is what keeps the
// message from repeating while the callers unwind. Nested prefabs draw on the same count as the
// scene.
bool SceneBuilder::spend(const std::string& file, const YamlNode& at) {
  if (++budget_ == kMaxNodes) error(file, at, "the file is too large to load (or expands aliases too far)");
  return budget_ < kMaxNodes;
}

// The parsed tree has lost the comment, so the word is taken from the source text after the key.
// For a line like "target: #door" the message suggests "#door" in quotes. Without the text, or
// with nothing after the key, it returns false and the null is handled as an ordinary value.
bool SceneBuilder::commented(const Scope& scope, const YamlNode& key, const YamlNode& value) {
  if (!value.IsNull() || !scope.text) return false;
  std::string word = commentAfterKey(*scope.text, key);
  if (word.empty()) return false;
  error(scope.file, key,
        "the value of '" + scalarOf(key) + "' is empty: YAML reads " + word + " as a comment; quote it: \"" + word + "\"");
  return true;
}

void SceneBuilder::checkComponents(bool prefabAlone) {
  if (!resources_) return;
  for (CompSpec* c : comps_) {
    // Gives a check the place to blame for a field. A field set by the file or by an override has
    // its own line; one left at its default, or a name the type lacks, falls back to the line of
    // the component.
    auto origin = [c](std::string_view field) -> ComponentCheck::Origin {
      if (const FieldInfo* f = c->type->findField(field))
        if (auto it = c->fieldOrigins.find(f); it != c->fieldOrigins.end()) return {it->second.first, it->second.second};
      return {c->file, c->line};
    };
    runComponentChecks(*c->type, *c->raw, ComponentCheck(*resources_, prefabAlone, origin, errors_));
  }
}

// Scopes are held by pointer, so the returned reference stays valid when scopes_ grows. Other
// scopes, contexts and pending references keep plain pointers to them, which is why a scope is not
// dropped once its file has been read.
Scope& SceneBuilder::newScope(const std::string& file, std::shared_ptr<const std::string> text, Scope* outer) {
  auto scope = std::make_unique<Scope>();
  scope->file = file;
  scope->fileName = std::make_shared<const std::string>(file);
  scope->text = std::move(text);
  scope->outer = outer;
  scopes_.push_back(std::move(scope));
  return *scopes_.back();
}

// ------------------------------------------------------------------ files

void SceneBuilder::readScene(const SceneDocument& doc) {
  for (const auto& e : doc.errors) errors_.push_back(e);
  if (!doc.ok()) return;
  Scope& sc = newScope(doc.file, doc.text, nullptr);

  const YamlNode& root = doc.root;
  YamlNode objects;
  // Two layouts are accepted: a bare list of objects, or a map with settings: and objects:.
  if (root.IsSequence()) {
    objects.reset(root);
  } else if (root.IsMap()) {
    for (const auto& kv : root) {
      std::string key = scalarOf(kv.first);
      if (key == "settings") {
        if (!kv.second.IsMap() && !kv.second.IsNull())
          error(doc.file, kv.second, "settings: must be a map of names to values");
        else settings_.reset(kv.second);
      } else if (key == "objects") {
        if (!kv.second.IsSequence() && !kv.second.IsNull())
          error(doc.file, kv.second, "objects: must be a list of objects");
        else objects.reset(kv.second);
      } else {
        error(doc.file, kv.first, "unknown top-level key '" + key + "' (a scene has settings: and objects:)");
      }
    }
  } else {
    error(doc.file, yamlLine(root, 1), "a scene file is a map with objects: (a list of objects); this one is empty or plain text");
    return;
  }
  // A scene with settings alone, or with an empty objects:, is valid and just has no roots.
  if (!objects.IsDefined() || objects.IsNull()) return;
  for (const auto& o : objects) {
    if (!spend(doc.file, o)) return;
    auto plan = readObject(o, sc, nullptr, 0);
    // The failure has been reported already; going on lets the remaining objects report theirs in
    // the same pass.
    if (!plan) continue;
    // Registered before the move, which would leave plan null. The object itself stays where it is
    // on the heap, so the pointer remains good, and emplace keeps the first root of a name.
    sc.roots.emplace(plan->name, plan.get());
    roots_.push_back(std::move(plan));
  }
}

ObjPlan* SceneBuilder::readPrefabRoot(const Prefab& prefab) {
  Scope& sc = newScope(prefab.file(), prefab.document().text, nullptr);
  // The prefab is read as if it were a scene's only object, whose own
  // references resolve inside it.
  auto plan = instancePrefab(prefab, sc, nullptr, 0, 0);
  if (!plan) return nullptr;
  ObjPlan* raw = plan.get();
  sc.roots.emplace(plan->name, raw);
  roots_.push_back(std::move(plan));
  return raw;
}

// ------------------------------------------------------------------ objects

void SceneBuilder::registerId(Scope& scope, const std::string& id, ObjPlan* plan, const YamlNode& at) {
  // An id written as just "#" arrives here empty once its mark is stripped, and is not registered.
  if (id.empty()) return;
  // A repeat within one scope is an error, and the first holder keeps the id. The copying outward
  // below is silent instead: when two instances of a prefab both define "lid", the outer file's
  // "lid" means the first.
  if (!scope.ids.emplace(id, plan).second) {
    error(scope.file, at, "the id '" + id + "' is used twice in this file");
    return;
  }
  // Outer files see the ids of the prefabs they instance, their own first.
  for (Scope* s = scope.outer; s; s = s->outer) s->ids.emplace(id, plan);
}

// Changes only the parts that are named. An instance that gives just a position therefore keeps
// the rotation and scale its prefab set.
void SceneBuilder::readTransform(const YamlNode& n, ObjPlan& plan, const std::string& file) {
  if (!n.IsMap()) {
    error(file, n, "transform: must be a map with position, rotation and scale");
    return;
  }
  for (const auto& kv : n) {
    std::string key = scalarOf(kv.first);
    // Decoded into a scratch array, so a list that fails halfway leaves the plan's value
    // untouched.
    float v[3] = {0, 0, 0};
    if (key == "position") {
      if (decodeFloats(kv.second, v, 3)) plan.position = {v[0], v[1], v[2]};
      else error(file, kv.second, "position wants a list [x, y, z], not " + shown(kv.second));
    } else if (key == "rotation") {
      if (decodeFloats(kv.second, v, 3)) plan.rotation = Quat::fromEuler({v[0], v[1], v[2]});
      else error(file, kv.second, "rotation wants Euler angles in degrees [x, y, z], not " + shown(kv.second));
    } else if (key == "scale") {
      // A single number scales all axes alike: 2 becomes {2, 2, 2}. It is tried after the list
      // form has failed.
      float s = 1;
      if (decodeFloats(kv.second, v, 3)) plan.scale = {v[0], v[1], v[2]};
      else if (decode(kv.second, s)) plan.scale = {s, s, s};
      else error(file, kv.second, "scale wants a list [x, y, z] or one number, not " + shown(kv.second));
    } else {
      error(file, kv.first, "unknown transform key '" + key + "' (position, rotation, scale)");
    }
  }
}

// Shared by plain objects, prefab instances and object overrides, so it has to work on a plan that
// already holds values: scalars replace, lists append, and a bad value leaves the old one. The
// scope is that of the file where the key is written, which may not be the file the plan came
// from.
void SceneBuilder::readObjectCommon(const YamlNode& key, const YamlNode& value, ObjPlan& plan, Scope& scope,
                                    int depth) {
  const std::string& file = scope.file;
  std::string k = scalarOf(key);
  if (k == "name") {
    if (!value.IsScalar()) error(file, value, "name wants a text, not " + shown(value));
    else plan.name = value.Scalar();
  } else if (k == "id") {
    if (!value.IsScalar() || value.Scalar().empty() || value.Scalar().find('/') != std::string::npos)
      error(file, value, "id wants a name without '/', not " + shown(value));
    else {
      plan.id = value.Scalar();
      // "#door" and "door" give the same id. On a prefab instance this replaces plan.id, while an
      // id the prefab gave its root stays registered too, so both lead to the same plan.
      if (!plan.id.empty() && plan.id[0] == '#') plan.id.erase(0, 1);
      registerId(scope, plan.id, &plan, value);
    }
  } else if (k == "layer") {
    int layer = -1;
    if (!layers_->decodeLayer(value, layer)) error(file, value, "layer: " + layers_->whyNotALayer(value));
    else plan.layer = layer;
  } else if (k == "active") {
    bool on = true;
    if (!decode(value, on)) error(file, value, "active wants true or false, not " + shown(value));
    else plan.active = on;
  } else if (k == "transform") {
    readTransform(value, plan, file);
  } else if (k == "children") {
    // A key with nothing after it counts as an empty list, not as an error.
    if (value.IsNull()) return;
    if (!value.IsSequence()) {
      error(file, value, "children: must be a list of objects");
      return;
    }
    // Children are added after those already there, so an instance's list extends its prefab's
    // children and does not replace them. The components below work the same way.
    for (const auto& c : value) {
      if (!spend(file, c)) return;
      auto child = readObject(c, scope, &plan, depth + 1);
      if (child) plan.children.push_back(std::move(child));
    }
  } else if (k == "components") {
    if (value.IsNull()) return;
    if (!value.IsSequence()) {
      error(file, value, "components: must be a list, each with a type:");
      return;
    }
    for (const auto& c : value) {
      if (!spend(file, c)) return;
      auto comp = readComponent(c, scope);
      if (comp) plan.components.push_back(std::move(comp));
    }
  }
}

std::unique_ptr<ObjPlan> SceneBuilder::readObject(const YamlNode& n, Scope& scope, ObjPlan* parent, int depth) {
  const std::string& file = scope.file;
  // Roots are at depth 0, so 64 is the deepest level accepted. A prefab's root takes the depth of
  // the instance that places it, which makes the limit cover the combined tree.
  if (depth > kMaxObjectDepth) {
    error(file, n, "objects nest too deep");
    return nullptr;
  }
  if (!n.IsMap()) {
    error(file, n, "an object is a map (name:, components:, children: ...), not " + shown(n));
    return nullptr;
  }
  // Looks only at objects still open around this one. The same alias used by two siblings is fine,
  // because the first has left the path before the second is read.
  if (std::find(objectPath_.begin(), objectPath_.end(), n.identity()) != objectPath_.end()) {
    error(file, n, "an object contains itself: an alias among its children names it or an object around it");
    return nullptr;
  }
  objectPath_.push_back(n.identity());
  // Pops on every way out, including the return through readPrefabInstance. It refers to the
  // member itself, so it still works after instancePrefab has swapped the path out and back.
  struct Leave {
    std::vector<const void*>& path;
    ~Leave() { path.pop_back(); }
  } leave{objectPath_};
  for (const auto& kv : n)
    if (scalarOf(kv.first) == "prefab") return readPrefabInstance(n, scope, parent, depth);

  auto plan = std::make_unique<ObjPlan>();
  plan->parent = parent;
  plan->line = yamlLine(n);
  plan->fileName = scope.fileName;
  bool named = false;
  for (const auto& kv : n) {
    std::string k = scalarOf(kv.first);
    if (k == "name") named = true;
    if (k == "name" || k == "id" || k == "layer" || k == "active" || k == "transform" || k == "children" ||
        k == "components")
      readObjectCommon(kv.first, kv.second, *plan, scope, depth);
    else
      error(file, kv.first, "unknown object key '" + k + "' (an object has " + kObjectKeys + ")");
  }
  // Set by the key's presence, not its validity, so a name of the wrong kind gives one error and
  // not two. The plan is returned even without a name, to let its other mistakes show.
  if (!named) error(file, n, "an object needs a name:");
  return plan;
}

std::unique_ptr<ObjPlan> SceneBuilder::readPrefabInstance(const YamlNode& n, Scope& scope, ObjPlan* parent,
                                                          int depth) {
  const std::string& file = scope.file;
  YamlNode prefabKey;
  for (const auto& kv : n)
    if (scalarOf(kv.first) == "prefab") prefabKey.reset(kv.second);
  std::string path = scalarOf(prefabKey);
  if (path.empty()) {
    error(file, prefabKey, "prefab wants a resource path such as Prefabs/Shard");
    return nullptr;
  }
  if (!resources_) {
    error(file, prefabKey, "prefabs cannot be loaded here (no Resources service)");
    return nullptr;
  }
  // Stops a prefab that contains itself. The depth counts prefabs currently being read, so 16 may
  // be nested and the next one inside them is refused.
  if (prefabDepth_ >= kMaxPrefabDepth) {
    error(file, prefabKey, "prefabs nest too deep (does '" + path + "' contain itself?)");
    return nullptr;
  }
  std::string why = Resources::checkPath(path);
  if (!why.empty()) {
    error(file, prefabKey, "prefab path '" + path + "': " + why);
    return nullptr;
  }
  auto prefab = resources_->load<Prefab>(path);
  // Noted before the null test, so the usage list also names prefabs that failed to load.
  if (usage_) usage_->resources.push_back({Prefab::kKind, path, file, yamlLine(prefabKey)});
  if (!prefab) {
    error(file, prefabKey, "missing prefab '" + path + "'");
    return nullptr;
  }
  // The prefab's object must be complete before the instance's keys are read, since these
  // overwrite its values and the overrides search its tree. Keys apply in the order written, so an
  // override can reach a component added by a components: key above it.
  auto plan = instancePrefab(*prefab, scope, parent, depth, yamlLine(n));
  if (!plan) return nullptr;

  // The instance's own keys, read in the scene's scope.
  for (const auto& kv : n) {
    std::string k = scalarOf(kv.first);
    const YamlNode& v = kv.second;
    if (k == "prefab") continue;
    if (k == "name" || k == "id" || k == "layer" || k == "active" || k == "transform" || k == "children" ||
        k == "components") {
      readObjectCommon(kv.first, v, *plan, scope, depth);
    } else if (k == "overrides") {
      if (v.IsNull()) continue;
      if (!v.IsMap()) {
        error(file, v, "overrides: must be a map of \"Child/Path/ComponentType\" to fields");
        continue;
      }
      for (const auto& ov : v) {
        std::string target = scalarOf(ov.first);
        std::vector<std::string> parts = splitPath(target);
        // The last part decides the meaning. In "Lid/Hinge/Light", if Light is a component type,
        // the path is Lid, then Hinge, and the fields go to the Light there; if not, all three
        // parts name objects. A component type wins over an object of the same name.
        std::string typeName = parts.back();
        const TypeInfo* named = findType(typeName);
        if (!named || named->kind() != TypeKind::Component) {
          // No component type at the end: the key names an object of the
          // prefab, whose own keys (active, layer, name, transform) change.
          ObjPlan* obj = plan.get();
          // Once a part is not found, obj stays null through the remaining parts, and the test
          // below reports the whole target.
          for (const auto& part : parts) obj = obj ? childNamed(*obj, part) : nullptr;
          if (!obj) {
            error(file, ov.first, "prefab '" + path + "' has no object '" + target + "' (and " + typeName +
                                      " is no component type)");
            continue;
          }
          if (!ov.second.IsMap()) {
            error(file, ov.second, "an object override is a map with active, layer, name or transform");
            continue;
          }
          for (const auto& okv : ov.second) {
            std::string ok = scalarOf(okv.first);
            if (ok == "active" || ok == "layer" || ok == "name" || ok == "transform")
              readObjectCommon(okv.first, okv.second, *obj, scope, depth);
            else
              error(file, okv.first, "unknown object override '" + ok + "' (active, layer, name, transform)");
          }
          continue;
        }
        parts.pop_back();
        // A key that is just a type name leaves no parts after the pop, so the loop does not run
        // and the override applies to the prefab's root.
        ObjPlan* obj = plan.get();
        for (const auto& part : parts) {
          obj = obj ? childNamed(*obj, part) : nullptr;
        }
        if (!obj) {
          // Cuts the type off for the message: "Lid/Hinge/Light" is reported as "Lid/Hinge".
          error(file, ov.first, "prefab '" + path + "' has no object '" + target.substr(0, target.rfind('/')) + "'");
          continue;
        }
        // With several components of one type on the object, the first in the list takes the
        // override.
        CompSpec* comp = nullptr;
        for (auto& c : obj->components)
          if (c->type->name() == typeName) {
            comp = c.get();
            break;
          }
        if (!comp) {
          error(file, ov.first,
                "prefab '" + path + "': object '" + obj->name + "' has no " + typeName + " component to override");
          continue;
        }
        if (!ov.second.IsMap()) {
          error(file, ov.second, "an override is a map of field names to values");
          continue;
        }
        // Read in the instancing file's scope, so names and ids in an override mean that file's
        // objects. No type: key is skipped here, because the component already exists.
        applyFields(ov.second, *comp, scope, false);
      }
    } else {
      error(file, kv.first, "unknown prefab instance key '" + k + "' (an instance has " + kPrefabKeys + ")");
    }
  }
  return plan;
}

std::unique_ptr<ObjPlan> SceneBuilder::instancePrefab(const Prefab& prefab, Scope& outer, ObjPlan* parent, int depth,
                                                      int line) {
  const SceneDocument& doc = prefab.document();
  if (!doc.ok()) {
    for (const auto& e : doc.errors) errors_.push_back(e);
    return nullptr;
  }
  YamlNode root;
  root.reset(doc.root);
  if (root.IsMap()) {
    // Also accept the scene form with a single object.
    for (const auto& kv : root)
      if (scalarOf(kv.first) == "objects") {
        if (kv.second.IsSequence() && kv.second.size() == 1) root.reset(kv.second[0]);
        else {
          error(doc.file, kv.second, "a prefab file holds exactly one object");
          return nullptr;
        }
      }
  }
  if (!root.IsMap()) {
    error(doc.file, yamlLine(root, 1), "a prefab file holds one object (a map with name:, components:, children:)");
    return nullptr;
  }
  // Every instance gets a scope of its own, so two copies of a prefab do not clash over names or
  // ids. The link to the outer scope is what carries its ids outward.
  Scope& sc = newScope(doc.file, doc.text, &outer);
  // A prefab's own objects are its own file's: one that holds itself is the
  // prefab depth's to report, with the prefab's name.
  std::vector<const void*> outerPath = std::exchange(objectPath_, {});
  ++prefabDepth_;
  auto plan = readObject(root, sc, parent, depth);
  --prefabDepth_;
  // Must be back in place before returning: the object that led here still has its entry on the
  // path and pops it when it leaves.
  objectPath_ = std::move(outerPath);
  if (!plan) return nullptr;
  if (line > 0) {
    // The instance is named where the outer file places it.
    plan->line = line;
    plan->fileName = outer.fileName;
  }
  // Uses the name from the prefab file, as the instance's own name: is applied later. A prefab
  // whose root is "Chest" can go on calling it that inside even when a scene renames the instance.
  sc.roots.emplace(plan->name, plan.get());
  return plan;
}

// ------------------------------------------------------------------ components

std::unique_ptr<CompSpec> SceneBuilder::readComponent(const YamlNode& n, Scope& scope) {
  const std::string& file = scope.file;
  if (!n.IsMap()) {
    error(file, n, "a component is a map with type: and its fields, not " + shown(n));
    return nullptr;
  }
  // The type is looked up in a pass of its own, so type: may stand anywhere in the map, even after
  // the fields that depend on it.
  YamlNode typeNode;
  for (const auto& kv : n)
    if (scalarOf(kv.first) == "type") typeNode.reset(kv.second);
  if (!typeNode.IsDefined()) {
    error(file, n, "a component needs a type:");
    return nullptr;
  }
  std::string typeName = scalarOf(typeNode);
  const TypeInfo* type = findType(typeName);
  if (!type || type->kind() != TypeKind::Component) {
    error(file, typeNode, "unknown component type '" + typeName + "'" + didYouMean(typeName, componentTypeNames()));
    return nullptr;
  }
  if (!type->creatable()) {
    error(file, typeNode, "component type '" + typeName + "' cannot be created (it is abstract)");
    return nullptr;
  }
  auto c = std::make_unique<CompSpec>();
  c->type = type;
  c->instance = type->create();
  c->raw = c->instance.get();
  c->file = file;
  c->line = yamlLine(n);
  c->fileName = scope.fileName;
  // comps_ holds plain pointers, so a spec is entered only here, past the last early return. From
  // this point it is handed back and ends up owned by an object's plan.
  comps_.push_back(c.get());
  applyFields(n, *c, scope, true);
  return c;
}

void SceneBuilder::applyFields(const YamlNode& n, CompSpec& c, Scope& scope, bool skipTypeKey) {
  const std::string& file = scope.file;
  for (const auto& kv : n) {
    std::string key = scalarOf(kv.first);
    if (skipTypeKey && key == "type") continue;
    const FieldInfo* f = c.type->findField(key);
    // A type with a field of its own called "enabled" gets the value there; otherwise the key sets
    // the switch every component has.
    if (!f && key == "enabled") {
      if (!decode(kv.second, c.enabled)) error(file, kv.second, "enabled wants true or false, not " + shown(kv.second));
      continue;
    }
    if (!f) {
      error(file, kv.first, "unknown field '" + key + "' on " + c.type->name() + fieldHint(*c.type, key, true));
      continue;
    }
    // Comes before the origin is recorded, so a field whose value was lost to a comment keeps both
    // its old value and its old origin.
    if (commented(scope, kv.first, kv.second)) continue;
    // Replaces an earlier entry, so after an override the field points at the override's file and
    // line, not the prefab's.
    c.fieldOrigins[f] = {file, yamlLine(kv.first)};
    // The path starts at this field, and a reference deeper in the value can be found again from
    // the component by its steps. The file is held by pointer, which is fine because the scope
    // outlives the call.
    Ctx ctx{&c, {Step{f, 0}}, &scope, &file, 0};
    setValue(ctx, f->in(c.raw), *f->type, kv.second);
  }
}

}  // namespace kelto::scene_detail
