// A group over a part of the UI: fades it (alpha), switches its controls off
// (interactable) and lets the pointer through it (blocksRaycasts). Groups
// inside groups multiply their alphas and must all allow interaction.
#pragma once

#include "engine/core/component.h"

namespace kelto {

class SceneObject;

class UIGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Starts a fresh chain: groups above this one are not consulted.
  bool ignoreParentGroups = false;

  void setAlpha(float a) { alpha = clampAlpha(a); }
  void setInteractable(bool on) { interactable = on; }
  void setBlocksRaycasts(bool on) { blocksRaycasts = on; }

 private:
  static float clampAlpha(float a);
};

// What the enabled groups on an object and its ancestors say about it.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupStateOf(const SceneObject& obj);

}  // namespace kelto
