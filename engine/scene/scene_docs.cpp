/*
 * Turns the type registry into Markdown and splices it into a manual. writeComponentReference
 * prints the operations of SceneObject, then the components and the records, each group sorted by
 * name. A component's defaults are read from an instance created for the purpose, a record's from
 * the default value its type supplies. manualWithReference captures that output in a string and
 * puts it in place of the old reference.
 */
#include "engine/scene/scene_docs.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/key_id.h"
#include "engine/core/layer_set.h"
#include "engine/core/math.h"
#include "engine/core/resource.h"
#include "engine/reflect/type_info.h"

namespace kelto {
namespace {

// Gives the shortest text that reads back as the same float: 0.1f prints as 0.1, where
// std::to_string would print 0.100000.
std::string num(float f) { return fmt::format("{}", f); }

// Tries the named sets first and otherwise lists the layer numbers, so a set of layers 0 and 3
// gives "[0, 3]". The empty set has already returned "none" before the loop.
std::string layers(LayerSet s) {
  if (s == LayerSet::all()) return "all";
  if (s == LayerSet::none()) return "none";
  if (s == LayerSet::defaultRaycast()) return "defaultRaycast";
  std::string r;
  for (int i = 0; i < 32; ++i)
    if (s.contains(i)) r += (r.empty() ? "" : ", ") + std::to_string(i);
  return "[" + r + "]";
}

// The default as a scene file would write it.
std::string valueText(const void* v, const FieldType& ft) {
  switch (ft.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(v) ? "true" : "false";
    case FieldKind::Int: return std::to_string(*static_cast<const int32_t*>(v));
    case FieldKind::Float: return num(*static_cast<const float*>(v));
    case FieldKind::String: {
      const auto& s = *static_cast<const std::string*>(v);
      return s.empty() ? "\"\"" : "\"" + s + "\"";
    }
    case FieldKind::Vec2: {
      auto p = *static_cast<const Vec2*>(v);
      return fmt::format("[{}, {}]", p.x, p.y);
    }
    case FieldKind::Vec3: {
      auto p = *static_cast<const Vec3*>(v);
      return fmt::format("[{}, {}, {}]", p.x, p.y, p.z);
    }
    case FieldKind::Vec2i: {
      auto p = *static_cast<const Vec2i*>(v);
      return fmt::format("[{}, {}]", p.x, p.y);
    }
    case FieldKind::Rgba: {
      auto c = *static_cast<const Rgba*>(v);
      return fmt::format("[{}, {}, {}, {}]", c.r, c.g, c.b, c.a);
    }
    case FieldKind::Quat: {
      // A rotation is shown as three Euler angles, not as its four quaternion components.
      Vec3 e = static_cast<const Quat*>(v)->toEuler();
      return fmt::format("[{}, {}, {}]", e.x, e.y, e.z);
    }
    case FieldKind::LayerSet: return layers(*static_cast<const LayerSet*>(v));
    case FieldKind::Key: return std::string(keyName(*static_cast<const KeyId*>(v)));
    // The reference kinds answer without reading the value, so no object or resource is followed
    // here.
    case FieldKind::ObjectRef:
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef:
    case FieldKind::Resource: return "none";
    case FieldKind::EventHook:
    case FieldKind::IntEventHook: return "no bindings";
    case FieldKind::Array: {
      // A type without a size function counts as empty. Only the count is shown: three elements
      // give "3 items".
      size_t n = ft.size ? ft.size(v) : 0;
      return n == 0 ? "[]" : std::to_string(n) + " items";
    }
    case FieldKind::Record: return "its defaults";
  }
  return "";
}

std::string argText(const OpInfo& op) {
  switch (op.arg) {
    case ArgKind::None: return "";
    case ArgKind::Reference:
      return op.refType ? "object with " + op.refType->name() : std::string("object");
    default: return std::string(argKindName(op.arg));
  }
}

// A table cell: pipes would end the cell, line breaks the row.
std::string cell(const std::string& text) {
  std::string r;
  for (char c : text) {
    if (c == '|') r += "\\|";
    else if (c == '\n') r += ' ';
    else r += c;
  }
  return r;
}

// Reads defaults from `comp` when it is given, else from the record at `defaults`; with both null
// the default column stays blank. The const_casts only satisfy the accessors, as the values are
// just read.
void writeFields(std::ostream& out, const TypeInfo& t, const void* defaults, const Component* comp) {
  auto fields = t.allFields();
  if (fields.empty()) {
    out << "No fields.\n\n";
    return;
  }
  out << "| field | value | default | what it does |\n| --- | --- | --- | --- |\n";
  for (const FieldInfo* f : fields) {
    std::string def;
    if (comp) def = valueText(f->in(const_cast<Component*>(comp)), *f->type);
    else if (defaults) def = valueText(f->inRecord(const_cast<void*>(defaults)), *f->type);
    std::string value = f->type->describe();
    if (f->meaning) value += " (" + std::string(f->meaning) + ")";
    // Marks a field that another type in the hierarchy declares, since allFields() can return
    // those too.
    if (f->owner != &t) value += " (from " + f->owner->name() + ")";
    out << "| `" << f->name << "` | " << value << " | " << cell(def) << " | " << cell(f->description) << " |\n";
  }
  out << "\n";
}

// Joins the argument's type and meaning with a colon, as in "object: the target"; when the type
// text is empty the meaning stands alone.
std::string opSignature(const TypeInfo& t, const OpInfo& o) {
  std::string arg = argText(o);
  if (o.argMeaning) arg += arg.empty() ? o.argMeaning : std::string(": ") + o.argMeaning;
  return "`" + t.name() + "." + o.name + "(" + arg + ")`";
}

void writeOps(std::ostream& out, const TypeInfo& t) {
  auto ops = t.allOps();
  if (ops.empty()) return;
  // One described operation is enough to switch the whole type from a single comma-separated line
  // to a bulleted list.
  bool described = false;
  for (const OpInfo* o : ops) described = described || !o->description.empty();
  if (!described) {
    out << "Operations: ";
    bool first = true;
    for (const OpInfo* o : ops) {
      out << (first ? "" : ", ") << opSignature(t, *o);
      first = false;
    }
    out << "\n\n";
    return;
  }
  out << "Operations:\n\n";
  for (const OpInfo* o : ops) {
    out << "- " << opSignature(t, *o);
    if (!o->description.empty()) out << ": " << o->description;
    out << "\n";
  }
  out << "\n";
}

}  // namespace

const char* const kReferenceHeading = "## Component reference";

std::optional<std::string> manualWithReference(const std::string& manual) {
  // The newlines on both sides make this match a whole line only, so "### Component reference" or
  // a mention within a sentence is not taken for the heading.
  size_t at = manual.find(std::string("\n") + kReferenceHeading + "\n");
  if (at == std::string::npos) return std::nullopt;
  std::ostringstream ref;
  writeComponentReference(ref);
  // `at` is the index of the newline before the heading, and at + 1 keeps that newline. All text
  // after the old heading is dropped, so nothing handwritten may follow it.
  return manual.substr(0, at + 1) + kReferenceHeading + "\n\n" + ref.str();
}

void writeComponentReference(std::ostream& out) {
  std::vector<const TypeInfo*> comps, records;
  for (const TypeInfo* t : allTypes()) {
    if (t->kind() == TypeKind::Component) comps.push_back(t);
    else if (t->kind() == TypeKind::Record) records.push_back(t);
  }
  // Sorting by name keeps the output independent of registry order, which matters because the
  // --check mode compares the text exactly.
  auto byName = [](const TypeInfo* a, const TypeInfo* b) { return a->name() < b->name(); };
  std::sort(comps.begin(), comps.end(), byName);
  std::sort(records.begin(), records.end(), byName);

  out << "### SceneObject\n\nOperations hooks may bind on any object: ";
  bool first = true;
  for (const OpInfo* o : sceneObjectType().allOps()) {
    out << (first ? "" : ", ") << "`SceneObject." << o->name << "(" << argText(*o) << ")`";
    first = false;
  }
  out << "\n\n";
  for (const TypeInfo* t : comps) {
    out << "### " << t->name() << "\n\n";
    if (t->base()) out << "Derives from " << t->base()->name() << ".";
    if (!t->creatable()) out << (t->base() ? " " : "") << "Abstract: used as a base and in references only.";
    if (t->base() || !t->creatable()) out << "\n\n";
    // Abstract types pass through here too; if create() yields null, the table is still written,
    // with blank defaults.
    auto instance = t->create();
    writeFields(out, *t, nullptr, instance.get());
    writeOps(out, *t);
  }
  if (!records.empty()) out << "### Records (nested values)\n\n";
  for (const TypeInfo* t : records) {
    out << "#### " << t->name() << "\n\n";
    writeFields(out, *t, t->recordDefaults(), nullptr);
  }
}

}  // namespace kelto
