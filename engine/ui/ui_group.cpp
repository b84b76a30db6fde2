/*
 * Combines the groups on an object and its ancestors into one state, walking from the object up to
 * the root. Alphas multiply, and the two switches stay on only while every enabled group on the
 * way has them on.
 */
#include "engine/ui/ui_group.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"

namespace kelto {

float UIGroup::clampAlpha(float a) { return std::isnan(a) ? 0.0f : clamp01(a); }

GroupState groupStateOf(const SceneObject& obj) {
  GroupState s;
  for (const SceneObject* o = &obj; o; o = o->node().parent() ? &o->node().parent()->object() : nullptr) {
    bool stop = false;
    for (UIGroup* g : o->getAll<UIGroup>()) {
      if (!g->enabled()) continue;
      // Clamped again because the registered field can be set without setAlpha(). Two nested
      // groups at 0.5 give 0.25.
      s.alpha *= std::isnan(g->alpha) ? 0.0f : clamp01(g->alpha);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    // Tested after the inner loop, so all groups on this object still count, whichever of them
    // ends the chain.
    if (stop) break;
  }
  return s;
}

KELTO_COMPONENT(UIGroup, Component) {
  t.field("alpha", &UIGroup::alpha, "fades everything under it (0 to 1); groups inside groups multiply");
  t.field("interactable", &UIGroup::interactable, "off switches every control under it off");
  t.field("blocksRaycasts", &UIGroup::blocksRaycasts, "off lets the pointer through everything under it");
  t.field("ignoreParentGroups", &UIGroup::ignoreParentGroups, "groups above this one are not consulted");
  t.op("setAlpha", &UIGroup::setAlpha);
  t.op("setInteractable", &UIGroup::setInteractable);
  t.op("setBlocksRaycasts", &UIGroup::setBlocksRaycasts);
}

}  // namespace kelto
