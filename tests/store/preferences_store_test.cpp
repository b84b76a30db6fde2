#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/preferences_store.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelto_prefs_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dbFile() const { return dir / PreferencesStore::kFileName; }
  std::vector<fs::path> damagedFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
    }
    return out;
  }
  static std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Another copy of the game: a child process with a store of its own on the
  // folder runs `body` with the write end of a pipe, then waits to be killed.
  // Gives the child's pid (below 0 when it could not start) and the read end.
  struct Child {
    pid_t pid;
    int readFd;
  };
  Child storeInAChild(const std::function<void(PreferencesStore&, int writeFd)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, -1};
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      Log log;
      log.setStderr(false);
      PreferencesStore s(dir.string(), log);
      body(s, fds[1]);
      for (;;) ::pause();
    }
    ::close(fds[1]);
    if (pid < 0) ::close(fds[0]);
    return {pid, fds[0]};
  }

  test::TestWorld tw;
  fs::path dir;
};

void exerciseBasics(PreferencesStore& s) {
  EXPECT_FALSE(s.hasKey("GameData"));
  EXPECT_EQ(s.getString("GameData"), std::nullopt);
  EXPECT_EQ(s.getStringOr("GameData"), "");
  EXPECT_EQ(s.getStringOr("GameData", "dflt"), "dflt");
  EXPECT_TRUE(s.setString("GameData", "{\"totalShards\":3}"));
  EXPECT_TRUE(s.hasKey("GameData"));
  EXPECT_EQ(s.getString("GameData"), "{\"totalShards\":3}");
  EXPECT_TRUE(s.setString("GameData", ""));  // an empty value is still a value
  EXPECT_TRUE(s.hasKey("GameData"));
  EXPECT_EQ(s.getStringOr("GameData", "dflt"), "");
  // Any bytes: quotes, SQL, NUL, UTF-8.
  const std::string odd = std::string("a'b\"; DROP TABLE prefs;--\0z\xC3\xA9", 29);
  EXPECT_TRUE(s.setString(odd, odd));
  EXPECT_EQ(s.getString(odd), odd);
  EXPECT_TRUE(s.deleteKey("GameData"));
  EXPECT_TRUE(s.deleteKey("never-there"));
  EXPECT_FALSE(s.hasKey("GameData"));
  EXPECT_TRUE(s.hasKey(odd));
}

TEST_F(PrefsTest, InMemoryBasics) {
  PreferencesStore s("", tw->log());
  EXPECT_TRUE(s.inMemory());
  EXPECT_EQ(s.databasePath(), "");
  exerciseBasics(s);
  s.flush();
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
}

TEST_F(PrefsTest, FileBasicsAndReopen) {
  {
    PreferencesStore s(dir.string(), tw->log());
    EXPECT_EQ(s.databasePath(), dbFile().string());
    exerciseBasics(s);
    EXPECT_TRUE(s.setString("lang", "English"));
  }
  PreferencesStore again(dir.string(), tw->log());
  EXPECT_EQ(again.getString("lang"), "English");
  EXPECT_FALSE(again.hasKey("GameData"));
  again.flush();
  EXPECT_EQ(fs::file_size(dir / "prefs.sqlite3-wal"), 0u);  // checkpointed into the database
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
}

TEST_F(PrefsTest, CreatesMissingFolder) {
  fs::path nested = dir / "a" / "b";
  {
    PreferencesStore s(nested.string(), tw->log());
    EXPECT_TRUE(s.setString("k", "v"));
  }
  EXPECT_TRUE(fs::exists(nested / PreferencesStore::kFileName));
  EXPECT_EQ(PreferencesStore(nested.string(), tw->log()).getString("k"), "v");
}

TEST_F(PrefsTest, UnusableFolderFallsBackToMemory) {
  fs::path blocker = dir / "file";
  std::ofstream(blocker) << "x";  // a file where the folder should be
  PreferencesStore s(blocker.string(), tw->log());
  EXPECT_TRUE(s.inMemory());
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u);
  EXPECT_TRUE(s.setString("k", "v"));
  EXPECT_EQ(s.getString("k"), "v");
  EXPECT_EQ(fileText(blocker), "x");  // never touched
}

