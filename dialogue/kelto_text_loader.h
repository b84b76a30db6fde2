// Every display text comes from a text bank: one JSON file per language at
// "Text/Kelto <language>", mapping keys to lists of strings. "{key:runButton}"
// in an entry reads as the player's current key for that control.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace kelto {

class KeltoTextLoader : public Script {
 public:
  // The entries under `boxTarget` in the current language's bank; empty when
  // the key is absent or the bank is missing (an error is logged for the latter).
  // Control placeholders ("{key:actionButton}") are filled in.
  static std::vector<std::string> GetTextBank(const std::string& boxTarget);
  // The same, and whether an entry names a control's key ("{key:...}"), in
  // one lookup: such a text is filled in again when the keys change.
  static std::vector<std::string> GetTextBank(const std::string& boxTarget, bool& namesKeys);
  // The language in force: the live game manager's, else "English".
  static std::string currentLanguage();
};

}  // namespace kelto
