// Level01 played headless from the spawn point to the level select: both
// files, the east door, the results screen with its ranks, records, payout
// and experience count, the debriefing, then the level select with the stored
// record; a second run reads it all back from the store, and a replay pays
// nothing and goes straight to the level select.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/json/json_reader.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preferences_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "game/kelto_mission_objective.h"
#include "results/kelto_replay_menu.h"
#include "results/kelto_results_screen.h"
#include "results/stage_time_text.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;
using test::LevelRun;

SceneObject& at(World& w, const std::string& path) {
  std::string root = path.substr(0, path.find('/'));
  for (SceneObject* r : w.roots()) {
    if (r->name() != root) continue;
    if (root == path) return *r;
    if (Node* n = r->node().find(path.substr(root.size() + 1))) return n->object();
  }
  throw std::runtime_error("no object " + path);
}
std::string text(World& w, const std::string& path) { return at(w, path).get<UIText>()->text; }
std::string spriteOf(World& w, const std::string& path) {
  auto& s = at(w, path).get<UIImage>()->sprite;
  return s ? s->path() : "none";
}
JsonValue storedDocument(World& w) {
  return parseJsonOrNull(w.service<PreferencesStore>()->getStringOr(KeltoGameManager::kStoreKey));
}
bool inScene(World& w, const char* name) { return w.service<SceneManager>()->activeSceneName() == name; }

// What the shipped route gives: 283 shards in one streak, one bonus shard of
// three, both files, no death, in about a minute (the time as played).
std::string record(float time) {
  return R"({"time":)" + fmt::format("{}", time) +
         R"(,"shards":283,"bonus":1,"secrets":2,"deaths":0,"streak":283,"rank":88)";
}
std::string review(float time) {
  return "Best time " + formatStageTime(time) +
         "\nShards 283   Bonus 1   Files 2\nDeaths 0   Best streak 283\nScore 371";
}

struct Level01Finish : ::testing::Test {
  void SetUp() override {
    prefs = fs::temp_directory_path() / ("kelto-finish-" + std::to_string(::getpid()));
    fs::remove_all(prefs);
    fs::create_directories(prefs);
  }
  void TearDown() override { fs::remove_all(prefs); }

  // The level select a moment after it has come in: the record shown, the entries checked.
  void expectLevelSelect(World& w) {
    EXPECT_EQ(text(w, "Canvas/Record/Text"), review(time));
    EXPECT_EQ(spriteOf(w, "Canvas/Record/Rank"), "Sprites/Results/rank_A");
    EXPECT_EQ(spriteOf(w, "Canvas/Record/Header"), "Sprites/LevelSelect/level01");
    EXPECT_TRUE(at(w, "Figures/Level01").activeSelf());
    EXPECT_FALSE(at(w, "Figures/Level02").activeSelf());
    EXPECT_FALSE(at(w, "Canvas/Entries/Level02/Locked").activeSelf()) << "Level01 cleared: Level02 is open";
    EXPECT_TRUE(at(w, "Canvas/Entries/Level02").get<UIButton>()->interactable);
    EXPECT_TRUE(at(w, "Canvas/Entries/Level03/Locked").activeSelf());
    EXPECT_FALSE(at(w, "Canvas/Entries/Level03").get<UIButton>()->interactable);
  }

  fs::path prefs;
  float time = 0;  // the level time of the first finish
};

