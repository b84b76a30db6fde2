/*
 * Applies the override text stored under a key to an action set and, if any of it was refused,
 * sets the original aside and rewrites the key from the set.
 */
#include "engine/input/stored_overrides.h"

#include "engine/core/log.h"
#include "engine/input/input_action.h"
#include "engine/store/preferences_store.h"

namespace kelto {

StoredOverrides loadStoredOverrides(InputActionSet& set, PreferencesStore& store, const std::string& key, Log& log) {
  std::string stored = store.getStringOr(key);
  if (stored.empty()) return StoredOverrides::None;
  OverridesReport report = set.applyOverridesJson(stored);
  if (report.clean()) return StoredOverrides::Loaded;

  // Must come before the key is rewritten below, or the original text would be lost.
  std::string aside = store.asideKey(key);
  store.setString(aside, stored);
  // Readable but not clean means skipped has an entry, so front() exists.
  std::string why = report.readable ? report.skipped.front() : report.unreadable;
  if (report.skipped.size() > 1) why += fmt::format(" (and {} more)", report.skipped.size() - 1);
  log.errorf("Stored input overrides under '{}' could not all be read ({}); kept them as '{}' and kept the default "
             "bindings for what did not read",
             key, why, aside);
  store.setString(key, set.saveOverridesJson());
  return StoredOverrides::Damaged;
}

}  // namespace kelto