TEST_F(PrefsTest, TroubleSaysWhyValuesAreNotKept) {
  using T = PreferencesStore::Trouble;
  fs::path blocker = dir / "file";
  std::ofstream(blocker) << "x";
  struct Case {
    const char* what;
    std::string folder;
    T trouble;
  } cases[] = {
      {"a usable folder", dir.string(), T::None},
      {"in memory on purpose", "", T::None},
      {"a file where the folder should be", blocker.string(), T::FolderUnusable},
      {"a folder that cannot be made", "/proc/kelto-cannot-write", T::FolderUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreferencesStore store(c.folder, tw->log());
    EXPECT_EQ(store.trouble(), c.trouble);
    EXPECT_TRUE(store.setString("GameData", "{}")) << "the run goes on in memory";
    EXPECT_EQ(store.trouble(), c.trouble) << "a write to memory keeps nothing on the device";
    EXPECT_EQ(store.troubleDetail().empty(), c.trouble == T::None) << store.troubleDetail();
  }
  PreferencesStore memory("", tw->log());
  memory.markNotKept("no preferences folder on this system");
  EXPECT_EQ(memory.trouble(), T::FolderUnusable);

  // A read-only folder (the superuser writes anywhere, so only others see it).
  if (::geteuid() != 0) {
    fs::path ro = dir / "readonly";
    fs::create_directories(ro);
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    PreferencesStore store(ro.string(), tw->log());
    EXPECT_EQ(store.trouble(), T::FolderUnusable) << store.troubleDetail();
    fs::permissions(ro, fs::perms::owner_all);
  }
}

TEST_F(PrefsTest, AStoreThatCannotBeKeptStillReadsWhatTheFileHolds) {
  using T = PreferencesStore::Trouble;
  {
    PreferencesStore first(dir.string(), tw->log());
    ASSERT_TRUE(first.setString("GameData", "{\"clearedLevels\":[1]}"));
    ASSERT_TRUE(first.setString("kelto.audio.musicVolume", "40"));
  }
  // A folder the store cannot write into: for the superuser, who writes
  // anywhere, the journal's file is made impossible to open instead.
  fs::path wal = dbFile().string() + "-wal";
  bool asOther = ::geteuid() != 0;
  if (asOther) fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  else fs::create_directories(wal);
  {
    PreferencesStore store(dir.string(), tw->log());
    EXPECT_TRUE(store.inMemory());
    EXPECT_EQ(store.trouble(), T::FolderUnusable) << store.troubleDetail();
    EXPECT_EQ(store.getString("GameData"), "{\"clearedLevels\":[1]}") << "progress on the device still shows";
    EXPECT_EQ(store.getString("kelto.audio.musicVolume"), "40");
    EXPECT_TRUE(store.setString("kelto.audio.musicVolume", "70"));
    EXPECT_EQ(store.getString("kelto.audio.musicVolume"), "70") << "changes last for the run";
  }
  if (asOther) fs::permissions(dir, fs::perms::owner_all);
  else fs::remove(wal);
  PreferencesStore after(dir.string(), tw->log());
  EXPECT_EQ(after.getString("kelto.audio.musicVolume"), "40") << "the file was never written";
  EXPECT_EQ(after.getString("GameData"), "{\"clearedLevels\":[1]}");
}

TEST_F(PrefsTest, AnotherProgramHoldingTheFileIsWaitedForThenReported) {
  using T = PreferencesStore::Trouble;
  auto store = std::make_unique<PreferencesStore>(dir.string(), tw->log());
  ASSERT_TRUE(store->setString("GameData", "{\"totalShards\":1}"));
  // Another program in the middle of a write.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('x', 'y') ON CONFLICT(key) DO NOTHING;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  // A lock let go within the wait: the write goes through.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  EXPECT_TRUE(store->setString("GameData", "{\"totalShards\":2}"));
  release.join();
  EXPECT_EQ(store->trouble(), T::None);

  // A lock held past the wait: the write fails, says so, and the notice's
  // state stays until the same key is stored.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM prefs WHERE key = 'x';", nullptr, nullptr, nullptr),
            SQLITE_OK);
  store->setBusyTimeout(100);
  EXPECT_FALSE(store->setString("GameData", "{\"totalShards\":3}"));
  EXPECT_EQ(store->trouble(), T::Locked);
  EXPECT_NE(store->troubleDetail().find("locked"), std::string::npos) << store->troubleDetail();
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(store->setString("other", "1"));
  EXPECT_EQ(store->trouble(), T::Locked) << "GameData is still not stored";
  EXPECT_TRUE(store->setString("GameData", "{\"totalShards\":3}"));
  EXPECT_EQ(store->trouble(), T::None);

  // A copy that starts while the other program writes says so before its
  // first save, and forgets it once a save goes through (the copy that kept
  // the folder has quit).
  store.reset();
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM prefs WHERE key = 'x';", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    PreferencesStore second(dir.string(), tw->log(), 100);
    EXPECT_FALSE(second.inMemory()) << "it reads what is there";
    EXPECT_EQ(second.getString("GameData"), "{\"totalShards\":3}");
    EXPECT_EQ(second.trouble(), T::Locked);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(second.setString("GameData", "{\"totalShards\":3}"));
    EXPECT_EQ(second.trouble(), T::None);
  }
  sqlite3_close(other);
  EXPECT_EQ(PreferencesStore(dir.string(), tw->log()).getString("GameData"), "{\"totalShards\":3}");
}

