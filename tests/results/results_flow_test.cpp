// The results screen's flow: count-up texts that follow the reveal, the
// advance control, and the experience count over the progression sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/anim/animation_clip.h"
#include "results/stage_time_text.h"
#include "tests/results/results_fixture.h"

namespace kelto {
namespace {

using test::freshSave;
using test::ResultsFixture;
using test::RunStats;

// Steps the results screen frame by frame and reads its texts, meter and notices, after a check of
// the time format they use. During the reveal, interpolation values scale the numbers shown. What
// advance() does depends on the state: it speeds up a playing reveal, starts the experience count
// after a first clear, hurries a running count, or leaves through an end event. The count climbs
// from the total before the run to the total after it, raising the level at thresholds on the way.
TEST(StageTimeText, MinutesSecondsAndHundredthsThatNeverReach100) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Hundredths are cut, not rounded, so 59.999 stays below a minute. 83.42f lies slightly under
  // 83.42, yet must not lose a hundredth. Minutes run past 59, as there is no hours part.
  for (Case c : {Case{75.5f, "1:15.50"}, Case{83.42f, "1:23.42"}, Case{0, "0:00.00"}, Case{59.999f, "0:59.99"},
                 Case{60, "1:00.00"}, Case{3599.25f, "59:59.25"}, Case{3725.07f, "62:05.07"}}) {
    EXPECT_EQ(formatStageTime(c.seconds), c.shown) << c.seconds;
  }
}

TEST(ResultsFlow, TextsCountUpWithTheirInterpolationValues) {
  ResultsFixture rf;
  KeltoResultsScreen& r = rf.finish({75.5f, 141, 2, 3, 1, 2, 3, 97});
  EXPECT_EQ(rf.text("timeTaken"), "0:00.00");
  EXPECT_EQ(rf.text("bonusShards"), "0/3");
  // No reveal clip is bound here, so nothing overwrites these values; the texts pick them up in
  // the next step.
  r.timeInterpo = 1;
  r.shardsInterpo = 0.5f;
  r.bonusShardsInterpo = 0.99f;
  r.secretsInterpo = 2;
  r.deathsInterpo = -1;
  r.streakInterpo = 0.25f;
  rf.f.tw().step();
  EXPECT_EQ(rf.text("timeTaken"), "1:15.50");
  EXPECT_EQ(rf.text("shards"), "70") << "floor of 70.5";
  // 2 * 0.99 is 1.98, cut to 1: the full number appears only when the value reaches 1.
  EXPECT_EQ(rf.text("bonusShards"), "1/3");
  EXPECT_EQ(rf.text("secrets"), "1/2") << "clamped to 1";
  // The negative value is clamped to 0; otherwise 3 deaths would count below zero.
  EXPECT_EQ(rf.text("deaths"), "0");
  EXPECT_EQ(rf.text("streak"), "24");
}

// A reveal clip that drives the time's interpolation over two seconds.
std::shared_ptr<AnimationClip> revealClip(World& w) {
  // Nothing stands before the colon in the path: the curve drives the screen on the same object as
  // the ClipAnimation.
  auto clip = AnimationClip::parse(
      "length: 2\ncurves:\n  - {path: \":KeltoResultsScreen.timeInterpo\", interpolation: linear, keys: [[0, 0], [2, "
      "1]]}\n",
      "reveal", w.log());
  return clip;
}

TEST(ResultsFlow, AdvanceDuringTheRevealOnlySpeedsItUp) {
  ResultsFixture rf;
  // Level and screen are made separately because finish() would run the start-up before the clip
  // could be bound.
  rf.level({90});
  KeltoResultsScreen& r = rf.screen();
  auto* reveal = r.object().add<ClipAnimation>();
  reveal->clips = {revealClip(rf.world())};
  r.skippableAnimation = reveal;
  rf.show();
  int beaten = 0, notBeaten = 0;
  r.onEndBeaten.addListener([&] { ++beaten; });
  r.onEndNotBeaten.addListener([&] { ++notBeaten; });
  rf.f.tw().step(30);  // half a second of the two
  ASSERT_TRUE(reveal->isPlaying());
  r.advance();
  for (auto& s : reveal->states()) EXPECT_EQ(s.speed, 8);
  EXPECT_FALSE(r.expScreen->activeSelf());
  EXPECT_FALSE(r.isCounting);
  // 1.5 / 8 is 0.1875 s, or 11.25 frames at 60 a second, so 14 steps leave a little room.
  rf.f.tw().step(14);  // the remaining 1.5 s at 8 times, and the frame whose texts follow
  EXPECT_FALSE(reveal->isPlaying());
  EXPECT_EQ(rf.text("timeTaken"), "1:30.00");
  EXPECT_EQ(beaten + notBeaten, 0);
  r.advance();
  EXPECT_TRUE(r.isCounting) << "a first clear: the count starts";
}

TEST(ResultsFlow, AReplayLeavesThroughOnEndBeatenWithoutACount) {
  ResultsFixture rf;
  // The first finish stores the clear of level index 0, and the second one, in the same world,
  // finds it.
  rf.finish({50, 10});
  KeltoResultsScreen& r = rf.finish({50, 10});
  ASSERT_TRUE(r.levelAlreadyBeaten);
  int beaten = 0;
  r.onEndBeaten.addListener([&] { ++beaten; });
  r.advance();
  EXPECT_EQ(beaten, 1);
  r.advance();
  EXPECT_EQ(beaten, 1) << "the way on is taken once";
  EXPECT_FALSE(r.isCounting);
  EXPECT_FALSE(r.expScreen->activeSelf());
}

// The count from 0 up the test sheet (100, 200, 300, 400; lives 3, 3, 4, 5).
class ExperienceCount : public ::testing::Test {
 protected:
  // The sheet has no ranks and so adds no reward: the count ends on totalBefore plus the run's
  // shards, such as 150 + 60 = 210.
  KeltoResultsScreen& finishWithTotal(int totalBefore, RunStats run) {
    rf = std::make_unique<ResultsFixture>(freshSave(totalBefore));
    KeltoResultsScreen& r = rf->finish(run, R"({"ranks":[]})");
    r.onEndNotBeaten.addListener([this] { ++left; });
    return r;
  }
  // Steps frames, noting each frame's level text and announcements.
  struct Frame {
    std::string level;
    int shards;
    bool levelUp, oneUp;
  };
  // Each entry holds what the screen shows after its step, so a change can be tied to the frame it
  // came in.
  std::vector<Frame> run(KeltoResultsScreen& r, int frames) {
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
      rf->f.tw().step();
      // stoi reads the leading number of "3 shards" and stops at the space; a text without one
      // would throw.
      out.push_back({rf->text("levelCounter"), std::stoi(rf->text("shardCounter")), r.levelUpMessage->activeSelf(),
                     r.oneUpMessage->activeSelf()});
    }
    return out;
  }
  std::unique_ptr<ResultsFixture> rf;
  int left = 0;
};

