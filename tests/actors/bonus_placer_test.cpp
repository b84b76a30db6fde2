// The bonus placer: where the shuffle sends each bonus, the blink before a
// move, the move after each 30 seconds of level time, and what it does with a
// scene it cannot serve.
#include <gtest/gtest.h>

#include <set>

#include "actors/kelto_bonus_placer.h"
#include "engine/core/scene_object.h"
#include "game/kelto_level_manager.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// Spot k of the placer stands at x = 10 k, so a bonus's x tells its spot.
class BonusPlacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game manager has to be running before the level manager's object is activated.
    manager = &f.startManager("{\"totalShards\":0}", "{levels:[{next:0,lives:3}]}");
    auto& o = f.world().createObject("Level");
    o.setActive(false);
    level = o.add<KeltoLevelManager>();
    o.setActive(true);
  }
  // A placer with `spots` spots and `bonuses` bonuses (each with a glow as its
  // first child), all bonuses standing on spot 0.
  KeltoBonusPlacer& placer(int bonuses, int spots) {
    auto& o = f.world().createObject("Bonus Placer");
    // Kept inactive until the spots and the bonus list are complete, so that activation finds the
    // whole setup. The spots are children of the placer, while the bonuses are objects of their
    // own and outlive it.
    o.setActive(false);
    for (int k = 0; k < spots; ++k)
      f.world().createObject("Spot " + std::to_string(k), &o.node()).node().setPosition({10.0f * k, 0, 5});
    auto* p = o.add<KeltoBonusPlacer>();
    for (int i = 0; i < bonuses; ++i) {
      auto& b = f.world().createObject("Bonus " + std::to_string(i));
      b.node().setPosition({0, 0, 5});
      f.world().createObject("Glow", &b.node());
      p->bonusesToMove.push_back(&b);
    }
    o.setActive(true);
    return *p;
  }
  std::vector<int> spots(const KeltoBonusPlacer& p) const {
    std::vector<int> s;
    // Rounding absorbs small float errors in the position: x = 20 reads as spot 2.
    for (auto& b : p.bonusesToMove) s.push_back(static_cast<int>(std::lround(b->node().position().x / 10.0f)));
    return s;
  }
  SceneObject& glow(const KeltoBonusPlacer& p, size_t i) const { return p.bonusesToMove[i]->node().child(0)->object(); }
  void step(int frames = 1, float dt = 1.0f / 60.0f) { f.tw().step(frames, dt); }

  GameFixture f;
  KeltoGameManager* manager = nullptr;
  KeltoLevelManager* level = nullptr;
};

struct FirstShuffle {
  const char* what;
  int livesLost;
  float timeTaken;
  int bonuses, spots;
  std::vector<int> expected;
};

// Each bonus starts from its own spot plus the step, wraps past the last spot, and moves on by one
// while the spot is taken or its own. With a step of 3 and four spots, bonus 0 lands on 3; bonus 1
// finds 3 taken and 0 its own, and ends on 1.
TEST_F(BonusPlacerTest, TheFirstShuffleStepsByLivesLostAndRoundedMinutes) {
  // The step is livesLost + round(minutes, halves to even) + 1.
  const FirstShuffle cases[] = {
      {"fresh level", 0, 0, 3, 5, {1, 2, 3}},
      {"60 s, one life lost: 3", 1, 60, 1, 10, {3}},
      {"90 s, one life lost: 1.5 rounds to 2, so 4", 1, 90, 1, 10, {4}},
      {"30 s: 0.5 rounds to 0, so 1", 0, 30, 1, 10, {1}},
      {"150 s: 2.5 rounds to 2, so 3", 0, 150, 1, 10, {3}},
      {"a whole round would leave it in place: it moves on", 2, 0, 1, 3, {1}},
      {"wrapping past the last spot, and past a bonus's own spot", 2, 0, 2, 4, {3, 1}},
      {"taken spots are skipped, wrapping", 0, 0, 2, 3, {1, 2}},
  };
  for (const FirstShuffle& c : cases) {
    SCOPED_TRACE(c.what);
    level->livesLost = c.livesLost;
    level->timeTaken = c.timeTaken;
    manager->doCutscene(true);  // the level timer stands still, the placer does not
    KeltoBonusPlacer& p = placer(c.bonuses, c.spots);
    step();  // the shuffle runs before the placer's first frame
    EXPECT_EQ(spots(p), c.expected);
    p.object().destroy();
    // The bonuses do not go with the placer and would otherwise pile up over the cases. The loop
    // still reads p, so it relies on the placer staying until the step below.
    for (auto& b : p.bonusesToMove) b->destroy();
    step();
  }
}

