// The device's persistent key-value store of strings, on SQLite. A value set
// survives a crash or power loss once the set returns; a damaged database is
// moved aside with an error in the log and a fresh store is started.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/world.h"

namespace kelto {

class PreferencesStore : public Service {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  // How long a write waits for a lock another program (a second copy of the
  // game) holds on the file before it gives up.
  static constexpr int kBusyTimeoutMs = 2000;

  // Why what is set here may not be kept on the device: the folder could not
  // be used (everything lives in memory for this run), another program holds
  // the file, the disk is full, the file is read-only, or a write failed for
  // another reason. None while every value set is stored (a store kept in
  // memory on purpose, as in tests, has none).
  enum class Trouble : int32_t { None, FolderUnusable, Locked, DiskFull, ReadOnly, WriteFailed };

  // Opens (or creates) "prefs.sqlite3" in `folder`; an empty folder keeps
  // everything in memory (tests). A folder that cannot be used also falls back
  // to memory, with an error in the log.
  // `busyTimeoutMs`: how long writes wait for another program's lock.
  PreferencesStore(const std::string& folder, Log& log, int busyTimeoutMs = kBusyTimeoutMs);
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

  // The trouble in the way of keeping values now (see Trouble), and the
  // technical words for it (for the log). A write that failed stays trouble
  // until the same key is written again successfully.
  Trouble trouble() const;
  const std::string& troubleDetail() const { return troubleDetail_; }
  // For a run that has no folder to keep the store in at all.
  void markNotKept(const std::string& why);
  // How long writes wait for another program's lock (kBusyTimeoutMs unless set).
  void setBusyTimeout(int ms);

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
  bool notKept_ = false;             // in memory because the folder failed
  bool lockedAtOpen_ = false;        // another program held the write lock at open
  Trouble lastWriteTrouble_ = Trouble::None;
  std::set<std::string> unsaved_;    // keys whose last write failed
  std::string troubleDetail_;
};

}  // namespace kelto
