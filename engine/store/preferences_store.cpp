#include "engine/store/preferences_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Open failures that mean the file itself is bad, as opposed to one we could
// not reach (permissions, locks, a full disk), which must never be moved aside.
bool isDamage(int rc) {
  int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

PreferencesStore::Trouble troubleOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return PreferencesStore::Trouble::Locked;
    case SQLITE_FULL: return PreferencesStore::Trouble::DiskFull;
    case SQLITE_READONLY: return PreferencesStore::Trouble::ReadOnly;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: return PreferencesStore::Trouble::FolderUnusable;
    default: return PreferencesStore::Trouble::WriteFailed;
  }
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// The values a file holds, read without writing anything (not even the
// journal's index): a store that cannot be kept still shows the player's
// progress and settings. Empty when the file is missing or does not read.
std::vector<std::pair<std::string, std::string>> readStoredValues(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::error_code ec;
  if (file.empty() || !fs::is_regular_file(file, ec)) return rows;
  std::string escaped;
  for (char c : file) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      auto u = static_cast<unsigned char>(c);
      escaped += {'%', hex[u >> 4], hex[u & 15]};
    } else {
      escaped += c;
    }
  }
  // Read-only first, which sees a journal's last writes; a folder that cannot
  // even hold the journal's index is read as the file alone.
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    std::string uri = "file:" + escaped + query;
    bool done = false;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        auto text = [st](int i) {
          const auto* t = static_cast<const char*>(sqlite3_column_blob(st, i));
          return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
        };
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows.emplace_back(text(0), text(1));
        done = rc == SQLITE_DONE;
      }
      sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (done) return rows;
    rows.clear();
  }
  return rows;
}

}  // namespace

struct PreferencesStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  std::string lastError;
  int lastCode = SQLITE_OK;
  int busyTimeoutMs = kBusyTimeoutMs;
  // The folder's lock, held from open to the end (-1 when not held).
  int lockFd = -1;

  ~Impl() {
    close();
    if (lockFd >= 0) ::close(lockFd);  // lets the folder go
  }

  void close() {
    for (sqlite3_stmt** s : {&get, &set, &del}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  // Returns SQLITE_OK, or the code that made the open fail (lastError says why).
  int fail(int rc) {
    lastCode = rc;
    lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    close();
    return rc;
  }

  int exec(const char* sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && msg) lastError = msg;
    sqlite3_free(msg);
    return rc;
  }

  int open(const std::string& file) {
    lastError.clear();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.empty() ? ":memory:" : file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Until the file has passed its checks, closing must not fold a journal
    // into it or delete the journal: a damaged database is moved aside as it is.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another copy of the game holding the file briefly is not damage.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (!file.empty()) {
      // WAL with FULL syncs each commit's journal before the set returns, so a
      // value survives a crash or power loss from then on.
      if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
      if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
      if ((rc = quickCheck()) != SQLITE_OK) return fail(rc);
    }
    if ((rc = exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")) !=
        SQLITE_OK) {
      return fail(rc);
    }
    // A table of another shape under our name fails here and counts as damage.
    if ((rc = prepare("SELECT value FROM prefs WHERE key = ?1", &get)) != SQLITE_OK) return fail(rc);
    if ((rc = prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                      "excluded.value",
                      &set)) != SQLITE_OK) {
      return fail(rc);
    }
    if ((rc = prepare("DELETE FROM prefs WHERE key = ?1", &del)) != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return SQLITE_OK;
  }

  int prepare(const char* sql, sqlite3_stmt** out) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    if (rc == SQLITE_ERROR) return SQLITE_CORRUPT;  // schema not ours
    return rc;
  }

  int quickCheck() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::string verdict;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      if (!verdict.empty()) verdict += "; ";
      verdict += t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    if (verdict != "ok") {
      lastError = "quick_check: " + verdict;
      return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
  }

  // Binds text by length: keys and values may hold any bytes.
  static void bind(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }

  // Runs a write statement; returns the result code.
  int run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) lastError = sqlite3_errmsg(db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
};

