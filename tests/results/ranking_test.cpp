// Ranking a run against the level's sheet: the rank letter of each category,
// the reward added, the bonus texts, the penalty trace and the overall rank.
#include <gtest/gtest.h>

#include "tests/results/results_fixture.h"

namespace kelto {
namespace {

using test::kStandardSheet;
using test::ResultsFixture;
using test::RunStats;
using test::S;

// RunStats is filled by position: time, shards, bonus shards found and their total, secrets found
// and their total, deaths, best streak. The letters and the reward are what the screen must show
// for that run.
struct RankCase {
  const char* what;
  RunStats run;
  std::vector<std::string> letters;  // time, bonus, secrets, deaths, streak
  int reward;
};

// A category's rank is the number of sheet entries whose threshold it misses: none is S, one A,
// two B, three C. The standard sheet pays 20, 15, 10 and 5 for these, so four B and one A give 4 *
// 10 + 15 = 55.
TEST(Ranking, EachCategoryRanksByTheEntriesItMisses) {
  // In the \"B in each\" row secrets stay at A: the A and B entries both ask for 1 secret, so a
  // run with one secret meets A already and a run with none falls through to C. Meeting a
  // threshold exactly counts as reached, while 60.01 seconds against 60 is a miss.
  const RankCase cases[] = {
      {"all S", {50, 100, 3, 3, 2, 2, 0, 120}, {S, S, S, S, S}, 100},
      {"every threshold met exactly", {60, 0, 3, 3, 2, 2, 0, 100}, {S, S, S, S, S}, 100},
      {"just past S in each", {60.01f, 0, 2, 3, 1, 2, 1, 99}, {"A", "A", "A", "A", "A"}, 75},
      {"B in each", {100, 0, 1, 3, 1, 2, 2, 49}, {"B", "B", "A", "B", "B"}, 55},
      {"C in each: worse than every B", {121, 0, 0, 3, 0, 2, 4, 19}, {"C", "C", "C", "C", "C"}, 25},
      {"deaths 0 is a threshold: one death misses S", {10, 0, 3, 3, 2, 2, 1, 500}, {S, S, S, "A", S}, 95},
  };
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResultsFixture rf;
    KeltoResultsScreen& r = rf.finish(c.run);
    EXPECT_EQ(rf.rankLetters(), c.letters);
    EXPECT_EQ(r.totalReward, c.reward);
  }
}

TEST(Ranking, TraceNamesEveryEntryPenaltyAndTheFinalCounts) {
  ResultsFixture rf;
  // Time 75.5 misses 60 alone, bonus 2 misses 3 alone, secrets 0 miss 2, 1 and 1, no death misses
  // nothing, and streak 19 misses three entries down to 20. That is the 1/1/3/0/3 expected at the
  // end.
  rf.finish({75.5f, 10, 2, 3, 0, 2, 0, 19});
  auto& log = rf.log();
  EXPECT_TRUE(log.contains(LogLevel::Info, "Scanning RANK 0"));
  EXPECT_TRUE(log.contains(LogLevel::Info, "Scanning RANK 3"));
  EXPECT_FALSE(log.contains(LogLevel::Info, "Scanning RANK 4"));
  EXPECT_TRUE(log.contains(LogLevel::Info,
                           "{\"time\":60,\"bonusShards\":3,\"secrets\":2,\"deaths\":0,\"streak\":100,\"timeReward\":20,"
                           "\"bonusShardsReward\":20,\"secretsReward\":20,\"deathsReward\":20,\"streakReward\":20}"));
  // Exact counts, since a penalty traced twice would also mean a category dropped two ranks for
  // one entry.
  EXPECT_EQ(log.count(LogLevel::Info, "PENALTY ASSESSED: Time 75.5 took longer than 60"), 1u);
  EXPECT_EQ(log.count(LogLevel::Info, "PENALTY ASSESSED: Bonus 2 is less than 3"), 1u);
  EXPECT_EQ(log.count(LogLevel::Info, "PENALTY ASSESSED: Secrets 0 is less than 2"), 1u);
  EXPECT_EQ(log.count(LogLevel::Info, "PENALTY ASSESSED: Secrets 0 is less than 1"), 2u) << "A and B";
  EXPECT_EQ(log.count(LogLevel::Info, "PENALTY ASSESSED: A streak of of 19 stinks compared to 20"), 1u);
  EXPECT_FALSE(log.containsText("Died a total of"));
  // The last entry sets no threshold for any of the five categories, and each absent threshold is
  // traced once with this line.
  for (const char* cat : {"time", "bonus", "secrets", "deaths", "streak"})
    EXPECT_EQ(log.count(LogLevel::Info, std::string("This is rank C. Don't do ") + cat), 1u) << cat;
  EXPECT_TRUE(log.contains(LogLevel::Info, "Final penalty: 1/1/3/0/3"));
  EXPECT_EQ(log.countLevel(LogLevel::Warning), 0u);
}

// Two deaths exceed the thresholds 0 and 1 and meet the third entry, so there are two penalty
// lines and a final count of 2, which is rank B.
TEST(Ranking, DeathsAboveTheThresholdAreTraced) {
  ResultsFixture rf;
  rf.finish({10, 0, 3, 3, 2, 2, 2, 200});
  EXPECT_TRUE(rf.log().contains(LogLevel::Info, "PENALTY ASSESSED: Died a total of 2 times, beating out 0"));
  EXPECT_TRUE(rf.log().contains(LogLevel::Info, "PENALTY ASSESSED: Died a total of 2 times, beating out 1"));
  EXPECT_TRUE(rf.log().contains(LogLevel::Info, "Final penalty: 0/0/0/2/0"));
}

// Pins both sides of each limit: 100 and up is S, 80 to 99 is A, 40 to 79 is B and anything lower
// is C. The diary notice goes with S alone.
TEST(Ranking, RewardSumChoosesTheOverallRankAndTheDiaryNotice) {
  struct Band {
    int startingReward;
    const char* picture;
    bool diary;
  };
  // A sheet without entries adds nothing, so the starting value is the sum.
  for (Band b :
       {Band{100, "Rank/S", true}, Band{250, "Rank/S", true}, Band{99, "Rank/A", false}, Band{80, "Rank/A", false},
        Band{79, "Rank/B", false}, Band{40, "Rank/B", false}, Band{39, "Rank/C", false}, Band{0, "Rank/C", false}}) {
    SCOPED_TRACE(b.startingReward);
    ResultsFixture rf;
    rf.level({}, R"({"ranks":[]})");
    // Ranking adds to whatever totalReward already holds, so the value has to be set before the
    // screen is shown.
    rf.screen().totalReward = b.startingReward;
    KeltoResultsScreen& r = rf.show();
    EXPECT_EQ(r.totalReward, b.startingReward);
    EXPECT_EQ(rf.rankPicture(), b.picture);
    EXPECT_EQ(r.diaryBonus->enabled(), b.diary);
  }
}

// The starting value is kept rather than reset: 7 + 5 * 20 = 107. The sum may go past 100 and
// still ranks S.
TEST(Ranking, FiveSRewardsOfTwentyOnTopOfTheStartingValueGiveS) {
  ResultsFixture rf;
  rf.level({});
  rf.screen().totalReward = 7;
  KeltoResultsScreen& r = rf.show();
  EXPECT_EQ(r.totalReward, 107);
  EXPECT_EQ(rf.rankPicture(), "Rank/S");
  EXPECT_TRUE(r.diaryBonus->enabled());
}

TEST(Ranking, BonusTextsShowPositiveRewardsAndKeepTheirTextOtherwise) {
  ResultsFixture rf;
  // The run has no bonus shards, so it misses the 1 asked for by entry 0 and is paid by entry 1.
  // The other categories have no threshold they miss and take their rewards from entry 0.
  rf.level({50, 0, 0, 3, 2, 2, 0, 120},
           R"({ranks:[{time:60,bonusShards:1,timeReward:50,bonusShardsReward:0,secretsReward:-4,deathsReward:12.7,},
                      {bonusShardsReward:9}]})");
  KeltoResultsScreen& r = rf.screen();
  // Marks each text beforehand, so that one left alone can be told from one overwritten with
  // something blank.
  for (auto* t :
       {r.timeBonus.get(), r.bonusShardsBonus.get(), r.secretsBonus.get(), r.deathsBonus.get(), r.streakBonus.get()})
    t->text = "kept";
  rf.show();
  EXPECT_EQ(rf.text("timeBonus"), "+50");
  EXPECT_EQ(rf.text("bonusShardsBonus"), "+9") << "missed entry 0, reached entry 1";
  EXPECT_EQ(rf.text("secretsBonus"), "kept") << "a negative reward";
  EXPECT_EQ(rf.text("deathsBonus"), "+12.7") << "the reward's own text; 12 is added";
  EXPECT_EQ(rf.text("streakBonus"), "kept") << "no reward at all";
  // The hidden negative reward still counts in the sum, and the fraction of 12.7 is dropped: 50 +
  // 9 - 4 + 12 = 67.
  EXPECT_EQ(r.totalReward, 50 + 9 - 4 + 12);
}