TEST_F(Level01Finish, FromTheSpawnPointThroughTheResultsToTheLevelSelect) {
  {
    LevelRun run("Level01", "level01_finish.txt", prefs.string());
    ASSERT_TRUE(run.loaded());
    World& w = run.world();
    SceneObject& exit = at(w, "Exit");
    SceneObject& results = at(w, "ResultsScreen");
    ASSERT_TRUE(run.stepUntil([&] { return exit.activeSelf(); }, 3500)) << "both files open the door";
    EXPECT_EQ(KeltoMissionObjective::singleton->missionName, "mission-escape");
    ASSERT_TRUE(run.stepUntil([&] { return results.activeSelf(); }, 400));
    EXPECT_FALSE(KeltoGameManager::isGoing()) << "the level stops behind its results";
    EXPECT_FALSE(at(w, "Hud").activeSelf());
    run.step();
    KeltoLevelManager& level = *KeltoLevelManager::singleton;
    KeltoResultsScreen& screen = *results.get<KeltoResultsScreen>();
    EXPECT_EQ(level.livesLost, 0);
    EXPECT_EQ(level.shardsCollected, 283);
    time = level.timeTaken;
    EXPECT_NEAR(time, 59.0f, 1.0f);

    // Ranked against Data/Ranking01: bonus shards B, everything else S.
    LogCapture& log = run.log();
    EXPECT_TRUE(log.contains(LogLevel::Info, "PENALTY ASSESSED: Bonus 1 is less than 3"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "PENALTY ASSESSED: Bonus 1 is less than 2"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Final penalty: 0/2/0/0/0"));
    for (const char* entry : {"Scanning RANK 0", "Scanning RANK 1", "Scanning RANK 2", "Scanning RANK 3"})
      EXPECT_EQ(log.count(LogLevel::Info, entry), 1u) << entry;
    EXPECT_EQ(screen.totalReward, 88);
    const std::string rows = "ResultsScreen/Panel/Stats/";
    EXPECT_EQ(text(w, rows + "Time/Rank"), "<color=yellow>S</color>");
    EXPECT_EQ(text(w, rows + "BonusShards/Rank"), "B");
    EXPECT_EQ(text(w, rows + "BonusShards/Bonus"), "+8");
    EXPECT_EQ(text(w, rows + "Streak/Bonus"), "+20");
    EXPECT_EQ(text(w, "ResultsScreen/Panel/RankBox/Reward"), "+371 shards");
    EXPECT_EQ(spriteOf(w, "ResultsScreen/Panel/RankBox/Picture"), "Sprites/Results/rank_A");
    EXPECT_FALSE(at(w, "ResultsScreen/Panel/RankBox/Diary").get<UIText>()->enabled()) << "A: no diary notice";
    EXPECT_FALSE(screen.levelAlreadyBeaten);

    // One save holds the records, the payout and the cleared mark.
    JsonValue doc = storedDocument(w);
    EXPECT_EQ(doc["stageRecords"][0].write(), record(time) + ",\"set\":1}");
    EXPECT_EQ(doc["stageRecordsStory"][0].write(), record(time) + "}");
    EXPECT_EQ(doc["totalShards"].asInt(), 371);
    EXPECT_EQ(doc["clearedLevels"].write(), "[1,0,0,0,0,0,0,0,0,0]");

    // The reveal, hurried; then the count from 0 to 371 passes the first threshold (300).
    ASSERT_TRUE(run.stepUntil([&] { return at(w, "ResultsScreen/Panel/Exp").activeSelf(); }, 200));
    EXPECT_EQ(text(w, "ResultsScreen/Panel/Exp/Level"), "Level 1");
    EXPECT_EQ(text(w, "ResultsScreen/Panel/Exp/Lives/Count"), "x3");
    ASSERT_TRUE(run.stepUntil([&] { return at(w, "ResultsScreen/Tick").get<AudioSource>()->isPlaying(); }, 90));
    ASSERT_TRUE(run.stepUntil([&] { return !screen.isCounting; }, 200));
    EXPECT_EQ(text(w, "ResultsScreen/Panel/Exp/Shards"), "371 shards");
    EXPECT_EQ(text(w, "ResultsScreen/Panel/Exp/Level"), "Level 2");
    EXPECT_TRUE(at(w, "ResultsScreen/Panel/Exp/LevelUp").activeSelf());
    EXPECT_FALSE(at(w, "ResultsScreen/Panel/Exp/OneUp").activeSelf()) << "levels 1 and 2 both have 3 lives";

    // The click leaves: a first clear goes through the debriefing (skipped) to the level select.
    bool debriefed = false;
    ASSERT_TRUE(run.stepUntil(
        [&] {
          debriefed |= inScene(w, "Debriefing");
          return inScene(w, "LevelSelect");
        },
        400));
    EXPECT_TRUE(debriefed);
    run.step(3);
    expectLevelSelect(w);
    EXPECT_TRUE(KeltoGameManager::isGoing()) << "the change of scene ended the level's cutscene";
    EXPECT_EQ(run.log().countLevel(LogLevel::Error), 0u);
  }
  {
    // A new run of the game: the level select reads it all back from the store.
    LevelRun again("LevelSelect", "", prefs.string());
    ASSERT_TRUE(again.loaded());
    again.step(3);
    expectLevelSelect(again.world());
  }
  {
    // A replay of the same route pays nothing, keeps every best, and pad A
    // after the reveal already leaves.
    LevelRun replay("Level01", "level01_finish.txt", prefs.string());
    World& w = replay.world();
    JsonValue before = storedDocument(w);
    SceneObject& results = at(w, "ResultsScreen");
    ASSERT_TRUE(replay.stepUntil([&] { return results.activeSelf(); }, 3900));
    replay.step();
    EXPECT_TRUE(results.get<KeltoResultsScreen>()->levelAlreadyBeaten);
    EXPECT_EQ(text(w, "ResultsScreen/Panel/RankBox/Reward"), "+371 shards");
    EXPECT_EQ(storedDocument(w), before);
    Handle<SceneObject> exp = &at(w, "ResultsScreen/Panel/Exp");
    bool counted = false;
    ASSERT_TRUE(replay.stepUntil(
        [&] {
          counted |= exp && exp->activeSelf();
          return inScene(w, "LevelSelect");
        },
        200));
    EXPECT_FALSE(counted) << "no count on a replay";
  }
}

}  // namespace
}  // namespace kelto
