/*
 * Each test builds a throwaway tree and asks findAssetsDir to search from its build/app folder. An
 * "assets" folder inside that one wins over the one beside it, and a folder counts only if it
 * holds the build list file. The list passed as tried shows how far the search went.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/assets_dir.h"

namespace kelto {
namespace {
namespace fs = std::filesystem;

class AssetsDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes running side by side out of each other's trees.
    root = fs::temp_directory_path() / ("kelto-assets-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "build" / "app");
  }
  void TearDown() override { fs::remove_all(root); }
  void makeAssets(const fs::path& dir) {
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // search.
    std::ofstream(dir / kBuildListFile) << "- Title\n";
  }
  fs::path root;
};

TEST_F(AssetsDir, TheBuildTreeFolderBesideTheAppFolderIsFound) {
  makeAssets(root / "build" / "assets");
  std::vector<std::string> tried;
  auto d = findAssetsDir((root / "build" / "app").string(), tried);
  ASSERT_TRUE(d);
  EXPECT_EQ(fs::path(*d), fs::weakly_canonical(root / "build" / "assets"));
}

TEST_F(AssetsDir, AFolderBesideTheExecutableComesFirst) {
  makeAssets(root / "build" / "assets");
  makeAssets(root / "build" / "app" / "assets");
  std::vector<std::string> tried;
  auto d = findAssetsDir((root / "build" / "app").string(), tried);
  ASSERT_TRUE(d);
  EXPECT_EQ(fs::path(*d), fs::weakly_canonical(root / "build" / "app" / "assets"));
  // The folder that matches is recorded too, and the search stops there.
  EXPECT_EQ(tried.size(), 1u);
}

TEST_F(AssetsDir, FoldersWithoutABuildListAreSkipped) {
  fs::create_directories(root / "build" / "app" / "assets" / "Fonts");  // half-filled build output
  makeAssets(root / "build" / "assets");
  std::vector<std::string> tried;
  auto d = findAssetsDir((root / "build" / "app").string(), tried);
  ASSERT_TRUE(d);
  EXPECT_EQ(fs::path(*d), fs::weakly_canonical(root / "build" / "assets"));
  // One entry for the rejected app/assets, one for the match.
  EXPECT_EQ(tried.size(), 2u);
}

}  // namespace
}  // namespace kelto
