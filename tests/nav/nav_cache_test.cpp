/*
 * Bakes a small level repeatedly against a cache folder in the temp directory and checks when the
 * mesh comes from a file, when it is built again and which files remain. Each bakeFresh() call
 * uses a new service, so only the files carry anything from one bake to the next. Results are
 * judged by the fromCache flag, by log lines and by a path query on the mesh. The log lasts for
 * the whole test, so it is cleared before a step whose messages are checked on their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include "engine/nav/nav_hash.h"
#include "engine/nav/navigation.h"
#include "tests/nav/nav_fixture.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Pieces of the service's log lines that tell a bake from a load; they must match its wording.
constexpr const char* kBaked = "Navigation mesh baked";
constexpr const char* kLoaded = "Navigation mesh loaded from cache";

class NavCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("kelto_navcache_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a folder left by an earlier run that was cut off is removed
    // first.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A fresh service each time, as a new run of the game would have.
  NavBakeResult bakeFresh(const NavBakeInput& in) {
    Navigation nav(tw->log(), (dir / "navcache").string());
    NavBakeResult r = nav.bake(in);
    // The two ends lie on opposite sides of the wall at z = -3, so the path has to go round
    // through the gap. The query shows that the mesh works, whether baked or loaded, and must run
    // before nav goes out of scope.
    lastPath = nav.calculatePath({-5, 0, -3}, {5, 0, -3});
    return r;
  }
  std::vector<fs::path> cacheFiles() const {
    std::vector<fs::path> files;
    // Iterating over a folder that does not exist would throw, and before the first write there is
    // none.
    if (fs::exists(dir / "navcache"))
      for (auto& e : fs::directory_iterator(dir / "navcache")) files.push_back(e.path());
    return files;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // next bake reads it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

  test::TestWorld tw;
  fs::path dir;
  NavPath lastPath;
};

TEST_F(NavCacheTest, SecondBakeOfTheSameInputLoadsFromCache) {
  NavBakeResult first = bakeFresh(test::fixtureInput());
  ASSERT_TRUE(first.ok);
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Info, kBaked), 1u);
  ASSERT_EQ(cacheFiles().size(), 1u);
  // Copied because the next bakeFresh() overwrites lastPath.
  const NavPath bakedPath = lastPath;

  tw.log().clear();
  NavBakeResult second = bakeFresh(test::fixtureInput());
  ASSERT_TRUE(second.ok);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.polygons, first.polygons);
  EXPECT_TRUE(tw.log().containsText(kLoaded));
  EXPECT_FALSE(tw.log().containsText(kBaked));
  EXPECT_EQ(lastPath.status, bakedPath.status);
  EXPECT_EQ(lastPath.corners, bakedPath.corners);
}

TEST_F(NavCacheTest, AnyChangedInputBakesAgain) {
  ASSERT_FALSE(bakeFresh(test::fixtureInput()).fromCache);
  struct Case {
    const char* what;
    std::function<void(NavBakeInput&)> change;
  };
  const Case cases[] = {
      {"a vertex moved", [](NavBakeInput& in) { in.vertices[0] += 0.01f; }},
      {"a triangle turned obstacle", [](NavBakeInput& in) { in.obstacle[0] = 1; }},
      {"one more box",
       [](NavBakeInput& in) {
         in.addBox({-5, 0.5f, -3}, {1, 1, 1}, true);
       }},
      {"agent radius", [](NavBakeInput& in) { in.settings.agentRadius = 0.4f; }},
      {"agent height", [](NavBakeInput& in) { in.settings.agentHeight = 1.2f; }},
      {"max climb", [](NavBakeInput& in) { in.settings.maxClimb = 0.5f; }},
      {"max slope", [](NavBakeInput& in) { in.settings.maxSlope = 30; }},
      {"cell size", [](NavBakeInput& in) { in.settings.cellSize = 0.15f; }},
  };
  // The first bake left one file. Each changed input must add its own beside the earlier ones, so
  // the eight cases end at nine files.
  size_t files = 1;
  for (const Case& c : cases) {
    NavBakeInput in = test::fixtureInput();
    c.change(in);
    tw.log().clear();
    NavBakeResult r = bakeFresh(in);
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_FALSE(r.fromCache) << c.what;
    EXPECT_TRUE(tw.log().containsText(kBaked)) << c.what;
    EXPECT_EQ(cacheFiles().size(), ++files) << c.what;
  }
  // Query extents do not change the mesh, so they share its cache entry.
  NavBakeInput wider = test::fixtureInput();
  // Used only when querying, so a hit is expected here although the settings differ.
  wider.settings.pathSearchExtents = {3, 3, 3};
  EXPECT_TRUE(bakeFresh(wider).fromCache);
}

TEST_F(NavCacheTest, DamagedCacheFileIsIgnoredAndReplaced) {
  ASSERT_FALSE(bakeFresh(test::fixtureInput()).fromCache);
  ASSERT_EQ(cacheFiles().size(), 1u);
  const fs::path file = cacheFiles().front();
  // Serves as the source for each damaged copy and as the reference afterwards: the rebuilt file
  // must match it byte for byte, so baking and writing have to be deterministic.
  const std::string good = read(file);
  // The mesh data starts after 32 bytes; the last eight of those, 24 to 31, hold its checksum.
  constexpr size_t kHeader = 32;
  ASSERT_GT(good.size(), kHeader + sizeof(dtMeshHeader));

  // Edits the mesh bytes and fixes the file's own checksum, so only the mesh
  // check can catch the damage.
  auto editMesh = [](std::string file, const std::function<void(unsigned char* mesh)>& edit) {
    std::vector<unsigned char> b(file.begin(), file.end());
    edit(b.data() + kHeader);
    uint64_t sum = fnv1a64(b.data() + kHeader, b.size() - kHeader);
    // Stores the checksum lowest byte first: 0x0102030405060708 puts 0x08 in b[24] and 0x01 in
    // b[31].
    for (size_t i = 0; i < 8; ++i) b[24 + i] = static_cast<unsigned char>(sum >> (8 * i));
    return std::string(b.begin(), b.end());
  };
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
  };
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"header only", [](std::string s) { return s.substr(0, kHeader); }},
      {"one byte flipped",
       [](std::string s) {
         // The size check above puts the middle byte beyond the 32-byte header, so this hits mesh
         // data and leaves the stored checksum stale.
         s[s.size() / 2] ^= 0x5a;
         return s;
       }},
      {"wrong magic",
       [](std::string s) {
         s[0] = 'X';
         return s;
       }},
      {"garbage", [](std::string s) { return std::string(s.size(), '\x7f'); }},
      {"one byte longer", [](std::string s) { return s + '\0'; }},
      {"polygon count raised, checksum fixed",
       [&editMesh](std::string s) {
         return editMesh(s, [](unsigned char* m) {
           // Copied out and back because the mesh bytes need not be aligned for a dtMeshHeader.
           dtMeshHeader h;
           std::memcpy(&h, m, sizeof(h));
           h.polyCount += 1000;
           std::memcpy(m, &h, sizeof(h));
         });
       }},
      {"mesh magic changed, checksum fixed",
       [&editMesh](std::string s) { return editMesh(s, [](unsigned char* m) { m[0] ^= 0x01; }); }},
  };
  for (const Case& c : cases) {
    // Every case starts from the good bytes and keeps the file name, so the next bake of the same
    // input finds the damaged file.
    write(file, c.damage(good));
    tw.log().clear();
    NavBakeResult r = bakeFresh(test::fixtureInput());
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_FALSE(r.fromCache) << c.what;
    EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Warning, "damaged"), 1u) << c.what;
    EXPECT_TRUE(tw.log().containsText(kBaked)) << c.what;
    EXPECT_EQ(lastPath.status, NavPathStatus::Complete) << c.what;
    // Overwritten with a good file: the next run loads it.
    EXPECT_EQ(read(file), good) << c.what;
    // Drops the expected damage warning, so the count below covers only the second run, which must
    // load without any.
    tw.log().clear();
    EXPECT_TRUE(bakeFresh(test::fixtureInput()).fromCache) << c.what;
    EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 0u) << c.what;
  }
}

TEST_F(NavCacheTest, UnwritableCacheFolderStillBakes) {
  fs::create_directories(dir);
  // A plain file in the folder's place makes the write fail whatever rights the test runs with,
  // which removing permissions would not do for root.
  write(dir / "navcache", "a file where the folder should be");
  NavBakeResult r = bakeFresh(test::fixtureInput());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(lastPath.status, NavPathStatus::Complete);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Warning, "Navigation cache not written"), 1u);
}

TEST_F(NavCacheTest, OldestFilesArePrunedPastTheLimit) {
  const fs::path folder = dir / "navcache";
  fs::create_directories(folder);
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 40; ++i) {
    fs::path p = folder / fmt::format("navmesh-{:016x}.bin", i);
    write(p, "old");
    // File 0 becomes 100 hours old and file 39 only 61, so a higher number means newer, however
    // fast the loop writes.
    fs::last_write_time(p, now - std::chrono::hours(100 - i));
  }
  // A file with another name pattern must survive the pruning.
  write(folder / "notes.txt", "not ours");
  // This adds the 41st mesh file and sets off the pruning.
  ASSERT_FALSE(bakeFresh(test::fixtureInput()).fromCache);
  size_t meshes = 0;
  for (auto& p : cacheFiles()) meshes += p.extension() == ".bin";
  EXPECT_EQ(meshes, NavCache::kMaxFiles);
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_FALSE(fs::exists(folder / fmt::format("navmesh-{:016x}.bin", 0)));
  EXPECT_TRUE(fs::exists(folder / fmt::format("navmesh-{:016x}.bin", 39)));
  // The file just written is the newest, so pruning must have spared it.
  EXPECT_TRUE(bakeFresh(test::fixtureInput()).fromCache);
}

TEST_F(NavCacheTest, NoCacheFolderAlwaysBakes) {
  // Without a folder nothing is stored. The same service bakes twice here, so a mesh it already
  // holds does not count as cached either.
  Navigation nav(tw->log());
  EXPECT_FALSE(nav.bake(test::fixtureInput()).fromCache);
  EXPECT_FALSE(nav.bake(test::fixtureInput()).fromCache);
  EXPECT_EQ(test::countContaining(tw.log(), LogLevel::Info, kBaked), 2u);
}

}  // namespace
}  // namespace kelto
