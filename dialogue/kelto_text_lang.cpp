#include "dialogue/kelto_text_lang.h"

#include "actors/kelto_game_pad_inputs.h"
#include "dialogue/kelto_text_loader.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"

namespace kelto {

void KeltoTextLang::SetOverride(int32_t index) {
  boxOverride = index;
  localise();
}

void KeltoTextLang::localise() {
  UIText* t = object().get<UIText>();
  text = t;
  if (!t) return;
  originalText = t->text;
  show(KeltoTextLoader::GetTextBank(originalText, namesKeys_));
  keysSeen_ = KeltoGamePadInputs::keysChanged;
}

void KeltoTextLang::show(const std::vector<std::string>& entries) {
  UIText* t = text.get();
  if (t && boxOverride >= 0 && static_cast<size_t>(boxOverride) < entries.size())
    t->text = entries[static_cast<size_t>(boxOverride)];
}

void KeltoTextLang::onUpdate() {
  if (!namesKeys_ || keysSeen_ == KeltoGamePadInputs::keysChanged) return;
  keysSeen_ = KeltoGamePadInputs::keysChanged;
  // From the key it was localised from (the text now shows the entry).
  show(KeltoTextLoader::GetTextBank(originalText));
}

KELTO_COMPONENT(KeltoTextLang, Script) {
  t.field("boxOverride", &KeltoTextLang::boxOverride, "the entry of the key shown (0 the first)");
  t.field("text", &KeltoTextLang::text, "the UI text localised (its own object's); set as it starts");
  t.field("textMesh", &KeltoTextLang::textMesh, "kept from older scenes; only UI texts are localised");
  t.field("originalText", &KeltoTextLang::originalText, "the key the text held before it was localised; set as it starts");
  t.op("SetOverride", &KeltoTextLang::SetOverride);
}

}  // namespace kelto
