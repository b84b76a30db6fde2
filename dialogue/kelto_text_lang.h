// Localises the UI text on its own object: the text's content is a bank key,
// replaced by the entry at boxOverride.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_text.h"

namespace kelto {

class KeltoTextLang : public Script {
 public:
  int32_t boxOverride = 0;
  Handle<UIText> text;
  // A 3D text reference kept for the scene data; only UI texts are localised.
  Handle<SceneObject> textMesh;
  std::string originalText;

  void onStart() override { localise(); }
  void SetOverride(int32_t index);
  void localise();
};

}  // namespace kelto
