#include "engine/input/stored_overrides.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/input/input_action.h"
#include "engine/store/preferences_store.h"

namespace kelto {
namespace {

std::string asideKey(PreferencesStore& store, const std::string& key) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string base = key + ".damaged-" + std::to_string(stamp);
  std::string aside = base;
  // Two damaged values in one second must not overwrite each other.
  for (int n = 2; store.hasKey(aside); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

}  // namespace

StoredOverrides loadStoredOverrides(InputActionSet& set, PreferencesStore& store, const std::string& key, Log& log) {
  std::string stored = store.getStringOr(key);
  if (stored.empty()) return StoredOverrides::None;
  OverridesReport report = set.applyOverridesJson(stored);
  if (report.clean()) return StoredOverrides::Loaded;

  std::string aside = asideKey(store, key);
  store.setString(aside, stored);
  std::string why = report.readable ? report.skipped.front() : report.unreadable;
  if (report.skipped.size() > 1) why += fmt::format(" (and {} more)", report.skipped.size() - 1);
  log.errorf("Stored input overrides under '{}' could not all be read ({}); kept them as '{}' and kept the default "
             "bindings for what did not read",
             key, why, aside);
  store.setString(key, set.saveOverridesJson());
  return StoredOverrides::Damaged;
}

}  // namespace kelto
