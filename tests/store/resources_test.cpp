/*
 * Exercises Resources against real files in a per-test folder, with one Resources object whose log
 * the tests inspect. Tests write a file, load it by a path without extension, then compare the
 * text, the returned pointer or the logged errors. Loads are cached by that object, so a test that
 * rewrites a file must clear the cache before it can see the new bytes. A second resource kind,
 * registered from here, checks how loads choose between kinds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/store/resources.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// A throwaway assets folder inside a throwaway parent, so "../secret" has
// something real to find if the guard ever failed.
class ResourcesTest : public ::testing::Test {
 protected:
  // The process id and test name make the folder unique, so tests running in parallel processes
  // don't delete each other's files. The leading remove_all clears what an earlier run with the
  // same name may have left.
  void SetUp() override {
    root = fs::temp_directory_path() / ("kelto_res_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    assets = root / "assets";
    fs::create_directories(assets);
    write(root / "secret.txt", "outside");
    res = std::make_unique<Resources>(assets.string(), tw->log());
  }
  void TearDown() override { fs::remove_all(root); }

  static void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a test loads it.
    std::ofstream(p, std::ios::binary) << text;
  }
  // A miss becomes "<null>", which keeps it distinct from an empty file and lets tables list it as
  // an expected value.
  std::string textAt(const std::string& path) {
    auto t = res->load<TextResource>(path);
    return t ? t->text() : "<null>";
  }

  test::TestWorld tw;
  fs::path root, assets;
  // Declared after tw and so destroyed before it, while the log passed to its constructor still
  // exists.
  std::unique_ptr<Resources> res;
};

TEST_F(ResourcesTest, TextTriesExtensionsInOrder) {
  struct Case {
    std::vector<std::string> files;  // written with their own name as content
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"a.txt", "a.json", "a"}, "a.txt"},
      {{"a.json", "a.yaml"}, "a.json"},
      {{"a.yaml", "a.yml"}, "a.yaml"},
      {{"a.yml", "a.csv"}, "a.yml"},
      {{"a.csv", "a.md"}, "a.csv"},
      {{"a.md", "a"}, "a.md"},
      {{"a"}, "a"},
      {{"a.png"}, "<null>"},
  };
  for (const auto& c : cases) {
    // Each round needs an empty folder and cache: a leftover a.txt would win every later case, and
    // a cached "a" would hide the new files.
    fs::remove_all(assets);
    fs::create_directories(assets);
    res->clearCache();
    for (const auto& f : c.files) write(assets / f, f);
    EXPECT_EQ(textAt("a"), c.expected) << c.files.front();
  }
}

TEST_F(ResourcesTest, NestedPathsAndUtf8BytesAndPath) {
  write(assets / "texts" / "en" / "menu.json", "{\"t\":\"caf\xC3\xA9\"}");
  auto t = res->load<TextResource>("texts/en/menu");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text(), "{\"t\":\"caf\xC3\xA9\"}");
  EXPECT_EQ(t->path(), "texts/en/menu");
  EXPECT_STREQ(t->kind(), "TextResource");
}

TEST_F(ResourcesTest, ByteOrderMarkIsDropped) {
  write(assets / "bom.txt", "\xEF\xBB\xBFhello");
  EXPECT_EQ(textAt("bom"), "hello");
}

TEST_F(ResourcesTest, LoadsAreCachedUntilCleared) {
  write(assets / "c.txt", "one");
  auto first = res->load<TextResource>("c");
  write(assets / "c.txt", "two");
  auto second = res->load<TextResource>("c");
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(second->text(), "one");
  res->clearCache();
  EXPECT_EQ(textAt("c"), "two");
}

TEST_F(ResourcesTest, MissIsNullWithoutLogAndIsNotCached) {
  EXPECT_EQ(res->load<TextResource>("nothing/here"), nullptr);
  EXPECT_EQ(res->loadAny("nothing/here"), nullptr);
  EXPECT_TRUE(tw.log().lines().empty());
  // No clearCache follows this write, so the next load succeeds only if the earlier miss was not
  // remembered.
  write(assets / "nothing" / "here.txt", "now");
  EXPECT_EQ(textAt("nothing/here"), "now");
}

TEST_F(ResourcesTest, DirectoryIsNotAFile) {
  // The bare name is also tried as a file, so "dir" does match an existing entry here and must be
  // turned down for being a directory.
  fs::create_directories(assets / "dir");
  EXPECT_EQ(res->load<TextResource>("dir"), nullptr);
}

TEST_F(ResourcesTest, PathsOutsideTheAssetsFolderAreRefused) {
  // With .txt added, "../secret" and the absolute path both reach the real secret.txt. checkPath
  // gets no folder, so it must judge by the path's form alone.
  const std::vector<std::string> bad = {
      "../secret", "a/../../secret", "..", "/etc/hostname", (root / "secret").string(),
      "..\\secret", "C:/x", "",
  };
  for (const auto& p : bad) {
    tw.log().clear();
    EXPECT_EQ(res->load<TextResource>(p), nullptr) << p;
    EXPECT_EQ(res->loadAny(p), nullptr) << p;
    EXPECT_EQ(res->findFile(p, {".txt", ""}), "") << p;
    EXPECT_FALSE(Resources::checkPath(p).empty()) << p;
    // The four calls together log two errors for each path; the clear at the top of the loop keeps
    // earlier paths out of the count.
    EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 2u) << p;
  }
  // Dots inside a name are fine.
  write(assets / "a..b.txt", "dots");
  EXPECT_EQ(textAt("a..b"), "dots");
  EXPECT_TRUE(Resources::checkPath("x/.hidden/y").empty());
}

struct FakeClip : Resource {
  static constexpr const char* kKind = "TestClipKind";
  const char* kind() const override { return kKind; }
};

int g_clipLoads = 0;
// Registers while static objects are initialised, before any test runs. Returning null for an
// absent .clip file reports a miss.
const ResourceLoaderRegistrar clipRegistrar{
    FakeClip::kKind, [](const std::string& dir, const std::string& path, Resources&) -> std::shared_ptr<Resource> {
      ++g_clipLoads;
      if (!fs::exists(fs::path(dir) / (path + ".clip"))) return nullptr;
      return std::make_shared<FakeClip>();
    }};

TEST_F(ResourcesTest, RegistryAndLoadAnyOrder) {
  EXPECT_TRUE(Resources::knowsKind("TextResource"));
  EXPECT_TRUE(Resources::knowsKind(FakeClip::kKind));
  EXPECT_FALSE(Resources::knowsKind("NoSuchKind"));
  auto kinds = Resources::kinds();
  auto text = std::find(kinds.begin(), kinds.end(), "TextResource");
  auto clip = std::find(kinds.begin(), kinds.end(), FakeClip::kKind);
  ASSERT_NE(text, kinds.end());
  ASSERT_NE(clip, kinds.end());

  write(assets / "x.clip", "");
  auto any = res->loadAny("x");
  ASSERT_TRUE(any);
  EXPECT_STREQ(any->kind(), FakeClip::kKind);
  // The loader never sets a path on the clip, so Resources must fill it in.
  EXPECT_EQ(any->path(), "x");
  EXPECT_EQ(res->load<FakeClip>("x").get(), any.get());

  // With both present, the kind registered first wins.
  write(assets / "y.clip", "");
  write(assets / "y.txt", "text");
  // The expected kind is worked out from the positions in kinds(), so the test holds whichever was
  // registered first.
  EXPECT_STREQ(res->loadAny("y")->kind(), text < clip ? "TextResource" : FakeClip::kKind);

  // The wrong kind asked through the template is null, not a bad cast.
  EXPECT_EQ(res->load<TextResource>("x"), nullptr);
}

TEST_F(ResourcesTest, UnknownKindIsAnError) {
  EXPECT_EQ(res->load("NoSuchKind", "x"), nullptr);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace kelto
