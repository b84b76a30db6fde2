// docs/ARCHITECTURE.md's map of which game folder includes which is the real
// one, and engine/ never includes a game header: an include that the map
// does not list fails here, naming the file, until the map says so too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/test_world.h"

namespace kelto::test {
namespace {

namespace fs = std::filesystem;

const char* const kGameFolders[] = {"game", "actors", "presentation", "results", "menus", "dialogue", "input_actions",
                                    "publisher"};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// folder -> folders it may include, from the block after the marker.
std::map<std::string, std::set<std::string>> mapOfTheDocs() {
  std::string doc = readFile(fs::path(sourceDir()) / "docs" / "ARCHITECTURE.md");
  std::map<std::string, std::set<std::string>> out;
  size_t at = doc.find("<!-- game folder includes -->");
  if (at == std::string::npos) return out;
  size_t open = doc.find("```\n", at), close = doc.find("```", open + 4);
  std::istringstream block(doc.substr(open + 4, close - open - 4));
  for (std::string line; std::getline(block, line);) {
    std::istringstream words(line);
    std::string folder, dep;
    if (!(words >> folder)) continue;
    folder = folder.substr(0, folder.find('/'));
    auto& deps = out[folder];
    while (words >> dep) deps.insert(dep);
  }
  return out;
}

// Every include of a game folder's header in the files under `dir`: "file: folder".
std::vector<std::pair<std::string, std::string>> gameIncludesIn(const fs::path& dir) {
  static const std::regex include(R"re(#include\s+"([a-z_]+)/)re");
  std::set<std::string> game(std::begin(kGameFolders), std::end(kGameFolders));
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    auto ext = e.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string text = readFile(e.path());
    for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it)
      if (game.count((*it)[1])) out.emplace_back(fs::relative(e.path(), sourceDir()).string(), (*it)[1]);
  }
  return out;
}

TEST(Architecture, GameFolderIncludesAreTheMapsOwn) {
  auto map = mapOfTheDocs();
  ASSERT_EQ(map.size(), std::size(kGameFolders)) << "docs/ARCHITECTURE.md lists every game folder";
  for (const char* folder : kGameFolders) {
    std::set<std::string> used;
    for (const auto& [file, dep] : gameIncludesIn(fs::path(sourceDir()) / folder)) {
      if (dep == folder) continue;
      used.insert(dep);
      EXPECT_TRUE(map[folder].count(dep)) << file << " includes " << dep << "/, which docs/ARCHITECTURE.md's map of "
                                          << folder << "/ does not list";
    }
    for (const std::string& dep : map[folder])
      EXPECT_TRUE(used.count(dep)) << "docs/ARCHITECTURE.md says " << folder << "/ includes " << dep
                                   << "/, and no file of it does any more";
  }
  for (const auto& [file, dep] : gameIncludesIn(fs::path(sourceDir()) / "engine"))
    ADD_FAILURE() << file << " includes " << dep << "/: the engine never includes a game header";
}

}  // namespace
}  // namespace kelto::test
