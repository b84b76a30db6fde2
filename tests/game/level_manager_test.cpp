/*
 * Tests KeltoLevelManager: starting lives, shard streaks and quotas, deaths, commands to enemies,
 * resets and the level timer. The game manager is started before the level is created, because the
 * level reads the shard total and the progression sheet as it activates. Shards go in through
 * getShard, so one call moves the total, the streak, the best streak and the quotas together.
 * Enemy commands go through the shared enemiesInPlay list, which can change while a command is
 * walking it.
 */
#include <gtest/gtest.h>

#include "actors/kelto_enemy_behavior_base.h"
#include "actors/kelto_entity_player.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_level_manager.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count of reached thresholds is used as an index into levels. Total 0 reaches next:0, the
    // count is 1, and entry 1 gives 7 lives.
    f.startManager("{\"totalShards\":0}", "{levels:[{next:0,lives:5},{next:100,lives:7}]}");
    auto& o = f.world().createObject("Level");
    o.setActive(false);
    level = o.add<KeltoLevelManager>();
    o.setActive(true);
  }
  // Builds an enemy while its object is off, so the boss flag and the indicator are in place when
  // it enters play.
  KeltoEnemyBehaviorBase& enemy(bool boss = false) {
    auto& o = f.world().createObject("Enemy");
    o.setActive(false);
    auto* e = o.add<KeltoEnemyBehaviorBase>();
    e->bossEnemy = boss;
    auto& reveal = f.world().createObject("Reveal", &o.node());
    e->revealIndicator = &reveal;
    o.setActive(true);
    return *e;
  }
  // Collects one at a time on purpose: lives and quotas are paid on exact counts, which a direct
  // write to the streak would jump over.
  void shards(int n) {
    for (int i = 0; i < n; ++i) level->getShard();
  }

  GameFixture f;
  KeltoLevelManager* level = nullptr;
};

TEST_F(LevelManagerTest, StartingLivesComeFromTheProgressionSheet) {
  EXPECT_EQ(KeltoLevelManager::singleton.get(), level);
  EXPECT_EQ(level->livesLeft, 7) << "total 0 reaches the first threshold: level 1";
}

TEST_F(LevelManagerTest, StreakLivesOnlyForNewBestsAt200And500) {
  auto& notice = f.world().createObject("ExtraLife");
  notice.setActive(false);
  auto& guiObj = f.world().createObject("Gui");
  auto* gui = guiObj.add<KeltoGameGUI>();
  gui->extraLifeMessage = &notice;
  f.tw().step();  // the display records itself before its first frame
  int lives = level->livesLeft;
  shards(199);
  EXPECT_EQ(level->livesLeft, lives);
  shards(1);
  EXPECT_EQ(level->livesLeft, lives + 1);
  EXPECT_TRUE(notice.activeSelf());
  // The death takes back the life won at 200 and ends the streak, but the best streak stays 200.
  // The next 200 therefore pays nothing, and the life comes at 500. In all 200 + 200 + 300 = 700
  // shards are collected.
  level->die();
  shards(200);
  EXPECT_EQ(level->livesLeft, lives) << "a second streak of 200 is no new best";
  shards(300);
  EXPECT_EQ(level->livesLeft, lives + 1) << "500 in one streak";
  EXPECT_EQ(level->maxStreak, 500);
  EXPECT_EQ(level->shardsCollected, 700);
}

TEST_F(LevelManagerTest, ABrokenStreakOf199PaysAtTheNextStreaks200th) {
  int lives = level->livesLeft;
  shards(199);
  level->die();
  // The best streak is 199, so 199 again changes nothing and the death's cost still shows. The
  // next shard makes 200, a new best, and pays the life.
  shards(199);
  EXPECT_EQ(level->livesLeft, lives - 1);
  shards(1);
  EXPECT_EQ(level->livesLeft, lives);
}

