/*
 * Runs the command on files in a scratch folder and checks its exit code, output and error text.
 * run() empties both streams first, so tests can call it repeatedly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/json/json_command.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

class JsonCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelto_jsoncmd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string file(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    // The temporary stream closes when this statement ends, so the text is written out before the
    // path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  int run(const std::string& path) {
    out.str("");
    err.str("");
    return runJsonCommand(path, out, err);
  }
  fs::path dir;
  std::ostringstream out, err;
};

TEST_F(JsonCommand, PrintsCompactForm) {
  std::string p = file("ok.json", "{ stages : [ 0 , 1.50 , ] ,\n name: \"x\" }\n");
  EXPECT_EQ(run(p), 0);
  EXPECT_EQ(out.str(), "{\"stages\":[0,1.5],\"name\":\"x\"}\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(JsonCommand, ReportsFileLineColumn) {
  std::string p = file("bad.json", "{\n  a: 1\n  b: 2\n}");
  EXPECT_EQ(run(p), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), p + ":3:3: expected ',' or '}'\n");
}

TEST_F(JsonCommand, MissingFileOrFolder) {
  for (const std::string& p : {(dir / "none.json").string(), dir.string()}) {
    EXPECT_EQ(run(p), 1);
    EXPECT_EQ(out.str(), "");
    // rfind from position 0 matches only a prefix, leaving the wording after "cannot " open.
    EXPECT_EQ(err.str().rfind(p + ": cannot ", 0), 0u) << err.str();
  }
}

}  // namespace
}  // namespace kelto