TEST_F(BonusPlacerTest, NoBonusStaysPutOrSharesASpot) {
  // Holds the level time at 0, so the step stays 1 for the three exact shuffles.
  manager->doCutscene(true);
  KeltoBonusPlacer& p = placer(3, 5);
  step();
  ASSERT_EQ(spots(p), (std::vector<int>{1, 2, 3}));
  p.shuffleItems();
  // Bonus 0 may move to spot 2 although bonus 1 stood there before the shuffle: only spots already
  // given out in the same shuffle count as taken.
  EXPECT_EQ(spots(p), (std::vector<int>{2, 3, 4}));
  // Bonus 2 may take spot 0 once nobody after it is left to place.
  p.shuffleItems();
  // Bonus 2 goes from 4 to 5, which wraps to 0.
  EXPECT_EQ(spots(p), (std::vector<int>{3, 4, 0}));
  // The steps now vary from 1 up to 28 (3 lives, 1443 s rounded to 24 minutes, plus 1), many laps
  // around five spots. A set as large as the list means that no spot is shared.
  for (int round = 0; round < 40; ++round) {
    level->livesLost = round % 4;
    level->timeTaken = 37.0f * static_cast<float>(round);
    std::vector<int> before = spots(p);
    p.shuffleItems();
    std::vector<int> after = spots(p);
    EXPECT_EQ(std::set<int>(after.begin(), after.end()).size(), after.size()) << "round " << round;
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << "round " << round << ", bonus " << i;
  }
}

TEST_F(BonusPlacerTest, BlinksInTheLastFiveSecondsAndMovesOnceAfterThirty) {
  KeltoBonusPlacer& p = placer(2, 4);
  step();
  const std::vector<int> first = spots(p);
  ASSERT_EQ(first, (std::vector<int>{1, 2}));
  bool hidden = false, shown = false;
  // The 31 s bound ends the loop even if the move does not come; the checks below then fail.
  while (spots(p) == first && level->timeTaken < 31) {
    step();
    // Tested up to 24.9 s instead of 25, which leaves a few frames of margin around the start of
    // the blinking.
    if (level->timeTaken < 24.9f) {
      ASSERT_TRUE(glow(p, 0).activeSelf()) << level->timeTaken;
      ASSERT_TRUE(glow(p, 1).activeSelf()) << level->timeTaken;
    } else if (spots(p) == first) {
      (glow(p, 0).activeSelf() ? shown : hidden) = true;
      EXPECT_EQ(glow(p, 0).activeSelf(), glow(p, 1).activeSelf()) << "they blink together";
    }
  }
  EXPECT_TRUE(hidden && shown) << "blinked before the move";
  EXPECT_GE(level->timeTaken, 30.0f);
  EXPECT_LT(level->timeTaken, 30.0f + 2.5f / 60.0f) << "moved in the first frame after 30 s";
  // Just past 30 s is slightly over half a minute and rounds to 1, so the step is 0 + 1 + 1 = 2:
  // spot 1 goes to 3, and spot 2 goes to 4, which wraps to 0. At exactly 30 s the half would round
  // to 0 and the step would be 1.
  EXPECT_EQ(spots(p), (std::vector<int>{3, 0})) << "just past 30 s the minutes round up: a step of 2";
  step();
  EXPECT_TRUE(glow(p, 0).activeSelf());
  EXPECT_TRUE(glow(p, 1).activeSelf());
  // Not again until the next full 30 seconds.
  const std::vector<int> second = spots(p);
  while (level->timeTaken < 59.5f) step();
  // The wait ended half a second before the next move is due at 60 s.
  EXPECT_EQ(spots(p), second);
}

