/*
 * Draws the overlay's object tree and the inspector of one object with ImGui, rebuilding the
 * widgets from current engine state on each call. The tree recurses through the nodes and writes
 * the caller's selection pointer when a row is clicked. The inspector sends name, layer and
 * placement edits through setters, while registered component fields are edited in place through a
 * raw pointer. That editor switches on the field's kind and calls itself for arrays and records.
 * ID pushes, open tree nodes and style colours have to stay balanced on each path.
 */
#include "engine/overlay/inspector.h"

#include <fmt/format.h>

#include <imgui.h>

#include <cstring>
#include <string>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/overlay/field_text.h"
#include "engine/reflect/field_traits.h"

namespace kelto {
namespace {

void drawObjectNode(SceneObject& o, SceneObject*& selected) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.node().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (&o == selected) flags |= ImGuiTreeNodeFlags_Selected;
  if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The object's address serves as the widget ID, so siblings with equal names keep separate open
  // states. Passing the name through "%s" keeps a percent sign in it from being read as a format.
  bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name().c_str());
  // Popped before the children are drawn, so each child picks its own colour. The condition must
  // match the one at the push, or ImGui's style stack goes out of balance.
  if (!o.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only opens or closes the row; a click elsewhere on it selects. The
  // highlight flag was set before this test, so a newly selected row shows it from the next frame.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = &o;
  if (open) {
    for (Node* c : o.node().children()) drawObjectNode(c->object(), selected);
    ImGui::TreePop();
  }
}

// Edits through a fixed buffer refilled from `s` on each call; ImGui keeps the text being typed in
// its own state while the box is active. `s` is written, and true returned, only when Enter is
// pressed.
bool editText(const char* label, std::string& s) {
  char buf[512];
  // One byte stays free for the terminator: a 600-byte string gives n = 511, and buf[511] becomes
  // 0.
  size_t n = s.size() < sizeof buf - 1 ? s.size() : sizeof buf - 1;
  std::memcpy(buf, s.data(), n);
  buf[n] = 0;
  if (ImGui::InputText(label, buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue)) {
    s = buf;
    return true;
  }
  return false;
}

}  // namespace

// Must directly follow the widget it explains, because the hover test looks at the last item
// submitted. A field without a description gets no tooltip, even if it has a meaning; with both,
// "speed" and "m/s" read as "speed", then "(m/s)" on a second line.
void fieldTooltip(const FieldInfo& f) {
  if (f.description.empty() || !ImGui::IsItemHovered()) return;
  std::string tip = f.description;
  if (f.meaning) tip += std::string("\n(") + f.meaning + ")";
  ImGui::SetTooltip("%s", tip.c_str());
}

void drawSceneTree(World& world, SceneObject*& selected) {
  auto roots = world.roots();
  auto drawGroup = [&](const char* title, auto&& belongs) {
    if (!ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen)) return;
    for (SceneObject* r : roots)
      if (!r->destroyPending() && belongs(*r)) drawObjectNode(*r, selected);
  };
  for (auto& scene : world.scenes()) {
    Scene* s = scene.get();
    bool any = false;
    // A scene that owns no root gets no header.
    for (SceneObject* r : roots) any = any || r->scene() == s;
    if (!any) continue;
    // ImGui hides what follows "##" but still hashes it into the ID, so two scenes with the same
    // name open and close independently.
    std::string title = (s->name.empty() ? std::string("(unnamed scene)") : s->name) + "##" + std::to_string(reinterpret_cast<uintptr_t>(s));
    drawGroup(title.c_str(), [s](SceneObject& o) { return o.scene() == s; });
  }
  bool kept = false;
  for (SceneObject* r : roots) kept = kept || r->persistent();
  if (kept) drawGroup("Kept across scenes", [](SceneObject& o) { return o.persistent(); });
}