TEST_F(ExperienceCount, RunsTheWholeTotalInStepsOfThreeAndEndsOnIt) {
  KeltoResultsScreen& r = finishWithTotal(0, {50, 157});
  r.advance();
  EXPECT_TRUE(r.expScreen->activeSelf());
  EXPECT_EQ(rf->text("levelCounter"), "Level 1");
  EXPECT_EQ(rf->text("shardCounter"), "0 shards");
  EXPECT_EQ(rf->text("livesCounter"), "x3");
  EXPECT_EQ(rf->text("spCounter"), "x1");
  auto waitFrames = run(r, 58);
  EXPECT_EQ(waitFrames.back().shards, 0) << "a second's wait first";
  EXPECT_FALSE(r.tickingNoise->isPlaying());
  // The window is a few frames wide because the exact frame in which the wait ends is not fixed
  // here.
  auto frames = run(r, 6);
  auto firstStep = std::find_if(frames.begin(), frames.end(), [](auto& f) { return f.shards > 0; });
  ASSERT_LT(firstStep + 1, frames.end());
  EXPECT_EQ(firstStep->shards, 3);
  EXPECT_EQ((firstStep + 1)->shards, 6) << "one step a frame";
  EXPECT_TRUE(r.tickingNoise->isPlaying());
  // 157 is 52 steps of 3 and a last one of 1, so 60 more frames are enough.
  frames = run(r, 60);
  EXPECT_EQ(rf->text("shardCounter"), "157 shards") << "the last step is shorter";
  EXPECT_FALSE(r.tickingNoise->isPlaying());
  EXPECT_FALSE(r.isCounting);
  EXPECT_EQ(rf->text("levelCounter"), "Level 2");
  // The meter measures from zero, not from the threshold passed: 157 of 200, not 57 of 100.
  EXPECT_FLOAT_EQ(r.expMeter->fillAmount(), 157.0f / 200.0f) << "refilled against the next threshold";
  EXPECT_TRUE(r.levelUpMessage->activeSelf());
  EXPECT_FALSE(r.oneUpMessage->activeSelf()) << "levels 0 and 1 have the same lives";
  EXPECT_EQ(left, 0);
  r.advance();
  EXPECT_EQ(left, 1) << "after the count the advance leaves";
  r.advance();
  EXPECT_EQ(left, 1) << "once";
  EXPECT_FALSE(r.isCounting) << "and no count starts again";
}

