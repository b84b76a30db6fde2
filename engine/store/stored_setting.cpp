/*
 * Keeps whole numbers as decimal text in the preferences store and hands back the caller's
 * fallback when the text does not parse or is out of range.
 */
#include "engine/store/stored_setting.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/store/preferences_store.h"

namespace kelto {

int32_t readStoredInt(const PreferencesStore& store, const std::string& key, int32_t fallback, Log& log,
                      const char* what, StoredIntRange range) {
  auto s = store.getString(key);
  if (!s) return fallback;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
  // The parse must consume the whole text, so "12px" and "3.5" are refused although from_chars
  // reads a number at their start.
  if (ec != std::errc() || p != s->data() + s->size() || v < range.min || v > range.max) {
    log.warningf("{} {} has the unreadable value '{}'; using {}", what, key, *s, fallback);
    return fallback;
  }
  return v;
}

void writeStoredInt(PreferencesStore& store, const std::string& key, int32_t value) {
  store.setString(key, std::to_string(value));
}

}  // namespace kelto
