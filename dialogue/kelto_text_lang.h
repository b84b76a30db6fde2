// Localises the UI text on its own object: the text's content is a bank key,
// replaced by the entry at boxOverride.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // A text that names keys names them again once the player changes them.
  void onUpdate() override;
  void SetOverride(int32_t index);
  void localise();

 private:
  void show(const std::vector<std::string>& entries);
  bool namesKeys_ = false;
  uint32_t keysSeen_ = 0;
};

}  // namespace kelto