// A child process sets keys and reports each one after setString returns;
// the parent kills it without warning and every reported key must be there.
TEST_F(PrefsTest, ValuesSurviveSigkillOnceSetReturns) {
  constexpr int kKeys = 400;
  constexpr int kKillAfter = 60;
  // Should the parent be slow, the child stays alive until killed.
  auto [child, reports] = storeInAChild([&](PreferencesStore& s, int out) {
    for (int i = 0; i < kKeys; ++i) {
      if (!s.setString("key" + std::to_string(i), "value-" + std::to_string(i) + std::string(100, 'x'))) _exit(2);
      if (::write(out, &i, sizeof i) != sizeof i) _exit(3);
    }
  });
  ASSERT_GE(child, 0);
  int last = -1, got = 0, i = 0;
  while (::read(reports, &i, sizeof i) == sizeof i) {
    EXPECT_EQ(i, last + 1);
    last = i;
    if (++got == kKillAfter) ::kill(child, SIGKILL);
  }
  ::close(reports);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own: " << status;
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  ASSERT_GE(last, kKillAfter - 1);

  PreferencesStore s(dir.string(), tw->log());
  for (int k = 0; k <= last; ++k) {
    EXPECT_EQ(s.getStringOr("key" + std::to_string(k)), "value-" + std::to_string(k) + std::string(100, 'x')) << k;
  }
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
  EXPECT_EQ(s.movedAsidePath(), "");
}

// Two copies of the game on one folder: each loads the save document at start
// and writes it whole, so a second writer would put back what it loaded over
// the first copy's progress. The second reads, and keeps its changes in memory.
TEST_F(PrefsTest, OneCopyAtATimeKeepsTheFolderAndASecondNeverWritesOverIt) {
  using T = PreferencesStore::Trouble;
  auto first = std::make_unique<PreferencesStore>(dir.string(), tw->log());
  ASSERT_TRUE(first->setString("GameData", "{\"totalShards\":5}"));
  ASSERT_TRUE(first->setString("kelto.audio.musicVolume", "40"));
  {
    PreferencesStore second(dir.string(), tw->log());
    EXPECT_EQ(second.trouble(), T::InUse) << second.troubleDetail();
    EXPECT_NE(second.troubleDetail().find("another copy"), std::string::npos) << second.troubleDetail();
    EXPECT_TRUE(second.inMemory());
    EXPECT_EQ(second.getString("GameData"), "{\"totalShards\":5}") << "its player sees the stored progress";
    EXPECT_EQ(second.getString("kelto.audio.musicVolume"), "40");

    // The first copy plays on and saves; then the second saves what it loaded.
    ASSERT_TRUE(first->setString("GameData", "{\"totalShards\":9}"));
    EXPECT_TRUE(second.setString("GameData", "{\"totalShards\":6}")) << "its run goes on";
    EXPECT_TRUE(second.setString("kelto.audio.musicVolume", "70"));
    EXPECT_EQ(second.getString("GameData"), "{\"totalShards\":6}");
    EXPECT_EQ(second.trouble(), T::InUse) << "a write to memory keeps nothing";
    second.flush();
    EXPECT_EQ(first->getString("GameData"), "{\"totalShards\":9}");
  }
  EXPECT_EQ(first->trouble(), T::None);
  EXPECT_TRUE(first->setString("kelto.audio.sfxVolume", "55")) << "the folder is still the first copy's";
  first.reset();

  // Once the first copy has quit, the folder is free for the next.
  PreferencesStore next(dir.string(), tw->log());
  EXPECT_EQ(next.trouble(), T::None) << next.troubleDetail();
  EXPECT_FALSE(next.inMemory());
  EXPECT_EQ(next.getString("GameData"), "{\"totalShards\":9}") << "the first copy's progress is intact";
  EXPECT_EQ(next.getString("kelto.audio.musicVolume"), "40");
  EXPECT_EQ(next.getString("kelto.audio.sfxVolume"), "55");
  EXPECT_TRUE(next.setString("GameData", "{\"totalShards\":10}"));
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u) << "a second copy is no error";
}