TEST_F(LevelManagerTest, QuotasFireOnceOnTheirExactCountInOrder) {
  std::vector<std::string> fired;
  // The quota of 0 sits between two equal ones. It never fires, because the first shard already
  // makes the count 1, and it does not keep "b" from firing after "a".
  for (auto [req, tag] : std::vector<std::pair<int, std::string>>{{5, "a"}, {0, "zero"}, {5, "b"}}) {
    KeltoLevelManager::shardQuotas q;
    q.requirement = req;
    // A plain copy for the lambda to capture, since structured bindings cannot be captured before
    // C++20. The listener keeps its own text after the loop variables are gone.
    std::string t = tag;
    q.onQuotaReach.addListener([&fired, t] { fired.push_back(t); });
    level->m_shardQuotas.push_back(q);
  }
  shards(4);
  EXPECT_TRUE(fired.empty());
  shards(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
  shards(10);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(LevelManagerTest, DeathsCanTakeLivesBelowZero) {
  level->livesLeft = 0;
  shards(3);
  level->die();
  EXPECT_EQ(level->livesLeft, -1);
  EXPECT_EQ(level->livesLost, 1);
  EXPECT_EQ(level->shardStreak, 0);
  EXPECT_EQ(level->shardsCollected, 3);
  // Leaves 3 lives, not the 7 the sheet gave at the start.
  level->restoreToCheckpoint();
  EXPECT_EQ(level->livesLeft, 3);
}

TEST_F(LevelManagerTest, EnemyCommandsWalkTheEnemiesInPlay) {
  level->stunAllEnemies(2);  // no enemy yet: nothing happens
  KeltoEnemyBehaviorBase& a = enemy();
  KeltoEnemyBehaviorBase& boss = enemy(true);
  level->stunAllEnemies(2);
  level->stunAllEnemies(2);
  // Stuns add up, 2 + 2 = 4. This is read before a step, and so is the boss's opposite: its stun
  // is dropped in its own step, so it is checked after one.
  EXPECT_EQ(a.stunTime, 4);
  level->revealAllEnemies(true);
  EXPECT_TRUE(a.revealIndicator->activeSelf());
  level->die();
  EXPECT_FALSE(a.revealIndicator->activeSelf());
  f.tw().step();
  EXPECT_EQ(boss.stunTime, 0) << "a boss shrugs stuns off in its step";
  // Frenzy walks a copy: an enemy activated by a hook is not frenzied this time.
  auto& late = f.world().createObject("Late");
  late.setActive(false);
  auto* lateEnemy = late.add<KeltoEnemyBehaviorBase>();
  int lateFrenzy = 0, aFrenzy = 0;
  lateEnemy->onFrenzy.addListener([&] { ++lateFrenzy; });
  a.onFrenzy.addListener([&] {
    ++aFrenzy;
    // Puts a new enemy in play in the middle of the walk, the moment at which walking the live
    // list would go wrong.
    late.setActive(true);
  });
  level->frenzyAllEnemies();
  EXPECT_EQ(aFrenzy, 1);
  EXPECT_EQ(lateFrenzy, 0);
}

// Deactivates a chosen object whenever its own object is switched on or off.
struct SwitchOff : Script {
  // A handle, so a target that is unset or already destroyed is passed over by the null check in
  // off().
  Handle<SceneObject> target;
  void onActivate() override { off(); }
  void onDeactivate() override { off(); }
  void off() {
    if (SceneObject* t = target.get()) t->setActive(false);
  }
};

TEST(LevelManager, RevealReachesEveryEnemyWhenAnIndicatorTakesItsEnemyOutOfPlay) {
  for (bool reveal : {true, false}) {
    GameFixture g;
    g.startManager();
    auto* lm = g.world().createObject("Level").add<KeltoLevelManager>();
    std::vector<KeltoEnemyBehaviorBase*> enemies;
    for (int i = 0; i < 3; ++i) {
      auto& o = g.world().createObject("Enemy");
      auto* e = o.add<KeltoEnemyBehaviorBase>();
      // The first enemy's indicator stands apart and takes that enemy out of play as it switches.
      auto& indicator = g.world().createObject("Reveal", i == 0 ? nullptr : &o.node());
      // Starts in the opposite state, so the command has to switch the indicator and SwitchOff
      // gets its call.
      indicator.setActive(!reveal);
      // When the indicator is already on, adding the script activates it before target is
      // assigned. The empty handle makes that first call do nothing, so the enemy stays in play
      // until the command.
      if (i == 0) indicator.add<SwitchOff>()->target = &o;
      e->revealIndicator = &indicator;
      enemies.push_back(e);
    }
    ASSERT_EQ(KeltoEnemyBehaviorBase::enemiesInPlay->size(), 3u);
    lm->revealAllEnemies(reveal);
    // The first enemy left the list during the walk, yet the other two were still reached: no
    // neighbour was skipped when the list became shorter.
    EXPECT_EQ(KeltoEnemyBehaviorBase::enemiesInPlay->size(), 2u) << reveal;
    for (auto* e : enemies) EXPECT_EQ(e->revealIndicator->activeSelf(), reveal) << reveal;
  }
}

TEST_F(LevelManagerTest, ResetReturnsEnemiesAndThePlayerToTheirPlaces) {
  auto& spawn = f.world().createObject("Spawn");
  spawn.node().setPosition({1, 0, 2});
  level->yourSpawnPoint = &spawn.node();
  auto& playerObj = f.world().createObject("Player");
  auto* entity = playerObj.add<KeltoEntity>();
  auto* player = playerObj.add<KeltoEntityPlayer>();
  player->entityTarget = entity;
  // The enemy sits at its parent's origin, so its starting place in the world is {5, 0, 5}. It is
  // activated and stepped there before it is moved away.
  auto& home = f.world().createObject("EnemyHome");
  home.node().setPosition({5, 0, 5});
  auto& enemyObj = f.world().createObject("Enemy", &home.node());
  enemyObj.setActive(false);
  auto* e = enemyObj.add<KeltoEnemyBehaviorBase>();
  e->user = enemyObj.add<KeltoEntity>();
  enemyObj.setActive(true);
  f.tw().step();
  enemyObj.node().setPosition({9, 0, 9});
  playerObj.node().setPosition({7, 0, 7});
  e->aggro = true;
  int lost = 0;
  e->onLoseTarget.addListener([&] { ++lost; });
  level->reset();
  EXPECT_EQ(enemyObj.node().position(), (Vec3{5, 0, 5}));
  EXPECT_FALSE(e->aggro);
  EXPECT_EQ(lost, 0) << "reset ends the chase silently";
  EXPECT_EQ(playerObj.node().position(), (Vec3{1, 0, 2}));
  auto& checkpoint = f.world().createObject("Checkpoint");
  checkpoint.node().setPosition({3, 0, 3});
  // Replaces the spawn point for later resets; the player does not move until reset is called.
  level->changeYourSpawn(&checkpoint.node());
  level->reset();
  EXPECT_EQ(playerObj.node().position(), (Vec3{3, 0, 3}));
}

TEST_F(LevelManagerTest, TimerRunsOnlyWhileTheGameIsGoing) {
  f.tw().step(60);
  // Sixty steps make one second of play, so the paused stretch and the cutscene stretch would each
  // have added another if they counted.
  EXPECT_NEAR(level->timeTaken, 1.0f, 1e-3);
  KeltoGameManager::singleton->doPause(true);
  f.tw().step(60);
  KeltoGameManager::singleton->doPause(false);
  KeltoGameManager::singleton->doCutscene(true);
  f.tw().step(60);
  EXPECT_NEAR(level->timeTaken, 1.0f, 1e-3);
}

TEST_F(LevelManagerTest, ShowEnvSwitchesTheFullEnvironment) {
  auto& env = f.world().createObject("Env");
  level->fullEnv = &env;
  level->showEnv(false);
  EXPECT_FALSE(env.activeSelf());
  level->showEnv(true);
  EXPECT_TRUE(env.activeSelf());
}

TEST(LevelManager, StartingLivesPastTheSheetsLastLevelAreTheTopLevels) {
  struct Case {
    int totalShards;
    const char* sheet;
    int lives;
  };
  const char* sheet = "{levels:[{next:50,lives:5},{next:100,lives:7}]}";
  // 49 reaches nothing and takes entry 0; 50 reaches one and takes entry 1. 100 reaches two, past
  // the last index, and is held to entry 1, as is 5000. An empty list has no entry to hold to and
  // gives 3.
  for (Case c : {Case{49, sheet, 5}, Case{50, sheet, 7}, Case{100, sheet, 7}, Case{5000, sheet, 7},
                 Case{5000, "{levels:[]}", 3}}) {
    SCOPED_TRACE(c.totalShards);
    GameFixture g;
    g.startManager("{\"totalShards\":" + std::to_string(c.totalShards) + "}", c.sheet);
    auto* lm = g.world().createObject("Level").add<KeltoLevelManager>();
    EXPECT_EQ(lm->livesLeft, c.lives);
  }
}

}  // namespace
}  // namespace kelto
