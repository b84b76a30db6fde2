// The scene loader's field values: every registry field kind from YAML, with
// references and hook targets left pending until every object is known.
#include <algorithm>

#include <fmt/format.h>
#include <cstdint>

#include "engine/scene/scene_builder.h"

#include "engine/core/closest_name.h"
#include "engine/core/event_hook.h"
#include "engine/core/key_id.h"
#include "engine/core/scene_object.h"
#include "engine/scene/layer_table.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_yaml.h"
#include "engine/store/resources.h"

namespace kelto::scene_detail {
namespace {

// Worded to follow "wants" in setValue's type errors, so each text is a noun phrase that shows the
// YAML form to write.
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
    case FieldKind::LayerSet: return "a list of layer names (or numbers 0 to 31)";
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

// The counterpart of wantText for operation arguments; setHook puts it after "takes" or "wants".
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

// Joins the names with commas for the unknown-operation error, and gives "none" for a type without
// operations, so the message never ends in an empty list.
std::string opList(const TypeInfo& t) {
  std::string r;
  for (const OpInfo* o : t.allOps()) {
    if (!r.empty()) r += ", ";
    r += o->name;
  }
  return r.empty() ? "none" : r;
}

// Compares whole steps, not text, so the prefix items[1] covers items[1].target but not items[10].
// A path is a prefix of itself, and an empty prefix matches every path.
bool startsWith(const std::vector<Step>& path, const std::vector<Step>& prefix) {
  if (path.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (path[i].field != prefix[i].field || path[i].index != prefix[i].index) return false;
  return true;
}

}  // namespace

// Writes the path as messages show it: the steps waves, 2, prefab become "waves[2].prefab". A step
// with a field is a name and gets a dot unless it comes first; a step with a null field is a list
// index.
std::string SceneBuilder::pathText(const Ctx& ctx) const {
  std::string r;
  for (const Step& s : ctx.path) {
    if (s.field) {
      if (!r.empty()) r += ".";
      r += s.field->name;
    } else {
      r += fmt::format("[{}]", s.index);
    }
  }
  return r;
}

// Forgets the unresolved references at this path and below it. Replacing the list waves also drops
// the entry for waves[0].prefab, which would otherwise be resolved later into an element that has
// been replaced.
void SceneBuilder::dropPending(CompSpec* comp, const std::vector<Step>& prefix) {
  std::erase_if(comp->pending, [&](const Pending& p) { return startsWith(p.path, prefix); });
}

// Records what is needed to resolve a reference later: the component and the path to the field,
// not its address, since a list resized in the meantime could move its elements. File and line are
// taken now so that a later error can still point at the YAML. binding matters for hooks, where
// one path holds several bindings.
void SceneBuilder::addPending(Ctx& ctx, Pending::What what, const FieldType* ft, const TypeInfo* wanted,
                              std::string text, const YamlNode& at, size_t binding) {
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

// Writes one YAML value into the field at addr, which must be of the type ft describes. Lists and
// records call back into this method for each element or field, with a longer path and a depth one
// higher; hooks and resources go to their own methods. Errors are logged and the method returns,
// so one bad value does not stop its neighbours from being set.
void SceneBuilder::setValue(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& v) {
  const std::string& file = *ctx.file;
  if (!spend(file, v)) return;
  // Depth grows by one for each list element or record field entered, so this bounds the recursion
  // on deeply nested input.
  if (ctx.depth > kMaxValueDepth) {
    error(file, v, "values nest too deep in '" + pathText(ctx) + "'");
    return;
  }
  // {append: [...]} adds to a list or hook (the prefab's, under an override)
  // instead of replacing it.
  bool listKind = ft.kind == FieldKind::Array || ft.kind == FieldKind::EventHook || ft.kind == FieldKind::IntEventHook;
  // Only a map whose single key is append counts as the append form. It must leave before
  // dropPending below, because the existing elements stay and their unresolved references are
  // still needed.
  if (listKind && v.IsMap() && v.size() == 1 && scalarOf(v.begin()->first) == "append") {
    appendValues(ctx, addr, ft, v.begin()->second);
    return;
  }
  // A new value replaces whatever an earlier one (a prefab's, before an
  // override) left to resolve.
  dropPending(ctx.comp, ctx.path);
  // Noted before decoding, so a value that then proves wrong has its place recorded too.
  if (sources_) sources_->values[ctx.comp->raw].push_back({pathText(ctx), {ctx.scope->fileName, yamlLine(v)}});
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
      // A null is an empty text here, not an error. Other scalars are taken as written, so an
      // unquoted 12 becomes "12".
      if (v.IsNull()) static_cast<std::string*>(addr)->clear();
      else if (v.IsScalar()) *static_cast<std::string*>(addr) = v.Scalar();
      else wrong();
      return;
    case FieldKind::Vec2: {
      // Decoded into a local first, so a list that fails to decode leaves the field's earlier
      // value whole. The other vector kinds and Quat do the same.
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
      // Has its own message instead of wrong(), since whyNotALayer can say what is amiss with the
      // layer itself.
      if (!layers_->decodeLayerSet(v, *static_cast<LayerSet*>(addr)))
        error(file, v, "wrong value type for '" + pathText(ctx) + "': " + layers_->whyNotALayer(v));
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
      // A null reference is complete once cleared, so nothing is left pending.
      if (v.IsNull()) return;
      // The type the resolved component must have. It starts as the field's declared type, and a
      // component: key may narrow it below; for object and node references it stays null.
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
            // The named type must be the field's type or derive from it. A field that wants a base
            // type can thus ask for one particular derived component, and the pending entry then
            // carries the narrower type.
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
      // Empty text means no reference: the field stays cleared and no error is logged.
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
      // Emptied before growing, so that new elements do not start from the old ones at the same
      // index; a record element that lists only some fields would otherwise keep the rest from the
      // replaced list. A null value stops here with an empty list.
      ft.resize(addr, 0);
      if (v.IsNull()) return;
      if (!v.IsSequence()) {
        wrong();
        return;
      }
      size_t n = v.size();
      ft.resize(addr, n);
      for (size_t i = 0; i < n; ++i) {
        // Each element gets its own copy of the path, so the step pushed here does not show up in
        // its siblings or in the parent. Element 2 of waves is reported as waves[2].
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
        // Null resets a record to its type's defaults, where the type has them and the field can
        // be copied; otherwise the record is left as it is.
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
          error(file, kv.first,
                "unknown field '" + key + "' in " + rt->name() + " ('" + pathText(ctx) + "')" + fieldHint(*rt, key, false));
          // An unknown key costs only itself; the record's other keys are still applied.
          continue;
        }
        if (commented(*ctx.scope, kv.first, kv.second)) continue;
        // inRecord gives the field's address inside this record, and the step carries the field
        // itself, so pathText can print its name. The index of a field step is always 0, which
        // keeps startsWith's comparison exact.
        Ctx sub{ctx.comp, ctx.path, ctx.scope, ctx.file, ctx.depth + 1};
        sub.path.push_back(Step{f, 0});
        setValue(sub, f->inRecord(addr), *f->type, kv.second);
      }
      return;
    }
  }
}

// Adds to a list or hook without touching what it already holds. Called from setValue before the
// pending references are dropped, so those of the earlier elements survive. Unlike a plain list
// value, null is an error here.
void SceneBuilder::appendValues(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& list) {
  const std::string& file = *ctx.file;
  if (sources_) sources_->values[ctx.comp->raw].push_back({pathText(ctx), {ctx.scope->fileName, yamlLine(list)}});
  if (!list.IsSequence()) {
    error(file, list, "append: wants a list of what '" + pathText(ctx) + "' holds, not " + shown(list));
    return;
  }
  if (ft.kind != FieldKind::Array) {
    // Hooks hold bindings rather than elements, so setHook does the work, with true telling it not
    // to clear first.
    setHook(ctx, addr, ft, list, true);
    return;
  }
  if (!ft.element || !ft.resize || !ft.at || !ft.size) return;
  // New elements start at the old size. With 2 present and 3 to add, they are written to indexes
  // 2, 3 and 4, and their paths use these same numbers, so their pending references do not collide
  // with those of elements 0 and 1.
  size_t old = ft.size(addr), n = list.size();
  ft.resize(addr, old + n);
  for (size_t i = 0; i < n; ++i) {
    Ctx sub{ctx.comp, ctx.path, ctx.scope, ctx.file, ctx.depth + 1};
    sub.path.push_back(Step{nullptr, old + i});
    setValue(sub, ft.at(addr, old + i), *ft.element, list[i]);
  }
}

// Checks the path, notes its use, then loads. The field is cleared first and set only at the end,
// so every error on the way leaves it without a resource rather than with the earlier one.
void SceneBuilder::setResource(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& v) {
  const std::string& file = *ctx.file;
  if (ft.setResource) ft.setResource(addr, nullptr);
  if (v.IsNull()) return;
  std::string path = scalarOf(v);
  // A null kind becomes an empty text, because building a std::string from a null pointer is
  // undefined.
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
  // Noted before the checks for a Resources service and a loader, so usage is gathered even where
  // nothing can be loaded. A malformed path never gets this far.
  if (usage_) {
    std::string owner = ctx.comp && ctx.comp->type ? ctx.comp->type->name() + "." : std::string();
    usage_->resources.push_back({kind, path, file, yamlLine(v), owner + pathText(ctx)});
  }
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
  // A prefab can load and still have errors in its document. They are copied to this builder's
  // errors so that the scene reports them, and the field is set all the same.
  if (auto* prefab = dynamic_cast<const Prefab*>(res.get()); prefab && !prefab->document().ok())
    for (const auto& e : prefab->document().errors) errors_.push_back(e);
  if (ft.setResource) ft.setResource(addr, res);
}

// Turns a YAML list into hook bindings. Each entry is checked in full before it is added: an error
// skips that entry and goes on with the next. Target and reference argument are only noted as
// pending, by the binding's index, and are resolved once all objects exist.
void SceneBuilder::setHook(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& v, bool append) {
  const std::string& file = *ctx.file;
  bool intHook = ft.kind == FieldKind::IntEventHook;
  HookBindings& bindings =
      intHook ? static_cast<IntEventHook*>(addr)->bindings() : static_cast<EventHook*>(addr)->bindings();
  // For a plain value setValue has already dropped the pending entries at this path, so no stored
  // index outlives the bindings cleared here. When appending, both the bindings and their entries
  // stay.
  if (!append) bindings.clear();
  if (v.IsNull()) return;
  if (!v.IsSequence()) {
    error(file, v, "'" + pathText(ctx) + "' wants a list of bindings {target: ..., op: Type.operation} (or {append: [...]})");
    return;
  }
  for (const auto& b : v) {
    if (!spend(file, b)) return;
    if (!b.IsMap()) {
      error(file, b, "a binding is a map with target:, op: and, when the operation takes one, arg:");
      continue;
    }
    YamlNode target, op, arg;
    bool bad = false;
    for (const auto& kv : b) {
      std::string k = scalarOf(kv.first);
      // reset() rebinds; assigning a Node would overwrite the document.
      if ((k == "target" || k == "arg") && commented(*ctx.scope, kv.first, kv.second)) bad = true;
      else if (k == "target") target.reset(kv.second);
      else if (k == "op") op.reset(kv.second);
      else if (k == "arg") arg.reset(kv.second);
      else {
        error(file, kv.first, "unknown binding key '" + k + "' (target, op, arg)");
        bad = true;
      }
    }
    // Waits until all keys have been read, so that several unknown keys in one binding are each
    // reported.
    if (bad) continue;
    if (!op.IsDefined() || !op.IsScalar()) {
      error(file, b, "a binding needs op: Type.operation");
      continue;
    }
    if (!target.IsDefined() || !target.IsScalar() || target.Scalar().empty()) {
      error(file, b, "a binding needs target: (an object path or #id)");
      continue;
    }
    std::string opText = op.Scalar();
    // Splits at the last dot: "SceneObject.setActive" has it at 11, giving the type "SceneObject"
    // and the operation "setActive". No dot, a leading dot or a trailing one is refused, so
    // neither half can be empty.
    size_t dot = opText.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == opText.size()) {
      error(file, op, "op '" + opText + "' must be written Type.operation (SceneObject.setActive, ...)");
      continue;
    }
    std::string typeName = opText.substr(0, dot), opName = opText.substr(dot + 1);
    // SceneObject is not a component, so its type comes from sceneObjectType(). For the same
    // reason its name is added by hand to the suggestions below.
    const TypeInfo* type = typeName == "SceneObject" ? &sceneObjectType() : findType(typeName);
    if (!type || (type->kind() != TypeKind::Component && type->kind() != TypeKind::Object)) {
      std::vector<std::string> names = componentTypeNames();
      names.push_back("SceneObject");
      error(file, op, "unknown type '" + typeName + "' in op '" + opText + "'" + didYouMean(typeName, names));
      continue;
    }
    const OpInfo* info = type->findOp(opName);
    if (!info) {
      error(file, op, "unknown operation '" + opName + "' on " + typeName + " (it has: " + opList(*type) + ")");
      continue;
    }
    HookBinding hb;
    hb.op = info;
    std::string argText = arg.IsDefined() && arg.IsScalar() ? arg.Scalar() : std::string();
    bool given = arg.IsDefined() && !arg.IsNull();
    // On an int hook, arg: pass hands on the number the event carries. Operations that take a text
    // are left out, so for them "pass" is simply the text.
    bool wantsPass = intHook && given && argText == "pass" && info->arg != ArgKind::String;
    bool argOk = true;
    std::string refArg;
    if (wantsPass) {
      if (info->arg == ArgKind::None || info->arg == ArgKind::Reference) {
        error(file, arg, "op '" + opText + "' cannot take the passed number (it takes " + argWant(info->arg) + ")");
        continue;
      }
      // The argument is not decoded in this case; the flag stands in for it.
      hb.passInt = true;
    } else if (info->arg == ArgKind::None) {
      if (given) {
        error(file, arg, "op '" + opText + "' takes no argument");
        continue;
      }
    } else if (!given && info->arg != ArgKind::Reference && info->arg != ArgKind::String) {
      // Reached by Bool, Int and Float only. A missing text becomes an empty one, and a missing
      // reference stays an empty handle.
      error(file, b,
            "op '" + opText + "' takes " + argWant(info->arg) + ": add arg:" + (intHook ? " (or arg: pass)" : ""));
      continue;
    } else {
      switch (info->arg) {
        case ArgKind::Bool: {
          bool x = false;
          argOk = decode(arg, x);
          // Stored even if decoding failed; the argOk checks after the switch skip the binding
          // before it is added.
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
          // An empty handle holds the place until the HookArg entry added below is resolved;
          // refArg keeps the path for it.
          hb.arg = Handle<SceneObject>();
          break;
        case ArgKind::None: break;
      }
      // Gives the likely mistake its own message: "pass" does not decode as a bool or number, and
      // a plain EventHook has no number to hand on.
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
    // opText is moved from here, so this has to stay after the last error message that prints it.
    hb.source = BindingSourceShelf::keep(ctx.scope->bindingSources,
                                         {target.Scalar(), std::move(opText), {ctx.scope->fileName, yamlLine(b)}});
    bindings.push_back(std::move(hb));
    // Taken after the push, so it is this binding's own index, also when appending: with 2
    // bindings present, the first new one gets 2. Skipped entries take no index.
    size_t index = bindings.size() - 1;
    // An operation on a component needs the target object to have that component type; one on
    // SceneObject needs just the object, hence null.
    const TypeInfo* wanted = type->kind() == TypeKind::Component ? type : nullptr;
    addPending(ctx, Pending::What::HookTarget, &ft, wanted, target.Scalar(), target, index);
    if (!refArg.empty()) addPending(ctx, Pending::What::HookArg, &ft, info->refType, refArg, arg, index);
  }
}

}  // namespace kelto::scene_detail
