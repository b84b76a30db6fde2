// Replays the scene loader's fuzz corpus: no input may crash the loader.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/scene_fuzz_input.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

TEST(SceneFuzzCorpus, EveryInputLoadsOrFailsCleanly) {
  namespace fs = std::filesystem;
  fs::path dir = KELTO_SCENE_CORPUS;
  ASSERT_TRUE(fs::is_directory(dir));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string text;
    ASSERT_TRUE(Resources::readFile(entry.path().string(), text));
    runSceneFuzzInput(reinterpret_cast<const uint8_t*>(text.data()), text.size(), sceneFixtures());
    ++files;
  }
  EXPECT_GE(files, 5u);
}

}  // namespace
}  // namespace kelto::test
