#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/event_hook.h"
#include "engine/core/key_id.h"
#include "engine/core/layer_set.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/prefab.h"
#include "engine/store/resources.h"

namespace kelto::scene_detail {
namespace {

// Nesting and size limits keep hostile or broken files (deep nesting,
// alias bombs) from exhausting the stack or the time of a load.
constexpr int kMaxObjectDepth = 64;
constexpr int kMaxValueDepth = 32;
constexpr int kMaxPrefabDepth = 16;
constexpr size_t kMaxNodes = 1u << 20;

std::string scalarOf(const YAML::Node& n) { return n.IsScalar() ? n.Scalar() : std::string(); }

std::string shown(const YAML::Node& n) {
  if (n.IsScalar()) return "'" + n.Scalar() + "'";
  if (n.IsSequence()) return "a list";
  if (n.IsMap()) return "a map";
  return "nothing";
}

template <class T>
bool decode(const YAML::Node& n, T& out) {
  if (!n.IsScalar()) return false;
  try {
    return YAML::convert<T>::decode(n, out);
  } catch (const std::exception&) {
    return false;
  }
}

bool decodeFloats(const YAML::Node& n, float* out, size_t count) {
  if (!n.IsSequence() || n.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!decode(n[i], out[i])) return false;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool decodeColor(const YAML::Node& n, Rgba& out) {
  if (n.IsSequence()) {
    float v[4] = {1, 1, 1, 1};
    if (n.size() != 3 && n.size() != 4) return false;
    for (size_t i = 0; i < n.size(); ++i)
      if (!decode(n[i], v[i])) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  std::string s = scalarOf(n);
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool decodeLayerSet(const YAML::Node& n, LayerSet& out) {
  if (n.IsSequence()) {
    LayerSet s;
    for (const auto& e : n) {
      int32_t layer = -1;
      if (!decode(e, layer) || layer < 0 || layer > 31) return false;
      s = s.with(layer);
    }
    out = s;
    return true;
  }
  std::string text = scalarOf(n);
  if (text == "all") return out = LayerSet::all(), true;
  if (text == "none") return out = LayerSet::none(), true;
  if (text == "defaultRaycast") return out = LayerSet::defaultRaycast(), true;
  int64_t mask = -1;
  if (!decode(n, mask) || mask < 0 || mask > 0xffffffffLL) return false;
  out.bits = static_cast<uint32_t>(mask);
  return true;
}

std::string wantText(const FieldType& ft) {
  switch (ft.kind) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Int: return "a whole number";
    case FieldKind::Float: return "a number";
    case FieldKind::String: return "a text";
    case FieldKind::Vec2: return "a list [x, y]";
    case FieldKind::Vec3: return "a list [x, y, z]";
    case FieldKind::Vec2i: return "a list of two whole numbers [x, y]";
    case FieldKind::Rgba: return "a colour [r, g, b, a] or \"#rrggbb\"";
    case FieldKind::Quat: return "Euler angles in degrees [x, y, z]";
    case FieldKind::LayerSet: return "a list of layers 0 to 31 or a mask";
    case FieldKind::Key: return "a key name";
    case FieldKind::ObjectRef:
    case FieldKind::NodeRef: return "an object path or #id";
    case FieldKind::ComponentRef: return "an object path or #id (or {object: ..., component: Type})";
    case FieldKind::EventHook:
    case FieldKind::IntEventHook: return "a list of bindings {target: ..., op: Type.operation}";
    case FieldKind::Resource: return "a resource path";
    case FieldKind::Array: return "a list";
    case FieldKind::Record: return "a map of fields";
  }
  return "a value";
}

const char* argWant(ArgKind k) {
  switch (k) {
    case ArgKind::Bool: return "true or false";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a text";
    case ArgKind::Reference: return "an object path or #id";
    case ArgKind::None: return "nothing";
  }
  return "a value";
}

std::string opList(const TypeInfo& t) {
  std::string r;
  for (const OpInfo* o : t.allOps()) {
    if (!r.empty()) r += ", ";
    r += o->name;
  }
  return r.empty() ? "none" : r;
}

std::vector<std::string> splitPath(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

ObjSpec* childNamed(ObjSpec& s, const std::string& name) {
  for (auto& c : s.children)
    if (c->name == name) return c.get();
  return nullptr;
}

bool startsWith(const std::vector<Step>& path, const std::vector<Step>& prefix) {
  if (path.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (path[i].field != prefix[i].field || path[i].index != prefix[i].index) return false;
  return true;
}

const char* const kObjectKeys = "name, id, layer, active, transform, children, components";
const char* const kPrefabKeys = "prefab, name, id, layer, active, transform, overrides, children, components";

}  // namespace

SceneBuilder::SceneBuilder(Resources* resources, World* world, SceneUsage* usage)
    : resources_(resources), world_(world), usage_(usage) {}

SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::error(const std::string& file, int line, std::string message) {
  // A runaway file could report millions; the first few hundred say enough.
  if (errors_.size() >= 500) return;
  errors_.push_back({file, line, std::move(message)});
}

void SceneBuilder::error(const std::string& file, const YAML::Node& at, std::string message) {
  error(file, yamlLine(at), std::move(message));
}

bool SceneBuilder::spend(const std::string& file, const YAML::Node& at) {
  if (++budget_ == kMaxNodes) error(file, at, "the file is too large to load (or expands aliases too far)");
  return budget_ < kMaxNodes;
}

// ------------------------------------------------------------------ files

void SceneBuilder::readScene(const SceneDocument& doc) {
  for (const auto& e : doc.errors) errors_.push_back(e);
  if (!doc.ok()) return;
  auto scope = std::make_unique<Scope>();
  scope->file = doc.file;
  Scope& sc = *scope;
  scopes_.push_back(std::move(scope));

  const YAML::Node& root = doc.root;
  YAML::Node objects;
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
    error(doc.file, root, "a scene file is a map with objects: (a list of objects); this one is empty or plain text");
    return;
  }
  if (!objects.IsDefined() || objects.IsNull()) return;
  for (const auto& o : objects) {
    if (!spend(doc.file, o)) return;
    auto spec = readObject(o, sc, nullptr, 0);
    if (!spec) continue;
    sc.roots.emplace(spec->name, spec.get());
    roots_.push_back(std::move(spec));
  }
}

ObjSpec* SceneBuilder::readPrefabRoot(const Prefab& prefab) {
  auto scope = std::make_unique<Scope>();
  scope->file = prefab.file();
  Scope& sc = *scope;
  scopes_.push_back(std::move(scope));
  // The prefab is read as if it were a scene's only object, whose own
  // references resolve inside it.
  auto spec = instancePrefab(prefab, sc, nullptr, 0, 0);
  if (!spec) return nullptr;
  ObjSpec* raw = spec.get();
  sc.roots.emplace(spec->name, raw);
  roots_.push_back(std::move(spec));
  return raw;
}

// ------------------------------------------------------------------ objects

void SceneBuilder::registerId(Scope& scope, const std::string& id, ObjSpec* spec, const YAML::Node& at) {
  if (id.empty()) return;
  if (!scope.ids.emplace(id, spec).second) {
    error(scope.file, at, "the id '" + id + "' is used twice in this file");
    return;
  }
  // Outer files see the ids of the prefabs they instance, their own first.
  for (Scope* s = scope.outer; s; s = s->outer) s->ids.emplace(id, spec);
}

void SceneBuilder::readTransform(const YAML::Node& n, ObjSpec& spec, const std::string& file) {
  if (!n.IsMap()) {
    error(file, n, "transform: must be a map with position, rotation and scale");
    return;
  }
  for (const auto& kv : n) {
    std::string key = scalarOf(kv.first);
    float v[3] = {0, 0, 0};
    if (key == "position") {
      if (decodeFloats(kv.second, v, 3)) spec.position = {v[0], v[1], v[2]};
      else error(file, kv.second, "position wants a list [x, y, z], not " + shown(kv.second));
    } else if (key == "rotation") {
      if (decodeFloats(kv.second, v, 3)) spec.rotation = Quat::fromEuler({v[0], v[1], v[2]});
      else error(file, kv.second, "rotation wants Euler angles in degrees [x, y, z], not " + shown(kv.second));
    } else if (key == "scale") {
      float s = 1;
      if (decodeFloats(kv.second, v, 3)) spec.scale = {v[0], v[1], v[2]};
      else if (decode(kv.second, s)) spec.scale = {s, s, s};
      else error(file, kv.second, "scale wants a list [x, y, z] or one number, not " + shown(kv.second));
    } else {
      error(file, kv.first, "unknown transform key '" + key + "' (position, rotation, scale)");
    }
  }
}

void SceneBuilder::readObjectCommon(const YAML::Node& key, const YAML::Node& value, ObjSpec& spec, Scope& scope,
                                    int depth) {
  const std::string& file = scope.file;
  std::string k = scalarOf(key);
  if (k == "name") {
    if (!value.IsScalar()) error(file, value, "name wants a text, not " + shown(value));
    else spec.name = value.Scalar();
  } else if (k == "id") {
    if (!value.IsScalar() || value.Scalar().empty() || value.Scalar().find('/') != std::string::npos)
      error(file, value, "id wants a name without '/', not " + shown(value));
    else {
      spec.id = value.Scalar();
      if (!spec.id.empty() && spec.id[0] == '#') spec.id.erase(0, 1);
      registerId(scope, spec.id, &spec, value);
    }
  } else if (k == "layer") {
    int32_t layer = -1;
    if (!decode(value, layer) || layer < 0 || layer > 31)
      error(file, value, "layer wants a number from 0 to 31, not " + shown(value));
    else spec.layer = layer;
  } else if (k == "active") {
    bool on = true;
    if (!decode(value, on)) error(file, value, "active wants true or false, not " + shown(value));
    else spec.active = on;
  } else if (k == "transform") {
    readTransform(value, spec, file);
  } else if (k == "children") {
    if (value.IsNull()) return;
    if (!value.IsSequence()) {
      error(file, value, "children: must be a list of objects");
      return;
    }
    for (const auto& c : value) {
      if (!spend(file, c)) return;
      auto child = readObject(c, scope, &spec, depth + 1);
      if (child) spec.children.push_back(std::move(child));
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
      if (comp) spec.components.push_back(std::move(comp));
    }
  }
}

std::unique_ptr<ObjSpec> SceneBuilder::readObject(const YAML::Node& n, Scope& scope, ObjSpec* parent, int depth) {
  const std::string& file = scope.file;
  if (depth > kMaxObjectDepth) {
    error(file, n, "objects nest too deep");
    return nullptr;
  }
  if (!n.IsMap()) {
    error(file, n, "an object is a map (name:, components:, children: ...), not " + shown(n));
    return nullptr;
  }
  for (const auto& kv : n)
    if (scalarOf(kv.first) == "prefab") return readPrefabInstance(n, scope, parent, depth);

  auto spec = std::make_unique<ObjSpec>();
  spec->parent = parent;
  spec->line = yamlLine(n);
  bool named = false;
  for (const auto& kv : n) {
    std::string k = scalarOf(kv.first);
    if (k == "name") named = true;
    if (k == "name" || k == "id" || k == "layer" || k == "active" || k == "transform" || k == "children" ||
        k == "components")
      readObjectCommon(kv.first, kv.second, *spec, scope, depth);
    else
      error(file, kv.first, "unknown object key '" + k + "' (an object has " + kObjectKeys + ")");
  }
  if (!named) error(file, n, "an object needs a name:");
  return spec;
}

std::unique_ptr<ObjSpec> SceneBuilder::readPrefabInstance(const YAML::Node& n, Scope& scope, ObjSpec* parent,
                                                          int depth) {
  const std::string& file = scope.file;
  YAML::Node prefabKey;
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
  if (usage_) usage_->resources.push_back({Prefab::kKind, path, file, yamlLine(prefabKey)});
  if (!prefab) {
    error(file, prefabKey, "missing prefab '" + path + "'");
    return nullptr;
  }
  auto spec = instancePrefab(*prefab, scope, parent, depth, yamlLine(n));
  if (!spec) return nullptr;

  // The instance's own keys, read in the scene's scope.
  for (const auto& kv : n) {
    std::string k = scalarOf(kv.first);
    const YAML::Node& v = kv.second;
    if (k == "prefab") continue;
    if (k == "name" || k == "id" || k == "layer" || k == "active" || k == "transform" || k == "children" ||
        k == "components") {
      readObjectCommon(kv.first, v, *spec, scope, depth);
    } else if (k == "overrides") {
      if (v.IsNull()) continue;
      if (!v.IsMap()) {
        error(file, v, "overrides: must be a map of \"Child/Path/ComponentType\" to fields");
        continue;
      }
      for (const auto& ov : v) {
        std::string target = scalarOf(ov.first);
        std::vector<std::string> parts = splitPath(target);
        std::string typeName = parts.back();
        parts.pop_back();
        ObjSpec* obj = spec.get();
        for (const auto& part : parts) {
          obj = obj ? childNamed(*obj, part) : nullptr;
        }
        if (!obj) {
          error(file, ov.first, "prefab '" + path + "' has no object '" + target.substr(0, target.rfind('/')) + "'");
          continue;
        }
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
        applyFields(ov.second, *comp, scope, false);
      }
    } else {
      error(file, kv.first, "unknown prefab instance key '" + k + "' (an instance has " + kPrefabKeys + ")");
    }
  }
  return spec;
}

std::unique_ptr<ObjSpec> SceneBuilder::instancePrefab(const Prefab& prefab, Scope& outer, ObjSpec* parent, int depth,
                                                      int line) {
  const SceneDocument& doc = prefab.document();
  if (!doc.ok()) {
    for (const auto& e : doc.errors) errors_.push_back(e);
    return nullptr;
  }
  YAML::Node root;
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
    error(doc.file, root, "a prefab file holds one object (a map with name:, components:, children:)");
    return nullptr;
  }
  auto scope = std::make_unique<Scope>();
  scope->file = doc.file;
  scope->outer = &outer;
  Scope& sc = *scope;
  scopes_.push_back(std::move(scope));
  ++prefabDepth_;
  auto spec = readObject(root, sc, parent, depth);
  --prefabDepth_;
  if (!spec) return nullptr;
  if (line > 0) spec->line = line;
  sc.roots.emplace(spec->name, spec.get());
  return spec;
}

// ------------------------------------------------------------------ components

std::unique_ptr<CompSpec> SceneBuilder::readComponent(const YAML::Node& n, Scope& scope) {
  const std::string& file = scope.file;
  if (!n.IsMap()) {
    error(file, n, "a component is a map with type: and its fields, not " + shown(n));
    return nullptr;
  }
  YAML::Node typeNode;
  for (const auto& kv : n)
    if (scalarOf(kv.first) == "type") typeNode.reset(kv.second);
  if (!typeNode.IsDefined()) {
    error(file, n, "a component needs a type:");
    return nullptr;
  }
  std::string typeName = scalarOf(typeNode);
  const TypeInfo* type = findType(typeName);
  if (!type || type->kind() != TypeKind::Component) {
    error(file, typeNode, "unknown component type '" + typeName + "'");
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
  c->line = yamlLine(n);
  comps_.push_back(c.get());
  applyFields(n, *c, scope, true);
  return c;
}

void SceneBuilder::applyFields(const YAML::Node& n, CompSpec& c, Scope& scope, bool skipTypeKey) {
  const std::string& file = scope.file;
  for (const auto& kv : n) {
    std::string key = scalarOf(kv.first);
    if (skipTypeKey && key == "type") continue;
    const FieldInfo* f = c.type->findField(key);
    if (!f && key == "enabled") {
      if (!decode(kv.second, c.enabled)) error(file, kv.second, "enabled wants true or false, not " + shown(kv.second));
      continue;
    }
    if (!f) {
      error(file, kv.first, "unknown field '" + key + "' on " + c.type->name());
      continue;
    }
    Ctx ctx{&c, {Step{f, 0}}, &scope, &file, 0};
    setValue(ctx, f->in(c.raw), *f->type, kv.second);
  }
}

std::string SceneBuilder::pathText(const Ctx& ctx) const {
  std::string r;
  for (const Step& s : ctx.path) {
    if (s.field) {
      if (!r.empty()) r += ".";
      r += s.field->name;
    } else {
      r += "[" + std::to_string(s.index) + "]";
    }
  }
  return r;
}

void SceneBuilder::dropPending(CompSpec* comp, const std::vector<Step>& prefix) {
  std::erase_if(comp->pending, [&](const Pending& p) { return startsWith(p.path, prefix); });
}

void SceneBuilder::addPending(Ctx& ctx, Pending::What what, const FieldType* ft, const TypeInfo* wanted,
                              std::string text, const YAML::Node& at, size_t binding) {
  Pending p;
  p.what = what;
  p.comp = ctx.comp;
  p.path = ctx.path;
  p.binding = binding;
  p.fieldType = ft;
  p.wanted = wanted;
  p.text = std::move(text);
  p.scope = ctx.scope;
  p.file = *ctx.file;
  p.line = yamlLine(at);
  ctx.comp->pending.push_back(std::move(p));
}

void SceneBuilder::setValue(Ctx& ctx, void* addr, const FieldType& ft, const YAML::Node& v) {
  const std::string& file = *ctx.file;
  if (!spend(file, v)) return;
  if (ctx.depth > kMaxValueDepth) {
    error(file, v, "values nest too deep in '" + pathText(ctx) + "'");
    return;
  }
  // A new value replaces whatever an earlier one (a prefab's, before an
  // override) left to resolve.
  dropPending(ctx.comp, ctx.path);
  auto wrong = [&] {
    error(file, v, "wrong value type for '" + pathText(ctx) + "': wants " + wantText(ft) + ", not " + shown(v));
  };
  switch (ft.kind) {
    case FieldKind::Bool:
      if (!decode(v, *static_cast<bool*>(addr))) wrong();
      return;
    case FieldKind::Int:
      if (!decode(v, *static_cast<int32_t*>(addr))) wrong();
      return;
    case FieldKind::Float:
      if (!decode(v, *static_cast<float*>(addr))) wrong();
      return;
    case FieldKind::String:
      if (v.IsNull()) static_cast<std::string*>(addr)->clear();
      else if (v.IsScalar()) *static_cast<std::string*>(addr) = v.Scalar();
      else wrong();
      return;
    case FieldKind::Vec2: {
      float f[2];
      if (decodeFloats(v, f, 2)) *static_cast<Vec2*>(addr) = {f[0], f[1]};
      else wrong();
      return;
    }
    case FieldKind::Vec3: {
      float f[3];
      if (decodeFloats(v, f, 3)) *static_cast<Vec3*>(addr) = {f[0], f[1], f[2]};
      else wrong();
      return;
    }
    case FieldKind::Vec2i: {
      int32_t a = 0, b = 0;
      if (v.IsSequence() && v.size() == 2 && decode(v[0], a) && decode(v[1], b)) *static_cast<Vec2i*>(addr) = {a, b};
      else wrong();
      return;
    }
    case FieldKind::Rgba:
      if (!decodeColor(v, *static_cast<Rgba*>(addr))) wrong();
      return;
    case FieldKind::Quat: {
      float f[3];
      if (decodeFloats(v, f, 3)) *static_cast<Quat*>(addr) = Quat::fromEuler({f[0], f[1], f[2]});
      else wrong();
      return;
    }
    case FieldKind::LayerSet:
      if (!decodeLayerSet(v, *static_cast<LayerSet*>(addr))) wrong();
      return;
    case FieldKind::Key: {
      auto k = keyFromName(scalarOf(v));
      if (k) *static_cast<KeyId*>(addr) = *k;
      else error(file, v, "unknown key name " + shown(v) + " for '" + pathText(ctx) + "'");
      return;
    }
    case FieldKind::ObjectRef:
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef: {
      // Cleared now; filled once every object exists.
      if (ft.kind == FieldKind::ObjectRef) *static_cast<Handle<SceneObject>*>(addr) = nullptr;
      else if (ft.kind == FieldKind::NodeRef) *static_cast<Handle<Node>*>(addr) = nullptr;
      else if (ft.setComponent) ft.setComponent(addr, nullptr);
      if (v.IsNull()) return;
      const TypeInfo* wanted = ft.kind == FieldKind::ComponentRef ? ft.refType : nullptr;
      std::string text;
      if (v.IsScalar()) {
        text = v.Scalar();
      } else if (v.IsMap() && ft.kind == FieldKind::ComponentRef) {
        for (const auto& kv : v) {
          std::string k = scalarOf(kv.first);
          if (k == "object") {
            text = scalarOf(kv.second);
          } else if (k == "component") {
            const TypeInfo* t = findType(scalarOf(kv.second));
            if (!t || t->kind() != TypeKind::Component) {
              error(file, kv.second, "unknown component type " + shown(kv.second));
              return;
            }
            if (wanted && !t->isA(*wanted)) {
              error(file, kv.second, "'" + pathText(ctx) + "' wants a " + wanted->name() + ", and " + t->name() +
                                         " is not one");
              return;
            }
            wanted = t;
          } else {
            error(file, kv.first, "unknown key '" + k + "' in a component reference (object, component)");
            return;
          }
        }
      } else {
        wrong();
        return;
      }
      if (text.empty()) return;
      addPending(ctx, Pending::What::Field, &ft, wanted, text, v);
      return;
    }
    case FieldKind::EventHook:
    case FieldKind::IntEventHook:
      setHook(ctx, addr, ft, v);
      return;
    case FieldKind::Resource:
      setResource(ctx, addr, ft, v);
      return;
    case FieldKind::Array: {
      if (!ft.element || !ft.resize || !ft.at) return;
      ft.resize(addr, 0);
      if (v.IsNull()) return;
      if (!v.IsSequence()) {
        wrong();
        return;
      }
      size_t n = v.size();
      ft.resize(addr, n);
      for (size_t i = 0; i < n; ++i) {
        Ctx sub{ctx.comp, ctx.path, ctx.scope, ctx.file, ctx.depth + 1};
        sub.path.push_back(Step{nullptr, i});
        setValue(sub, ft.at(addr, i), *ft.element, v[i]);
      }
      return;
    }
    case FieldKind::Record: {
      const TypeInfo* rt = ft.refType;
      if (!rt) return;
      if (v.IsNull()) {
        if (rt->recordDefaults() && ft.copy) ft.copy(addr, rt->recordDefaults());
        return;
      }
      if (!v.IsMap()) {
        wrong();
        return;
      }
      for (const auto& kv : v) {
        std::string key = scalarOf(kv.first);
        const FieldInfo* f = rt->findField(key);
        if (!f) {
          error(file, kv.first, "unknown field '" + key + "' in " + rt->name() + " ('" + pathText(ctx) + "')");
          continue;
        }
        Ctx sub{ctx.comp, ctx.path, ctx.scope, ctx.file, ctx.depth + 1};
        sub.path.push_back(Step{f, 0});
        setValue(sub, f->inRecord(addr), *f->type, kv.second);
      }
      return;
    }
  }
}

void SceneBuilder::setResource(Ctx& ctx, void* addr, const FieldType& ft, const YAML::Node& v) {
  const std::string& file = *ctx.file;
  if (ft.setResource) ft.setResource(addr, nullptr);
  if (v.IsNull()) return;
  std::string path = scalarOf(v);
  const char* kind = ft.resourceKind ? ft.resourceKind : "";
  if (path.empty()) {
    error(file, v, "wrong value type for '" + pathText(ctx) + "': wants a " + kind + " path, not " + shown(v));
    return;
  }
  std::string why = Resources::checkPath(path);
  if (!why.empty()) {
    error(file, v, "resource path '" + path + "': " + why);
    return;
  }
  if (usage_) usage_->resources.push_back({kind, path, file, yamlLine(v)});
  if (!resources_) {
    error(file, v, "resources cannot be loaded here (no Resources service) for '" + pathText(ctx) + "'");
    return;
  }
  if (!Resources::knowsKind(kind)) {
    error(file, v, std::string("no loader for resources of kind ") + kind + " ('" + path + "')");
    return;
  }
  auto res = resources_->load(kind, path);
  if (!res) {
    error(file, v, std::string("missing ") + kind + " resource '" + path + "'");
    return;
  }
  if (auto* prefab = dynamic_cast<const Prefab*>(res.get()); prefab && !prefab->document().ok())
    for (const auto& e : prefab->document().errors) errors_.push_back(e);
  if (ft.setResource) ft.setResource(addr, res);
}

void SceneBuilder::setHook(Ctx& ctx, void* addr, const FieldType& ft, const YAML::Node& v) {
  const std::string& file = *ctx.file;
  bool intHook = ft.kind == FieldKind::IntEventHook;
  std::vector<HookBinding>& bindings =
      intHook ? static_cast<IntEventHook*>(addr)->bindings() : static_cast<EventHook*>(addr)->bindings();
  bindings.clear();
  if (v.IsNull()) return;
  if (!v.IsSequence()) {
    error(file, v, "'" + pathText(ctx) + "' wants a list of bindings {target: ..., op: Type.operation}");
    return;
  }
  for (const auto& b : v) {
    if (!spend(file, b)) return;
    if (!b.IsMap()) {
      error(file, b, "a binding is a map with target:, op: and, when the operation takes one, arg:");
      continue;
    }
    YAML::Node target, op, arg;
    bool bad = false;
    for (const auto& kv : b) {
      std::string k = scalarOf(kv.first);
      // reset() rebinds; assigning a Node would overwrite the document.
      if (k == "target") target.reset(kv.second);
      else if (k == "op") op.reset(kv.second);
      else if (k == "arg") arg.reset(kv.second);
      else {
        error(file, kv.first, "unknown binding key '" + k + "' (target, op, arg)");
        bad = true;
      }
    }
    if (!op.IsDefined() || !op.IsScalar()) {
      error(file, b, "a binding needs op: Type.operation");
      continue;
    }
    if (!target.IsDefined() || !target.IsScalar() || target.Scalar().empty()) {
      error(file, b, "a binding needs target: (an object path or #id)");
      continue;
    }
    std::string opText = op.Scalar();
    size_t dot = opText.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == opText.size()) {
      error(file, op, "op '" + opText + "' must be written Type.operation (SceneObject.setActive, ...)");
      continue;
    }
    std::string typeName = opText.substr(0, dot), opName = opText.substr(dot + 1);
    const TypeInfo* type = typeName == "SceneObject" ? &sceneObjectType() : findType(typeName);
    if (!type || (type->kind() != TypeKind::Component && type->kind() != TypeKind::Object)) {
      error(file, op, "unknown type '" + typeName + "' in op '" + opText + "'");
      continue;
    }
    const OpInfo* info = type->findOp(opName);
    if (!info) {
      error(file, op, "unknown operation '" + opName + "' on " + typeName + " (it has: " + opList(*type) + ")");
      continue;
    }
    if (bad) continue;
    HookBinding hb;
    hb.op = info;
    hb.targetText = target.Scalar();
    hb.opText = opText;
    std::string argText = arg.IsDefined() && arg.IsScalar() ? arg.Scalar() : std::string();
    bool given = arg.IsDefined() && !arg.IsNull();
    bool wantsPass = intHook && given && argText == "pass" && info->arg != ArgKind::String;
    bool argOk = true;
    std::string refArg;
    if (wantsPass) {
      if (info->arg == ArgKind::None || info->arg == ArgKind::Reference) {
        error(file, arg, "op '" + opText + "' cannot take the passed number (it takes " + argWant(info->arg) + ")");
        continue;
      }
      hb.passInt = true;
    } else if (info->arg == ArgKind::None) {
      if (given) {
        error(file, arg, "op '" + opText + "' takes no argument");
        continue;
      }
    } else if (!given && info->arg != ArgKind::Reference && info->arg != ArgKind::String) {
      error(file, b,
            "op '" + opText + "' takes " + argWant(info->arg) + ": add arg:" + (intHook ? " (or arg: pass)" : ""));
      continue;
    } else {
      switch (info->arg) {
        case ArgKind::Bool: {
          bool x = false;
          argOk = decode(arg, x);
          hb.arg = x;
          break;
        }
        case ArgKind::Int: {
          int32_t x = 0;
          argOk = decode(arg, x);
          hb.arg = x;
          break;
        }
        case ArgKind::Float: {
          float x = 0;
          argOk = decode(arg, x);
          hb.arg = x;
          break;
        }
        case ArgKind::String:
          argOk = !given || arg.IsScalar();
          hb.arg = argText;
          break;
        case ArgKind::Reference:
          argOk = !given || arg.IsScalar();
          refArg = argText;
          hb.arg = Handle<SceneObject>();
          break;
        case ArgKind::None: break;
      }
      if (!argOk && !intHook && argText == "pass") {
        error(file, arg, "wrong argument for op '" + opText + "': arg: pass hands on the number of an IntEventHook, and '" +
                             pathText(ctx) + "' is a plain EventHook");
        continue;
      }
      if (!argOk) {
        error(file, arg, "wrong argument for op '" + opText + "': wants " + argWant(info->arg) + ", not " + shown(arg));
        continue;
      }
    }
    bindings.push_back(std::move(hb));
    size_t index = bindings.size() - 1;
    const TypeInfo* wanted = type->kind() == TypeKind::Component ? type : nullptr;
    addPending(ctx, Pending::What::HookTarget, &ft, wanted, target.Scalar(), target, index);
    if (!refArg.empty()) addPending(ctx, Pending::What::HookArg, &ft, info->refType, refArg, arg, index);
  }
}

// ------------------------------------------------------------------ references

bool SceneBuilder::resolveOne(Pending& p) {
  const std::string& text = p.text;
  std::vector<std::string> rest;
  ObjSpec* spec = nullptr;
  SceneObject* ext = nullptr;
  if (text[0] == '#') {
    size_t slash = text.find('/');
    std::string id = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    if (slash != std::string::npos) rest = splitPath(text.substr(slash + 1));
    for (Scope* s = p.scope; s && !spec; s = s->outer)
      if (auto it = s->ids.find(id); it != s->ids.end()) spec = it->second;
    // Objects kept from earlier scenes (the game manager) count too.
    if (!spec && world_) ext = world_->findById(id);
    if (!spec && !ext) {
      error(p.file, p.line, "unresolved reference '" + text + "': no object has the id '" + id + "'");
      return false;
    }
  } else {
    std::vector<std::string> parts = splitPath(text);
    if (auto it = p.scope->roots.find(parts[0]); it != p.scope->roots.end()) spec = it->second;
    if (!spec) {
      error(p.file, p.line, "unresolved reference '" + text + "': no object named '" + parts[0] + "' at the top");
      return false;
    }
    rest.assign(parts.begin() + 1, parts.end());
  }
  std::string walked = text.substr(0, text.find('/'));
  for (const std::string& part : rest) {
    if (spec) spec = childNamed(*spec, part);
    else if (ext) {
      Node* n = ext->node().find(part);
      ext = n ? &n->object() : nullptr;
    }
    if (!spec && !ext) {
      error(p.file, p.line, "unresolved reference '" + text + "': '" + walked + "' has no child '" + part + "'");
      return false;
    }
    walked += "/" + part;
  }
  p.spec = spec;
  p.external = ext;
  if (p.wanted) {
    if (spec) {
      for (auto& c : spec->components)
        if (c->type->isA(*p.wanted)) {
          p.specComp = c.get();
          break;
        }
    } else {
      p.externalComp = ext->getByType(*p.wanted);
    }
    if (!p.specComp && !p.externalComp) {
      error(p.file, p.line, "'" + text + "' has no " + p.wanted->name() + " component");
      return false;
    }
  }
  return true;
}

bool SceneBuilder::resolve() {
  for (CompSpec* c : comps_)
    for (Pending& p : c->pending) resolveOne(p);
  return errors_.empty();
}

void* SceneBuilder::navigate(const Pending& p) const {
  if (p.path.empty() || !p.path[0].field) return nullptr;
  void* at = p.path[0].field->in(p.comp->raw);
  const FieldType* ft = p.path[0].field->type;
  for (size_t i = 1; i < p.path.size(); ++i) {
    const Step& s = p.path[i];
    if (s.field) {
      at = s.field->inRecord(at);
      ft = s.field->type;
    } else {
      if (!ft->size || s.index >= ft->size(at)) return nullptr;
      at = ft->at(at, s.index);
      ft = ft->element;
    }
  }
  return at;
}

void SceneBuilder::createObjects(ObjSpec& spec, Node* parent) {
  SceneObject& o = world_->createObject(spec.name, parent, false);
  spec.built = &o;
  o.setId(spec.id);
  o.setLayer(spec.layer);
  o.setActive(spec.active);
  o.node().setLocalPosition(spec.position);
  o.node().setLocalRotation(spec.rotation);
  o.node().setLocalScale(spec.scale);
  for (auto& c : spec.components) {
    o.addComponent(std::move(c->instance), *c->type);
    if (!c->enabled) c->raw->setEnabled(false);
  }
  for (auto& ch : spec.children) createObjects(*ch, &o.node());
}

std::vector<SceneObject*> SceneBuilder::build(Node* parent) {
  std::vector<SceneObject*> out;
  if (!world_ || !errors_.empty()) return out;
  for (auto& r : roots_) {
    createObjects(*r, parent);
    out.push_back(r->built);
  }
  for (CompSpec* c : comps_)
    for (const Pending& p : c->pending) wire(p);
  return out;
}

void SceneBuilder::wire(const Pending& p) {
  void* addr = navigate(p);
  if (!addr) return;
  SceneObject* obj = p.spec ? p.spec->built : p.external;
  Component* comp = p.specComp ? p.specComp->raw : p.externalComp;
  if (!obj) return;
  switch (p.what) {
    case Pending::What::Field:
      if (p.fieldType->kind == FieldKind::ObjectRef) *static_cast<Handle<SceneObject>*>(addr) = obj;
      else if (p.fieldType->kind == FieldKind::NodeRef) *static_cast<Handle<Node>*>(addr) = &obj->node();
      else if (p.fieldType->setComponent) p.fieldType->setComponent(addr, comp);
      break;
    case Pending::What::HookTarget:
    case Pending::What::HookArg: {
      auto& bindings = p.fieldType->kind == FieldKind::IntEventHook ? static_cast<IntEventHook*>(addr)->bindings()
                                                                    : static_cast<EventHook*>(addr)->bindings();
      if (p.binding >= bindings.size()) break;
      HookBinding& b = bindings[p.binding];
      if (p.what == Pending::What::HookArg) b.arg = Handle<SceneObject>(obj);
      else if (comp) b.targetComponent = comp;
      else b.targetObject = obj;
      break;
    }
  }
}

}  // namespace kelto::scene_detail
