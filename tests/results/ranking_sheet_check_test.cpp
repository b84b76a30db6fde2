// `kelto check` on ranking sheets: one FILE:LINE problem per fault, through the
// real command over a scratch assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/scene_check.h"
#include "results/ranking_sheet_check.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

struct SheetCase {
  const char* what;
  const char* sheet;
  std::vector<std::pair<int, std::string>> problems;  // line, start of the message
};

TEST(RankingSheetCheck, ReportsEachFaultOnItsLine) {
  const SheetCase cases[] = {
      {"the shipped shape",
       "{\"ranks\":[\n{\"time\":1,\"deaths\":0},\n{\"time\":2,\"deaths\":1},\n{\"time\":3},\n{}\n]}",
       {}},
      {"lenient JSON", "{ranks:[{time:1,},{time:2},{time:3},{timeReward:5},],}", {}},
      {"a fifth entry", "{\"ranks\":[\n{},\n{},\n{},\n{},\n{}]}", {{6, "\"ranks\" holds 5 entries"}}},
      {"time in every entry",
       "{\n  \"ranks\": [\n    {\"time\": 60},\n    {\"time\": 90},\n    {\"time\": 120},\n    {\"streak\": 1,\n"
       "     \"time\": 0}\n  ]\n}",
       {{7, "\"time\" is a threshold in 4 entries"}}},
      {"null and false do not count",
       "{\"ranks\":[{\"deaths\":0},{\"deaths\":1},{\"deaths\":2},{\"deaths\":null}]}",
       {}},
      {"two categories, five entries",
       "{\"ranks\":[{\"secrets\":1,\"streak\":1},\n{\"secrets\":1,\"streak\":1},\n{\"secrets\":1,\"streak\":1},\n"
       "{\"secrets\":1,\"streak\":\"x\"},\n{\"secrets\":1}]}",
       {{5, "\"ranks\" holds 5 entries"},
        {4, "\"secrets\" is a threshold in 5 entries"},
        {4, "\"streak\" is a threshold in 4 entries"}}},
      {"no ranks", "{\"rank\":[]}", {{1, "ranking sheet has no \"ranks\" array"}}},
      {"ranks not a list", "{\n\"ranks\": {\"time\": 1}}", {{2, "ranking sheet has no \"ranks\" array"}}},
      {"not JSON", "ranks: none", {{1, "ranking sheet does not read as JSON"}}},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto found = checkRankingSheet(c.sheet);
    // A wrong count ends the test here, which keeps the loop below from indexing past the end of
    // the expected list.
    ASSERT_EQ(found.size(), c.problems.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].line, c.problems[i].first) << found[i].message;
      // rfind with position 0 finds a match at the very start or nowhere, so this is a prefix test
      // and the tail of a message may change freely.
      EXPECT_EQ(found[i].message.rfind(c.problems[i].second, 0), 0u) << found[i].message;
    }
  }
}

// Runs the whole command over one scene that binds two files of the same faulty shape. Just the
// one bound as rankingSheet on a KeltoLevelManager may be judged.
TEST(RankingSheetCheck, KeltoCheckReportsTheSheetsBoundToLevelManagers) {
  namespace fs = std::filesystem;
  // The process id keeps runs going on at the same time out of each other's folder. A folder left
  // by an earlier run with the same id is removed first.
  fs::path dir = fs::temp_directory_path() / ("kelto-sheet-check-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Scenes");
  fs::create_directories(dir / "Data");
  // The temporary stream is closed at the end of the statement, so each file is complete on disk
  // before the check reads it.
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(dir / p) << text; };
  write("build_list.yaml", "- Level\n");
  write("Scenes/Level.yaml",
        "objects:\n  - name: LevelManager\n    components:\n      - type: KeltoLevelManager\n"
        "        rankingSheet: Data/Bad\n  - name: Notes\n    components:\n      - type: KeltoGameManager\n"
        "        defaultSave: Data/Plain\n");
  write("Data/Bad.json", "{\"ranks\":[\n{\"time\":1},\n{\"time\":2},\n{\"time\":3},\n{\"time\":4}\n]}\n");
  // The same shape elsewhere is no ranking sheet and is not judged as one.
  write("Data/Plain.json", "{\"ranks\":[{\"time\":1},{\"time\":2},{\"time\":3},{\"time\":4}]}\n");
  std::ostringstream out;
  EXPECT_EQ(runSceneCheck(dir.string(), {}, out), 1);
  std::string bad = (dir / "Data/Bad.json").string();
  EXPECT_EQ(out.str(), bad +
                           ":5: \"time\" is a threshold in 4 entries, so a run can miss it four or more times and "
                           "rank past C; leave it out of the C entry\n"
                           "kelto check: 1 problem in 1 scene, 0 prefabs\n");
  fs::remove_all(dir);
}

TEST(RankingSheetCheck, TheShippedSheetsPass) {
  namespace fs = std::filesystem;
  // Counts the sheets that were read. Without it, a renamed file or an empty folder would let the
  // loop pass having checked nothing.
  int sheets = 0;
  for (auto& e : fs::directory_iterator(fs::path(test::assetsDir()) / "Data")) {
    if (e.path().filename().string().rfind("Ranking", 0) != 0) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    auto problems = checkRankingSheet(text.str());
    EXPECT_TRUE(problems.empty()) << e.path() << ": " << (problems.empty() ? "" : problems[0].message);
    ++sheets;
  }
  EXPECT_GE(sheets, 1) << "Level01 ships a ranking sheet";
}

}  // namespace
}  // namespace kelto
