// Whole-number settings kept as decimal text in the preferences store (the
// player's volumes, display and play options). A value that does not read
// back is reported and replaced by the default, so a damaged entry never
// stops the game.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace kelto {

class Log;
class PreferencesStore;

struct StoredIntRange {
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();
};

// The number stored under `key`, or `fallback` when there is none. A value
// that is not a whole number within `range` gives `fallback` too, with the
// warning "<what> <key> has the unreadable value '<value>'; using <fallback>".
int32_t readStoredInt(const PreferencesStore& store, const std::string& key, int32_t fallback, Log& log,
                      const char* what = "setting", StoredIntRange range = {});
void writeStoredInt(PreferencesStore& store, const std::string& key, int32_t value);

}  // namespace kelto
