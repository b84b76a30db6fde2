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
  // Opens (or creates) "prefs.sqlite3" in `folder`; an empty folder keeps
  // everything in memory (tests).
  PreferencesStore(const std::string& folder, Log& log);
  ~PreferencesStore() override;

  bool hasKey(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;
  // Returns an empty string when the key is missing.
  std::string getStringOr(const std::string& key, const std::string& fallback = {}) const;
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  // Writes are durable when they return; this checkpoints the journal.
  void flush();
  const std::string& databasePath() const { return path_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  Log& log_;
};

}  // namespace kelto