PreferencesStore::PreferencesStore(const std::string& folder, Log& log, int busyTimeoutMs)
    : impl_(std::make_unique<Impl>()), log_(log) {
  impl_->busyTimeoutMs = busyTimeoutMs;
  if (folder.empty()) {
    if (impl_->open({}) != SQLITE_OK) log_.errorf("PreferencesStore: cannot start: {}", impl_->lastError);
    return;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  path_ = (fs::path(folder) / kFileName).string();
  if (ec) {
    // A file where the folder should be, a folder that cannot be made.
    impl_->lastError = ec.message();
    impl_->lastCode = SQLITE_CANTOPEN;
    fallBackToMemory();
    return;
  }
  if (!takeFolder(folder)) return;
  int rc = impl_->open(path_);
  if (rc != SQLITE_OK && isDamage(rc)) rc = moveAsideAndReopen(impl_->lastError);
  if (rc != SQLITE_OK) {
    fallBackToMemory();
    return;
  }
  // Another copy of the game in the middle of a long write: found out now, so
  // a title can say so before the player's first save is refused. Taking the
  // write lock and letting it go writes nothing.
  if ((rc = impl_->exec("BEGIN IMMEDIATE")) != SQLITE_OK) {
    lockedAtOpen_ = true;
    lastWriteTrouble_ = troubleOf(rc);
    troubleDetail_ = path_ + ": " + impl_->lastError;
    log_.warningf("PreferencesStore: {} is held by another program ({}); saving may fail", path_, impl_->lastError);
  } else {
    impl_->exec("ROLLBACK");
  }
}

std::string PreferencesStore::asideKey(const std::string& key) const {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string base = key + ".damaged-" + std::to_string(stamp);
  std::string aside = base;
  // Two damaged values in one second must not overwrite each other.
  for (int n = 2; hasKey(aside); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

int PreferencesStore::moveAsideAndReopen(const std::string& why) {
  impl_->close();
  std::error_code ec;
  std::string aside = path_ + ".damaged-" + timestamp();
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + timestamp() + "-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  if (ec) {
    // Never write over a file we could not keep.
    log_.errorf("PreferencesStore: {} is damaged ({}) and cannot be moved aside: {}", path_, why, ec.message());
    return SQLITE_CANTOPEN;
  }
  // The journal files belong to the damaged database: a fresh one must not replay them.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
  }
  movedAside_ = aside;
  log_.errorf("PreferencesStore: {} is damaged ({}); moved it to {} and started a fresh store", path_, why, aside);
  return impl_->open(path_);
}

bool PreferencesStore::takeFolder(const std::string& folder) {
  std::string lock = (fs::path(folder) / kLockFileName).string();
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  int openError = errno;
  // A lock file already in a folder that cannot be written still locks: the
  // database then fails to open for writing and the folder's trouble is that.
  if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    impl_->lastError = lock + ": " + std::strerror(openError);
    impl_->lastCode = SQLITE_CANTOPEN;
    fallBackToMemory();
    return false;
  }
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) {
    impl_->lockFd = fd;
    return true;
  }
  int lockError = errno;
  ::close(fd);
  if (lockError != EWOULDBLOCK) {
    // A file system that keeps no locks: SQLite's own locking still keeps the
    // file whole, as it did before the folder had a lock.
    log_.warningf("PreferencesStore: cannot lock {} ({}); another copy of the game would not be kept out", lock,
                  std::strerror(lockError));
    return true;
  }
  log_.warningf("PreferencesStore: another copy of the game is using {}; reading what it holds, and keeping "
                "every change in memory until this copy quits",
                folder);
  notKept_ = true;
  lastWriteTrouble_ = Trouble::InUse;
  troubleDetail_ = lock + ": held by another copy of the game";
  keepInMemory();
  return false;
}

void PreferencesStore::fallBackToMemory() {
  log_.errorf("PreferencesStore: cannot open {} ({}); keeping preferences in memory for this run", path_,
              impl_->lastError);
  notKept_ = true;
  lastWriteTrouble_ = troubleOf(impl_->lastCode);
  troubleDetail_ = path_ + ": " + impl_->lastError;
  keepInMemory();
}