struct BlinkAt {
  // Sixteenths are exact in binary floating point, so the edge can be tested sharply: frame 24 is
  // exactly 1.5 s and still hidden, frame 25 is 1.5625 s and shown. Frame 52 is 3.25 s, which is
  // 0.25 into the next cycle, hidden again.
  int frames;  // of 1/16 s each: the game time since start
  bool shown;
};

TEST_F(BonusPlacerTest, At27SecondsTheGlowShowsWhileGameTimeModuloThreeIsAboveHalf) {
  manager->doCutscene(true);  // level time held at 27 s, game time runs
  KeltoBonusPlacer& p = placer(1, 3);
  level->timeTaken = 27;
  const BlinkAt table[] = {{16, false}, {24, false}, {25, true}, {28, true}, {47, true}, {52, false}, {76, true}};
  int at = 0;
  for (BlinkAt b : table) {
    // The table counts frames from the start, so only the difference is stepped, such as 19 frames
    // from 28 to 47.
    step(b.frames - at, 1.0f / 16.0f);
    at = b.frames;
    EXPECT_EQ(glow(p, 0).activeSelf(), b.shown) << "at " << b.frames / 16.0 << " s of game time";
  }
  EXPECT_FLOAT_EQ(level->timeTaken, 27);
}

TEST_F(BonusPlacerTest, APauseInTheBlinkingFreezesTheCycle) {
  KeltoBonusPlacer& p = placer(2, 4);
  step();
  const std::vector<int> first = spots(p);
  level->timeTaken = 28;
  step(7);
  manager->doPause(true);
  step();
  const bool frozenGlow = glow(p, 0).activeSelf();
  // 600 frames are 10 s, far more than the two seconds left before the move; a clock that kept
  // running would change the glow and move the bonuses.
  for (int i = 0; i < 600; ++i) {
    step();
    ASSERT_EQ(glow(p, 0).activeSelf(), frozenGlow);
  }
  EXPECT_NEAR(level->timeTaken, 28 + 7.0f / 60.0f, 1e-4f);
  EXPECT_EQ(spots(p), first);
  manager->doPause(false);
  while (spots(p) == first && level->timeTaken < 31) step();
  EXPECT_GE(level->timeTaken, 30.0f);
  EXPECT_NE(spots(p), first);
}

TEST_F(BonusPlacerTest, TooFewSpotsIsOneErrorAndTheBonusesStayPut) {
  // Three spots for three bonuses is the boundary case: an equal number is already too few.
  for (int spotCount : {3, 0}) {
    SCOPED_TRACE(spotCount);
    KeltoBonusPlacer& p = placer(3, spotCount);
    step();
    p.shuffleItems();
    level->timeTaken = 29;
    // Two seconds from 29 s lead past 30 s, so the first shuffle, the direct call and the timed
    // move have all had their chance, yet the error may appear only once. The log is not cleared
    // between the rounds; the spot count in the text keeps them apart.
    step(120);  // through a move
    EXPECT_EQ(spots(p), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(f.tw().log().count(LogLevel::Error, "Bonus Placer: the bonus placer has " + std::to_string(spotCount) +
                                                      " spots for 3 bonuses and needs more spots than bonuses; "
                                                      "the bonuses stay put"),
              1u);
    p.object().destroy();
    step();
  }
}

TEST_F(BonusPlacerTest, WithoutALevelManagerItWarnsOnceAndDoesNothing) {
  level->object().destroy();
  // Lets the destruction take effect, so that the singleton reads as empty before the placer is
  // built.
  step();
  ASSERT_FALSE(KeltoLevelManager::singleton);
  // Four spots would be enough for two bonuses, so only the absent level manager can hold them
  // back.
  KeltoBonusPlacer& p = placer(2, 4);
  step(120);
  p.shuffleItems();
  EXPECT_EQ(spots(p), (std::vector<int>{0, 0}));
  EXPECT_TRUE(glow(p, 0).activeSelf());
  EXPECT_EQ(f.tw().log().count(LogLevel::Warning, "Bonus Placer: the bonus placer needs a level manager; the bonuses stay put"), 1u);
}

}  // namespace
}  // namespace kelto