TEST_F(ExperienceCount, ALevelWithOtherLivesAnnouncesTheExtraLife) {
  KeltoResultsScreen& r = finishWithTotal(150, {50, 60});
  r.advance();
  auto frames = run(r, 200);
  EXPECT_EQ(rf->text("shardCounter"), "210 shards");
  EXPECT_EQ(rf->text("levelCounter"), "Level 3");
  EXPECT_EQ(rf->text("livesCounter"), "x4");
  EXPECT_EQ(rf->text("spCounter"), "x\"2b\"") << "sp is shown as its JSON text";
  // From level index 1 (150 reached the first threshold), the level-up comes
  // at 201, into a level with 4 lives instead of 3.
  auto up = std::find_if(frames.begin(), frames.end(), [](auto& f) { return f.level == "Level 3"; });
  ASSERT_NE(up, frames.end());
  // Steps of 3 from 150 reach 198, still short of 200, and then 201.
  EXPECT_EQ(up->shards, 201);
  EXPECT_TRUE(up->levelUp);
  EXPECT_TRUE(up->oneUp);
  // The count opens on Level 2, so the frame found is not the first and has one before it.
  EXPECT_EQ(std::prev(up)->level, "Level 2");
  EXPECT_FALSE(std::prev(up)->oneUp);
}

// A pass raises the level by one at most: at 102 both thresholds are behind, but Level 3 waits for
// the next step, at 105.
TEST_F(ExperienceCount, TwoThresholdsInOneStepRaiseTheLevelOverTwoPasses) {
  // Thresholds 100 and 101 sit inside the step from 99 to 102.
  rf = std::make_unique<ResultsFixture>(freshSave(0), R"({"levels":[{"next":100,"lives":1},{"next":101,"lives":1},
      {"next":500,"lives":2},{"next":900,"lives":2}]})");
  KeltoResultsScreen& r = rf->finish({50, 200}, R"({"ranks":[]})");
  r.advance();
  auto frames = run(r, 200);
  std::vector<std::pair<int, std::string>> ups;
  for (size_t i = 1; i < frames.size(); ++i)
    if (frames[i].level != frames[i - 1].level) ups.push_back({frames[i].shards, frames[i].level});
  EXPECT_EQ(ups, (std::vector<std::pair<int, std::string>>{{102, "Level 2"}, {105, "Level 3"}}));
}

TEST_F(ExperienceCount, AtTheTopLevelTheMeterHidesAndNothingLevelsUp) {
  KeltoResultsScreen& r = finishWithTotal(600, {50, 30});
  r.advance();
  // The sheet has four rows and 600 is over the last threshold, 400, so the level is one past the
  // rows.
  EXPECT_EQ(rf->text("levelCounter"), "Level 5") << "every threshold reached";
  EXPECT_EQ(rf->text("livesCounter"), "x5") << "past the sheet: the top level's lives";
  run(r, 400);
  EXPECT_EQ(rf->text("shardCounter"), "630 shards");
  // The frame around the meter is what gets hidden, hence the look at the parent.
  EXPECT_FALSE(r.expMeter->node().parent()->object().activeSelf());
  EXPECT_FALSE(r.levelUpMessage->activeSelf());
  EXPECT_EQ(rf->text("levelCounter"), "Level 5");
}

TEST_F(ExperienceCount, AdvanceDuringTheCountFinishesItWithoutASecondCount) {
  KeltoResultsScreen& r = finishWithTotal(250, {50, 100});
  r.advance();
  // About 60 frames are the wait and the whole count needs 34 steps, so frame 70 falls inside it.
  run(r, 70);
  ASSERT_TRUE(r.isCounting);
  int shardsBefore = std::stoi(rf->text("shardCounter"));
  ASSERT_LT(shardsBefore, 350);
  r.advance();
  EXPECT_EQ(left, 0);
  run(r, 2);
  EXPECT_EQ(rf->text("shardCounter"), "350 shards") << "hurried to the end in one frame";
  // 250 starts at Level 3, and the hurried steps still cross 300.
  EXPECT_EQ(rf->text("levelCounter"), "Level 4") << "every level-up on the way was made";
  EXPECT_FALSE(r.isCounting);
  EXPECT_FALSE(r.tickingNoise->isPlaying());
  r.advance();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(rf->text("shardCounter"), "350 shards") << "no count ran twice";
}

TEST_F(ExperienceCount, ACountCutOffByHidingTheScreenCanStartAgain) {
  KeltoResultsScreen& r = finishWithTotal(0, {50, 300});
  r.advance();
  run(r, 80);
  r.object().setActive(false);
  // The flag must fall with the count; left true, it would make the next advance() act on a count
  // that no longer runs.
  EXPECT_FALSE(r.isCounting);
  r.object().setActive(true);
  r.advance();
  EXPECT_TRUE(r.isCounting);
  // Enough even for a restart from 0: 60 frames of waiting and 100 steps.
  run(r, 200);
  EXPECT_EQ(rf->text("shardCounter"), "300 shards");
}

TEST_F(ExperienceCount, TheCountRunsInRealTimeWhileTheGameIsPaused) {
  KeltoResultsScreen& r = finishWithTotal(0, {50, 30});
  // Paused before the count starts, so both the wait and the steps have to run without game time.
  rf->gm->doPause(true);
  r.advance();
  run(r, 120);
  EXPECT_EQ(rf->text("shardCounter"), "30 shards");
}

}  // namespace
}  // namespace kelto
