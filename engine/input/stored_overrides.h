// Binding overrides kept in the preferences store: one key holds the JSON text
// in which an action set saves its overrides. A stored value that cannot be
// read whole never costs the player the defaults: whatever reads is applied,
// the rest keeps its default binding, one error is logged, and the damaged
// text is kept under its own key ("<key>.damaged-<seconds>") before the key
// is written again with what was understood.
#pragma once

#include <string>

namespace kelto {

class InputActionSet;
class Log;
class PreferencesStore;

enum class StoredOverrides {
  None,     // no value, or the empty string: the set is left as it is
  Loaded,   // read whole; the set's overrides are the stored ones
  Damaged,  // partly or not at all readable; see above
};

StoredOverrides loadStoredOverrides(InputActionSet& set, PreferencesStore& store, const std::string& key, Log& log);

}  // namespace kelto