TEST(Ranking, PresentThresholdsAreAnythingButNullFalseOrEmptyText) {
  // Each entry is a sheet of one rank; a present threshold of 0 bonus shards is
  // met, a present time of 0 is missed by any run.
  struct Presence {
    // Raw JSON put into the sheet as it stands, so the quotes of a string value belong to it. The
    // text \"30\" works as a number: a run of 50 seconds misses it.
    const char* timeValue;
    bool missed;
  };
  for (Presence p : {Presence{"0", true}, Presence{"null", false}, Presence{"false", false}, Presence{"\"\"", false},
                     Presence{"true", true}, Presence{"\"30\"", true}}) {
    SCOPED_TRACE(p.timeValue);
    ResultsFixture rf;
    rf.finish({50}, std::string("{\"ranks\":[{\"time\":") + p.timeValue + "}]}");
    // The two traces exclude each other here. A present threshold is compared and missed, while an
    // absent one is met without comparison and gives the rank C line instead.
    EXPECT_EQ(rf.log().containsText("took longer than"), p.missed);
    EXPECT_EQ(rf.log().contains(LogLevel::Info, "This is rank C. Don't do time"), !p.missed);
  }
}

// Time 500 misses 60, 90, 120 and 200, and 0 bonus shards miss 3, 2, 1 and 1, so both categories
// count four misses although C is the lowest rank. The letter and the reward are held at the
// fourth entry, 7 + 3 = 10, while the final trace still shows the uncapped counts. One warning
// covers both categories.
TEST(Ranking, ASheetThatLetsACategoryMissFourRanksRanksItCWithOneWarning) {
  ResultsFixture rf;
  KeltoResultsScreen& r =
      rf.finish({500, 0, 0, 3, 2, 2, 0, 120},
                R"({"ranks":[{"time":60,"bonusShards":3},{"time":90,"bonusShards":2},{"time":120,"bonusShards":1},
                   {"time":200,"bonusShards":1,"timeReward":7,"bonusShardsReward":3},
                   {"timeReward":1000,"bonusShardsReward":1000}]})");
  EXPECT_EQ(rf.text("timeRank"), "C");
  EXPECT_EQ(rf.text("bonusShardRank"), "C");
  EXPECT_EQ(r.totalReward, 10) << "the C entry pays, never the fifth";
  EXPECT_EQ(rf.log().countLevel(LogLevel::Warning), 1u);
  EXPECT_TRUE(
      rf.log().containsText("Ranking sheet 'Data/TestRanking' lets a category miss four or more ranks "
                            "(time 4, bonus 4 missed); it ranks C"));
  EXPECT_TRUE(rf.log().contains(LogLevel::Info, "Final penalty: 4/4/0/0/0"));
}

