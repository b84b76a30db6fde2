// The device's persistent key-value store of strings, on SQLite. A value set
// survives a crash or power loss once the set returns; a damaged database is
// moved aside with an error in the log and a fresh store is started.
//
// One copy of the game at a time keeps a folder: the store holds an exclusive
// lock on "prefs.sqlite3.lock" beside the database for as long as it lives
// (the system lets it go when the process ends, a crash included). A second
// copy on the same folder reads what is stored, so its player sees their
// progress and settings, but keeps every change in memory: both copies load
// the save document at start and write it whole, so two writers would each
// overwrite the other's progress.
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
  // Held by the copy of the game that keeps the folder.
  static constexpr const char* kLockFileName = "prefs.sqlite3.lock";
  // How long a write waits for a lock another program (a second copy of the
  // game) holds on the file before it gives up.
  static constexpr int kBusyTimeoutMs = 2000;

  // Why what is set here may not be kept on the device: the folder could not
  // be used (everything lives in memory for this run), another program holds
  // the file, the disk is full, the file is read-only, a write failed for
  // another reason, or another copy of the game keeps the folder (what it
  // holds is read, changes live in memory for this run). None while every
  // value set is stored (a store kept in memory on purpose, as in tests, has
  // none).
  enum class Trouble : int32_t { None, FolderUnusable, Locked, DiskFull, ReadOnly, WriteFailed, InUse };

  // Opens (or creates) "prefs.sqlite3" in `folder`; an empty folder keeps
  // everything in memory (tests). A folder that cannot be used also falls back
  // to memory, with an error in the log, and so does one that another copy of
  // the game keeps (with a warning; Trouble::InUse).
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
  // A key no value has yet, "<key>.damaged-<seconds since 1970>" (with "-2",
  // "-3" ... when that is taken), to keep a damaged value under before the
  // key itself is written again.
  std::string asideKey(const std::string& key) const;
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
  // Reads what the file holds into a store in memory, which takes every
  // change from then on.
  void keepInMemory();
  // Takes the folder's lock; false (trouble set) when this store must not write.
  bool takeFolder(const std::string& folder);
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