// Another process keeps the folder; once it is killed, with no chance to tidy
// up, the folder is free again: a crash never leaves it held.
TEST_F(PrefsTest, AKilledCopyLetsTheFolderGo) {
  using T = PreferencesStore::Trouble;
  auto [child, reports] = storeInAChild([](PreferencesStore& s, int out) {
    char ok = s.trouble() == T::None && s.setString("GameData", "{\"clearedLevels\":[1]}") ? 'y' : 'n';
    if (::write(out, &ok, 1) != 1) _exit(3);
  });
  ASSERT_GE(child, 0);
  char ok = 0;
  ASSERT_EQ(::read(reports, &ok, 1), 1);
  ::close(reports);
  EXPECT_EQ(ok, 'y') << "the first copy keeps the folder";
  {
    PreferencesStore second(dir.string(), tw->log());
    EXPECT_EQ(second.trouble(), T::InUse) << second.troubleDetail();
    EXPECT_EQ(second.getString("GameData"), "{\"clearedLevels\":[1]}");
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  PreferencesStore after(dir.string(), tw->log());
  EXPECT_EQ(after.trouble(), T::None) << after.troubleDetail();
  EXPECT_FALSE(after.inMemory());
  EXPECT_EQ(after.getString("GameData"), "{\"clearedLevels\":[1]}");
  EXPECT_TRUE(after.setString("GameData", "{\"clearedLevels\":[1,1]}"));
}

TEST_F(PrefsTest, GarbageFileIsMovedAsideAndAFreshStoreStarts) {
  const std::string garbage = "this is not a database, it is a shopping list\n" + std::string(5000, 'z');
  std::ofstream(dbFile(), std::ios::binary) << garbage;
  std::ofstream(dir / "prefs.sqlite3-wal", std::ios::binary) << "stray journal";
  {
    PreferencesStore s(dir.string(), tw->log());
    EXPECT_FALSE(s.inMemory());
    EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u);
    ASSERT_EQ(tw.log().lines().size(), 1u);
    EXPECT_NE(tw.log().lines()[0].text.find("damaged"), std::string::npos) << tw.log().lines()[0].text;
    ASSERT_NE(s.movedAsidePath(), "");
    EXPECT_EQ(fileText(s.movedAsidePath()), garbage);  // nothing is lost: the old bytes are kept
    EXPECT_EQ(fileText(s.movedAsidePath() + "-wal"), "stray journal");
    EXPECT_EQ(damagedFiles().size(), 3u);  // with the -shm the failed open made
    EXPECT_FALSE(s.hasKey("GameData"));
    EXPECT_TRUE(s.setString("GameData", "{}"));
  }
  tw.log().clear();
  PreferencesStore again(dir.string(), tw->log());
  EXPECT_EQ(again.getString("GameData"), "{}");
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
  // The journal went with the file; the fresh store has its own.
  EXPECT_GE(damagedFiles().size(), 2u);
  EXPECT_NE(fileText(dir / "prefs.sqlite3-wal"), "stray journal");
}

TEST_F(PrefsTest, TruncatedDatabaseIsMovedAside) {
  {
    PreferencesStore s(dir.string(), tw->log());
    // Enough rows for several pages, then fold the journal into the file.
    for (int i = 0; i < 300; ++i) s.setString(fmt::format("k{}", i), std::string(200, static_cast<char>('a' + i % 26)));
    s.flush();
  }
  auto size = fs::file_size(dbFile());
  ASSERT_GT(size, 4u * 4096u);
  fs::resize_file(dbFile(), size / 2 + 1000);  // cut in the middle of a page
  PreferencesStore s(dir.string(), tw->log());
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u);
  EXPECT_NE(s.movedAsidePath(), "");
  EXPECT_EQ(fs::file_size(s.movedAsidePath()), size / 2 + 1000);
  EXPECT_FALSE(s.hasKey("k0"));
  EXPECT_TRUE(s.setString("k0", "fresh"));
  EXPECT_EQ(s.getString("k0"), "fresh");
}

TEST_F(PrefsTest, ForeignTableCountsAsDamage) {
  // A sound database whose "prefs" table has another shape.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (a INTEGER); INSERT INTO prefs VALUES (7);", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  PreferencesStore s(dir.string(), tw->log());
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u);
  EXPECT_NE(s.movedAsidePath(), "");
  EXPECT_TRUE(s.setString("k", "v"));
  EXPECT_EQ(s.getString("k"), "v");
}

}  // namespace
}  // namespace kelto