TEST(Ranking, NoEntriesRankEverythingSAndPayNothing) {
  for (const char* sheet : {R"({"ranks":[]})", R"({"other":1})", R"({"ranks":{"time":1}})", ""}) {
    SCOPED_TRACE(sheet);
    ResultsFixture rf;
    // A slow run with nine deaths and no pickups, so an S in every category can come from nothing
    // but the lack of thresholds.
    KeltoResultsScreen& r = rf.finish({999, 0, 0, 3, 0, 2, 9, 0}, sheet);
    EXPECT_EQ(rf.rankLetters(), (std::vector<std::string>{S, S, S, S, S}));
    EXPECT_EQ(r.totalReward, 0);
    EXPECT_FALSE(rf.log().containsText("Scanning RANK"));
    EXPECT_TRUE(rf.log().contains(LogLevel::Info, "Final penalty: 0/0/0/0/0"));
  }
}

// The two faults have separate messages, and the one for a sheet that cannot be parsed names the
// sheet, so the file to mend can be found from the log.
TEST(Ranking, AMissingOrBrokenSheetIsReported) {
  ResultsFixture missing;
  missing.finish({}, "");
  EXPECT_TRUE(missing.log().containsText("the level has no ranking sheet"));
  ResultsFixture broken;
  broken.finish({}, "{ranks:[");
  EXPECT_TRUE(broken.log().containsText("ranking sheet 'Data/TestRanking' does not read"));
}

TEST(Ranking, CollectedPickupsAreTheInactiveOnes) {
  ResultsFixture rf;
  KeltoLevelManager& lm = rf.level({10, 0, 1, 3, 0, 0});
  // An empty entry raises the total but not the number collected: one of three shards taken reads
  // 1/4. It has to be in the list before the screen is shown.
  lm.bonusShards.push_back(nullptr);  // an entry the scene left empty
  rf.screen();
  rf.show();
  // Puts both counters at the end of their count-up. The texts are read after one more step, which
  // lets the screen write them.
  rf.results->bonusShardsInterpo = 1;
  rf.results->secretsInterpo = 1;
  rf.f.tw().step();
  EXPECT_EQ(rf.text("bonusShards"), "1/4");
  EXPECT_EQ(rf.text("secrets"), "0/0");
}

}  // namespace
}  // namespace kelto