void PreferencesStore::keepInMemory() {
  impl_->close();
  // What the file already holds still counts for this run: a read-only
  // folder must not make the player's progress look lost.
  std::vector<std::pair<std::string, std::string>> stored = readStoredValues(path_);
  std::string file = std::exchange(path_, {});
  if (impl_->open({}) != SQLITE_OK) {
    log_.errorf("PreferencesStore: cannot start: {}", impl_->lastError);
    return;
  }
  for (const auto& [key, value] : stored) {
    Impl::bind(impl_->set, 1, key);
    Impl::bind(impl_->set, 2, value);
    impl_->run(impl_->set);
  }
  if (!stored.empty())
    log_.infof("PreferencesStore: read {} stored values from {}; changes last until the game quits", stored.size(),
               file);
}

bool PreferencesStore::write(const std::string& key, const std::string* value) {
  const char* what = value ? "store" : "delete";
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3_stmt* st = value ? impl_->set : impl_->del;
    if (!st) return false;
    Impl::bind(st, 1, key);
    if (value) Impl::bind(st, 2, *value);
    int rc = impl_->run(st);
    if (rc == SQLITE_OK) {
      unsaved_.erase(key);
      lockedAtOpen_ = false;
      return true;
    }
    log_.errorf("PreferencesStore: cannot {} \"{}\": {}", what, key, impl_->lastError);
    unsaved_.insert(key);
    lastWriteTrouble_ = troubleOf(rc);
    troubleDetail_ = "\"" + key + "\": " + impl_->lastError;
    // Damage found after a clean open (a disk fault, another program): keep
    // the old file, start afresh and try once more.
    if (attempt > 0 || !isDamage(rc) || path_.empty()) return false;
    if (moveAsideAndReopen(impl_->lastError) != SQLITE_OK) {
      fallBackToMemory();
    }
  }
  return false;
}

PreferencesStore::~PreferencesStore() = default;

PreferencesStore::Trouble PreferencesStore::trouble() const {
  if (notKept_) {
    bool told = lastWriteTrouble_ == Trouble::Locked || lastWriteTrouble_ == Trouble::InUse;
    return told ? lastWriteTrouble_ : Trouble::FolderUnusable;
  }
  return unsaved_.empty() && !lockedAtOpen_ ? Trouble::None : lastWriteTrouble_;
}

void PreferencesStore::setBusyTimeout(int ms) {
  impl_->busyTimeoutMs = ms;
  if (impl_->db) sqlite3_busy_timeout(impl_->db, ms);
}

void PreferencesStore::markNotKept(const std::string& why) {
  notKept_ = true;
  lastWriteTrouble_ = Trouble::FolderUnusable;
  troubleDetail_ = why;
}

bool PreferencesStore::hasKey(const std::string& key) const { return getString(key).has_value(); }

std::optional<std::string> PreferencesStore::getString(const std::string& key) const {
  if (!impl_->get) return std::nullopt;
  sqlite3_stmt* st = impl_->get;
  Impl::bind(st, 1, key);
  std::optional<std::string> out;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const char* t = static_cast<const char*>(sqlite3_column_blob(st, 0));
    int n = sqlite3_column_bytes(st, 0);
    out = t ? std::string(t, static_cast<size_t>(n)) : std::string();
  } else if (rc != SQLITE_DONE) {
    log_.errorf("PreferencesStore: cannot read \"{}\": {}", key, sqlite3_errmsg(impl_->db));
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return out;
}

std::string PreferencesStore::getStringOr(const std::string& key, const std::string& fallback) const {
  auto v = getString(key);
  return v ? *v : fallback;
}

bool PreferencesStore::setString(const std::string& key, const std::string& value) {
  return write(key, &value);
}

bool PreferencesStore::deleteKey(const std::string& key) { return write(key, nullptr); }

void PreferencesStore::flush() {
  if (!impl_->db || path_.empty()) return;
  int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    log_.errorf("PreferencesStore: cannot flush {}: {}", path_, sqlite3_errmsg(impl_->db));
  }
}

}  // namespace kelto
