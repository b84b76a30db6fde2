// The ImGui widgets of the developer overlay: the tree of loaded objects and
// the editor of one object's placement, components and registered fields.
// Needs a current ImGui frame; no GL of its own.
#pragma once

#include "engine/core/world.h"
#include "engine/reflect/type_info.h"

namespace kelto {

class SceneObject;

// Every root grouped by scene (objects kept across scene loads last); a click
// selects. `selected` is read and written.
void drawSceneTree(World& world, SceneObject*& selected);
// Name, active flag, layer, placement, then each component with its fields.
void drawObjectInspector(SceneObject& object);
// One field as an editor suited to its kind; returns whether it was changed.
bool drawFieldEditor(const char* label, const FieldType& type, void* value);
// While the last widget is hovered, the field's description as a tooltip.
void fieldTooltip(const FieldInfo& field);

}  // namespace kelto
