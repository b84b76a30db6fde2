/*
 * Registers the three nested localisation records and an empty script with the reflection layer;
 * the quoted names are plain strings, so renaming a C++ member leaves its registered name
 * unchanged, and ChineseEnumTool has no fields to list.
 */
#include "publisher/publisher_records.h"

#include "engine/reflect/register.h"

namespace kelto {

KELTO_RECORD(LocalizationDataModel) {
  t.field("TextName", &LocalizationDataModel::TextName, "the text's name in the kit");
  t.field("TextLanguage", &LocalizationDataModel::TextLanguage, "the text in each of the kit's languages, in order");
}

KELTO_RECORD(LocalizationScenceDataModel) {
  t.field("ScenceName", &LocalizationScenceDataModel::ScenceName, "the scene whose texts these are");
  t.field("Data", &LocalizationScenceDataModel::Data, "the scene's texts");
}

KELTO_RECORD(JsonLocalizationModel) {
  t.field("AllData", &JsonLocalizationModel::AllData, "every scene's texts");
}

KELTO_COMPONENT(ChineseEnumTool, Script) {}

}  // namespace kelto
