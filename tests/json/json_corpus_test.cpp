// Replays the fuzz corpus through the reader and writer in every normal test
// run, so CI keeps old findings fixed without clang's fuzzer runtime.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/json_round_trip.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

TEST(JsonCorpus, EveryFileRoundTrips) {
  fs::path dir = KELTO_JSON_CORPUS_DIR;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  size_t files = 0, parsed = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ++files;
    if (parseJson(text.str()).ok()) ++parsed;
    EXPECT_EQ(fuzz::checkJsonRoundTrip(text.str()), "") << entry.path();
  }
  // The corpus holds both documents that read and ones that must not.
  EXPECT_GE(files, 10u);
  EXPECT_GT(parsed, 0u);
  EXPECT_LT(parsed, files);
}

}  // namespace
}  // namespace kelto
