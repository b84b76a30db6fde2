// The device's persistent key-value store of strings, on SQLite. A value set
// survives a crash or power loss once the set returns; a damaged database is
// moved aside with an error in the log and a fresh store is started.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"

namespace kelto {

class PreferencesStore : public Service {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  // Opens (or creates) "prefs.sqlite3" in `folder`; an empty folder keeps
  // everything in memory (tests). A folder that cannot be used also falls back
  // to memory, with an error in the log.
  PreferencesStore(const std::string& folder, Log& log);
  ~PreferencesStore() override;
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  bool hasKey(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;
  // Returns `fallback` (empty by default) when the key is missing.
  std::string getStringOr(const std::string& key, const std::string& fallback = {}) const;
  // Durable once it returns true; false (with an error logged) when the value
  // could not be stored.
  bool setString(const std::string& key, const std::string& value);
  bool deleteKey(const std::string& key);
  // Writes are durable when they return; this checkpoints the journal into
  // the database file.
  void flush();
  // The database file; empty when the store lives in memory.
  const std::string& databasePath() const { return path_; }
  bool inMemory() const { return path_.empty(); }
  // Where a damaged database was moved at open, or empty.
  const std::string& movedAsidePath() const { return movedAside_; }

 private:
  struct Impl;
  int moveAsideAndReopen(const std::string& why);
  void fallBackToMemory();
  // Sets the key, or deletes it when `value` is null.
  bool write(const std::string& key, const std::string* value);

  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::string movedAside_;
  Log& log_;
};

}  // namespace kelto