// `value` is cast according to `type.kind` without a check, so it must point at a live value of
// exactly that kind. Edits land there at once; the result only reports that something was written.
bool drawFieldEditor(const char* label, const FieldType& type, void* value) {
  switch (type.kind) {
    case FieldKind::Bool: return ImGui::Checkbox(label, static_cast<bool*>(value));
    case FieldKind::Int: return ImGui::InputInt(label, static_cast<int32_t*>(value));
    case FieldKind::Float: return ImGui::DragFloat(label, static_cast<float*>(value), 0.01f);
    case FieldKind::String: return editText(label, *static_cast<std::string*>(value));
    case FieldKind::Vec2: return ImGui::DragFloat2(label, &static_cast<Vec2*>(value)->x, 0.01f);
    case FieldKind::Vec3: return ImGui::DragFloat3(label, &static_cast<Vec3*>(value)->x, 0.01f);
    case FieldKind::Vec2i: return ImGui::DragInt2(label, &static_cast<Vec2i*>(value)->x);
    case FieldKind::Rgba: return ImGui::ColorEdit4(label, &static_cast<Rgba*>(value)->r);
    case FieldKind::Quat: {
      auto* q = static_cast<Quat*>(value);
      Vec3 e = q->toEuler();
      // The quaternion is rewritten only after a drag, so merely showing it does not pass it
      // through the Euler conversion and back.
      if (ImGui::DragFloat3(label, &e.x, 0.5f)) {
        *q = Quat::fromEuler(e);
        return true;
      }
      return false;
    }
    case FieldKind::LayerSet:
      return ImGui::InputScalar(label, ImGuiDataType_U32, &static_cast<LayerSet*>(value)->bits, nullptr, nullptr,
                                "%08X", ImGuiInputTextFlags_CharsHexadecimal);
    case FieldKind::Key: {
      auto* k = static_cast<KeyId*>(value);
      bool changed = false;
      std::string current(keyName(*k));
      if (ImGui::BeginCombo(label, current.c_str())) {
        for (std::string_view name : allKeyNames()) {
          std::string n(name);
          if (ImGui::Selectable(n.c_str(), n == current)) {
            // A name that maps to no key leaves the value alone. Picking the name already shown
            // still counts as a change.
            if (auto id = keyFromName(name)) {
              *k = *id;
              changed = true;
            }
          }
        }
        ImGui::EndCombo();
      }
      return changed;
    }
    case FieldKind::Array: {
      size_t n = type.size ? type.size(value) : 0;
      bool changed = false;
      if (ImGui::TreeNode(label, "%s [%zu]", label, n)) {
        // The element count is fixed here: elements can be edited but not added or removed.
        // Without an element type or accessor the node opens empty.
        for (size_t i = 0; i < n && type.element && type.at; ++i) {
          std::string item = fmt::format("[{}]", i);
          ImGui::PushID(static_cast<int>(i));
          // `|=` evaluates the call each time; a short-circuiting `||` would stop drawing the
          // remaining elements once one had changed.
          changed |= drawFieldEditor(item.c_str(), *type.element, type.at(value, i));
          ImGui::PopID();
        }
        ImGui::TreePop();
      }
      return changed;
    }
    case FieldKind::Record: {
      bool changed = false;
      // A record without type information draws nothing and reports no change.
      if (type.refType && ImGui::TreeNode(label, "%s (%s)", label, type.refType->name().c_str())) {
        for (const FieldInfo* f : type.refType->allFields()) {
          ImGui::PushID(f);
          changed |= drawFieldEditor(f->name.c_str(), *f->type, f->inRecord(value));
          fieldTooltip(*f);
          ImGui::PopID();
        }
        ImGui::TreePop();
      }
      return changed;
    }
    case FieldKind::ObjectRef:
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef:
    case FieldKind::EventHook:
    case FieldKind::IntEventHook:
    case FieldKind::Resource:
      // References and bindings come from scene data; shown, not edited here.
      ImGui::LabelText(label, "%s", fieldValueText(type, value).c_str());
      return false;
  }
  return false;
}

// Properties of the object and its node are copied into locals, offered to a widget and handed to
// the setter only when the widget reports an edit, so an untouched inspector sets nothing.
void drawObjectInspector(SceneObject& o) {
  bool active = o.activeSelf();
  ImGui::PushID(&o);
  if (ImGui::Checkbox("##active", &active)) o.setActive(active);
  ImGui::SameLine();
  std::string name = o.name();
  if (editText("name", name)) o.setName(name);
  int layer = o.layer();
  if (ImGui::InputInt("layer", &layer)) o.setLayer(layer);
  ImGui::TextDisabled("%s", o.path().c_str());

  if (ImGui::CollapsingHeader("Node", ImGuiTreeNodeFlags_DefaultOpen)) {
    Node& n = o.node();
    Vec3 p = n.localPosition();
    if (ImGui::DragFloat3("position", &p.x, 0.01f)) n.setLocalPosition(p);
    Vec3 e = n.localEulerAngles();
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) n.setLocalEulerAngles(e);
    Vec3 s = n.localScale();
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) n.setLocalScale(s);
    Vec3 w = n.position();
    ImGui::TextDisabled("world (%.2f, %.2f, %.2f)", static_cast<double>(w.x), static_cast<double>(w.y),
                        static_cast<double>(w.z));
  }

  for (auto& cp : o.components()) {
    Component* c = cp.get();
    const TypeInfo& t = c->type();
    // Scopes the widget IDs to this component, so two components of the same type do not share
    // header or checkbox state.
    ImGui::PushID(c);
    std::string title = (t.registered() ? t.name() : std::string("(unregistered component)"));
    // The overlap flag lets the checkbox placed on top of the header's right end receive its own
    // clicks.
    bool open = ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
    ImGui::SameLine(ImGui::GetWindowWidth() - 40);
    bool enabled = c->enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) c->setEnabled(enabled);
    if (open) {
      for (const FieldInfo* f : t.allFields()) {
        ImGui::PushID(f);
        drawFieldEditor(f->name.c_str(), *f->type, f->in(c));
        fieldTooltip(*f);
        ImGui::PopID();
      }
      if (t.allFields().empty()) ImGui::TextDisabled("no registered fields");
    }
    ImGui::PopID();
  }
  ImGui::PopID();
}

}  // namespace kelto
