// The stage records a finish stores, the payout of a first clear, and the save
// document's repairs; every finish ends in one save to the preferences store.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/results/results_fixture.h"

namespace kelto {
namespace {

using test::freshSave;
using test::ResultsFixture;
using test::RunStats;

// Each of the five categories ranks A here, so the reward is 5 * 15 = 75. The payout adds the
// run's 140 shards to that, giving +215 on top of the 40 already saved.
TEST(Records, AFirstFinishWritesBothRecordsPaysAndMarksTheLevelCleared) {
  ResultsFixture rf(freshSave(40));
  KeltoResultsScreen& r = rf.finish({83.42f, 140, 2, 3, 1, 2, 1, 90}, test::kStandardSheet, 2);
  ASSERT_EQ(r.totalReward, 75);
  JsonValue doc = rf.document();
  const char* record = R"({"time":83.42,"shards":140,"bonus":2,"secrets":1,"deaths":1,"streak":90,"rank":75)";
  EXPECT_EQ(doc["stageRecords"][2].write(), std::string(record) + ",\"set\":1}");
  // The story record holds the same run but has no \"set\" mark.
  EXPECT_EQ(doc["stageRecordsStory"][2].write(), std::string(record) + "}");
  EXPECT_EQ(doc["stageRecords"][1].write(), "{}");
  EXPECT_EQ(doc["clearedLevels"].write(), "[0,0,1,0,0,0,0,0,0,0]");
  EXPECT_EQ(doc["totalShards"].asInt(), 40 + 75 + 140);
  EXPECT_FALSE(r.levelAlreadyBeaten);
  EXPECT_EQ(rf.text("totalShardReward"), "+215 shards");
  EXPECT_EQ(rf.stored(), doc) << "the finish is in the store";
  // The time is a float written as short decimal text. Reading it back and narrowing it must give
  // the identical float, or later comparisons with the stored best would drift.
  EXPECT_EQ(static_cast<float>(doc["stageRecords"][2]["time"].asNumber()), 83.42f);
}

// Each key keeps its own better value: the lower time and deaths, the higher of the rest. The
// second run improves on shards alone, 160 against 100, and the rank stays the first run's 95.
TEST(Records, ASecondFinishKeepsEachBestPaysNothingAndLeavesTheStoryRecord) {
  ResultsFixture rf;
  rf.finish({80, 100, 3, 3, 2, 2, 0, 100});
  // Taken before the second finish changes the document, to compare the story record and the shard
  // total against.
  JsonValue first = rf.document();
  KeltoResultsScreen& again = rf.finish({95, 160, 2, 3, 2, 2, 2, 60});
  JsonValue doc = rf.document();
  EXPECT_TRUE(again.levelAlreadyBeaten);
  EXPECT_EQ(doc["stageRecords"][0].write(),
            R"({"time":80,"shards":160,"bonus":3,"secrets":2,"deaths":0,"streak":100,"rank":95,"set":1})");
  EXPECT_EQ(doc["stageRecordsStory"][0], first["stageRecordsStory"][0]);
  EXPECT_EQ(doc["totalShards"], first["totalShards"]) << "a replay pays nothing";
  EXPECT_EQ(rf.text("totalShardReward"), fmt::format("+{} shards", again.totalReward + 160))
      << "this finish's own sum is still shown";
  EXPECT_EQ(rf.stored(), doc);
}

// No single run holds every best: shards and streak come from the first, bonus from the second,
// secrets, deaths and the rank of 65 from the third. The time of 70 is reached twice, and a tie
// changes nothing.
TEST(Records, EachBestKeyImprovesOnItsOwn) {
  ResultsFixture rf;
  rf.finish({100, 50, 1, 3, 1, 2, 3, 30});
  rf.finish({70, 40, 2, 3, 0, 2, 5, 20});
  rf.finish({70, 45, 0, 3, 2, 2, 1, 25});
  EXPECT_EQ(rf.document()["stageRecords"][0].write(),
            R"({"time":70,"shards":50,"bonus":2,"secrets":2,"deaths":1,"streak":30,"rank":65,"set":1})");
}

TEST(Records, ARecordWithoutItsSetMarkIsWrittenWhole) {
  std::string save = freshSave();
  // Swaps the 18 characters that open the list and its empty first slot, so it depends on
  // freshSave writing exactly that text; if it were not found, replace would throw. The planted
  // time of 1 and 0 deaths beat the coming run, so keeping either would show that the missing mark
  // was overlooked.
  save.replace(save.find("\"stageRecords\":[{}"), 18, R"("stageRecords":[{"time":1,"deaths":0,"set":0})");
  ResultsFixture rf(save);
  rf.finish({80, 10, 3, 3, 2, 2, 4, 100});
  // Existing keys keep their place and new ones are appended, which is why deaths and set come
  // before shards.
  EXPECT_EQ(rf.document()["stageRecords"][0].write(),
            R"({"time":80,"deaths":4,"set":1,"shards":10,"bonus":3,"secrets":2,"streak":100,"rank":80})");
}

TEST(Records, PreLevelIsTheLevelBeforeThePayout) {
  // 90 shards: level 0 of the test sheet; the finish pays 100 + 100.
  ResultsFixture rf(freshSave(90));
  // The document already holds 290 shards when the counter is read, yet it starts from the level
  // that 90 shards give. Level 0 is shown as \"Level 1\".
  KeltoResultsScreen& r = rf.finish({50, 100});
  ASSERT_EQ(rf.document()["totalShards"].asInt(), 290);
  r.advance();
  EXPECT_EQ(rf.text("levelCounter"), "Level 1");
}

// Finishing level 3 with lists of two slots makes them grow to four, padded up to the finished
// level. Just that level's slot is repaired, so the stray 7 in slot 1 survives, as does the
// unrelated \"other\" key.
TEST(Records, ShortOrWrongRecordSlotsAreRepairedAndTheRunIsStored) {
  ResultsFixture rf(R"({"clearedLevels":[0,0],"totalShards":5,"stageRecords":[{},7],"other":"kept"})");
  KeltoResultsScreen& r = rf.finish({50, 10, 3, 3, 2, 2, 0, 120}, test::kStandardSheet, 3);
  JsonValue doc = rf.document();
  EXPECT_EQ(doc["clearedLevels"].write(), "[0,0,0,1]");
  EXPECT_EQ(doc["stageRecords"].size(), 4u);
  EXPECT_EQ(doc["stageRecords"][1].write(), "7") << "other slots are left alone";
  EXPECT_EQ(doc["stageRecords"][3]["set"].asInt(), 1);
  EXPECT_EQ(doc["stageRecordsStory"][3]["rank"].asInt(), 100) << "created when missing";
  EXPECT_EQ(doc["totalShards"].asInt(), 5 + 100 + 10);
  EXPECT_EQ(doc["other"].write(), "\"kept\"");
  EXPECT_FALSE(r.levelAlreadyBeaten);
  EXPECT_EQ(rf.stored(), doc);
  EXPECT_EQ(rf.log().countLevel(LogLevel::Warning), 4u)
      << "cleared too short, story missing and too short, best too short";

  // The slot for the finished level exists but holds a list. It is reported and replaced by a
  // fresh record, so the run is not lost.
  ResultsFixture wrongType(R"({"clearedLevels":[0],"stageRecords":[[]],"stageRecordsStory":[{}]})");
  wrongType.finish({50, 10});
  EXPECT_EQ(wrongType.document()["stageRecords"][0]["set"].asInt(), 1);
  EXPECT_TRUE(wrongType.log().containsText("\"stageRecords\"[0] is not an object"));
}

TEST(Records, ALevelIndexOutsideTheSlotsIsAnErrorAndWritesNothing) {
  // One below the first slot, one past the last, and one far beyond.
  for (int index : {-1, 10, 42}) {
    SCOPED_TRACE(index);
    ResultsFixture rf;
    std::string before = rf.gm->gameData;
    KeltoResultsScreen& r = rf.finish({50, 10}, test::kStandardSheet, index);
    EXPECT_EQ(rf.gm->gameData, before);
    // The key is absent altogether: with nothing to record, the finish makes no save, not even of
    // the unchanged document.
    EXPECT_FALSE(rf.f.prefs().hasKey(KeltoGameManager::kStoreKey));
    EXPECT_TRUE(rf.log().containsText("outside the save document's level slots (0 to 9)"));
    EXPECT_EQ(rf.log().countLevel(LogLevel::Error), 1u);
    EXPECT_EQ(r.totalReward, 100) << "the run is still ranked and shown";
    EXPECT_EQ(rf.text("totalShardReward"), "+110 shards");
  }
}

TEST(Records, ActivatingTheScreenAgainPaysNothingMore) {
  ResultsFixture rf;
  KeltoResultsScreen& r = rf.finish({50, 10});
  JsonValue paid = rf.document();
  // Switches the screen off and on twice with a frame after each change, so that work tied to
  // activation or to the next update gets its chance to run again.
  for (int i = 0; i < 2; ++i) {
    r.object().setActive(false);
    rf.f.tw().step();
    r.object().setActive(true);
    rf.f.tw().step();
  }
  EXPECT_EQ(rf.document(), paid);
  EXPECT_EQ(r.totalReward, 100);
  // A single final trace shows that the ranking itself ran once, not merely that a second payout
  // was held back.
  EXPECT_EQ(rf.log().count(LogLevel::Info, "Final penalty: 0/0/0/0/0"), 1u);
}

// A process killed at any moment of its saves leaves the store holding either
// the document before a finish or the one after it: shards paid and the level
// marked cleared arrive together.
TEST(Records, AKilledProcessNeverLeavesPayoutAndClearedMarkApart) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kelto-results-kill-" + std::to_string(::getpid()));
  // The fixed seed repeats the same series of delays in each run. Where in a save the kill lands
  // still depends on the machine's timing, hence the twelve rounds.
  std::mt19937 rng(7);
  // Built before the fork, so the scratch folder stays the parent's to remove.
  ResultsFixture rf;
  for (int round = 0; round < 12; ++round) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child stays in the endless loop below until it is killed, so it never returns into the
    // test runner it was forked from.
    if (child == 0) {
      // Finish level 0 over and over, each time from a fresh document.
      rf.f.world().setService(std::make_unique<PreferencesStore>(dir.string(), rf.f.world().log()));
      for (;;) {
        // Stores the state before a finish, 1000 shards and nothing cleared. Without this reset
        // the level would count as beaten from the second pass on and pay nothing.
        rf.gm->gameData = freshSave(1000);
        rf.gm->saveGameData();
        rf.finish({50, 77});
      }
    }
    // Waits between 5 and 64 milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 60));
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure it has ended before the folder is read, and leaves no
    // zombie process behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    Log log;
    log.setStderr(false);
    // A new store over the same folder sees what reached the disk, not what the child held in
    // memory.
    PreferencesStore store(dir.string(), log);
    auto text = store.getString(KeltoGameManager::kStoreKey);
    if (!text) continue;  // killed before the first save
    JsonValue doc = parseJsonOrNull(*text);
    ASSERT_TRUE(doc.isObject()) << *text;
    int cleared = doc["clearedLevels"][0].asInt();
    int total = doc["totalShards"].asInt();
    // A whole payout is 100 for the ranks plus 77 shards, so 0 goes with 1000 and 1 with 1177. Any
    // other pair means that half a finish was stored.
    EXPECT_TRUE((cleared == 0 && total == 1000) || (cleared == 1 && total == 1000 + 100 + 77)) << *text;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelto
