// The level select's record display and level start.
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "menus/kelto_scene_transition.h"
#include "results/kelto_replay_menu.h"
#include "tests/results/results_fixture.h"

namespace kelto {
namespace {

using test::freshSave;
using test::ResultsFixture;

// Runs the level select over a save document and reads back what it shows: the record text, the
// rank picture, the header sprite and the active figure. Each test calls start() with a save,
// picks a level with changeLevelTarget() and compares the outputs; one goes on through
// startLevel() to a scene change. The menu holds three levels, so 0 to 2 are valid targets.
// Records come from JSON text given to start() or from the fixture's finish(), which plays a run
// in the same world.
class ReplayMenuTest : public ::testing::Test {
 protected:
  // A test may call this again: the old world goes, so pointers taken from it must not be used
  // afterwards, and menu points into the new one.
  void start(const std::string& save) {
    rf.reset();  // one world at a time: a new one resets the game's static state
    rf = std::make_unique<ResultsFixture>(save);
    auto& o = rf->world().createObject("LevelSelect");
    menu = o.add<KeltoReplayMenu>();
    menu->records = rf->world().createObject("Records", &o.node()).add<UIText>();
    menu->rankImage = rf->world().createObject("Rank", &o.node()).add<UIImage>();
    menu->selectionHeader = rf->world().createObject("Header", &o.node()).add<UIImage>();
    menu->rankSprites = rf->rankPictures;
    for (int i = 0; i < 3; ++i) {
      KeltoReplayMenu::level l;
      auto& actor = rf->world().createObject("Figure" + std::to_string(i));
      // Figures start hidden, so one that is active later was turned on by changeLevelTarget().
      actor.setActive(false);
      l.actor = &actor;
      l.levelSprite = std::make_shared<Sprite>();
      l.levelSprite->setPath("Header" + std::to_string(i));
      // Scene names count from 1 while the sprites count from 0: index 1 has Header1 and Level02.
      l.sceneTarget = "Level0" + std::to_string(i + 1);
      menu->levels.push_back(l);
    }
  }
  bool figureShown(int i) { return menu->levels[static_cast<size_t>(i)].actor->activeSelf(); }
  // Gives the sprite's path even when the image is disabled, so a hidden picture needs a check of
  // enabled() as well.
  std::string rank() { return menu->rankImage->sprite ? menu->rankImage->sprite->path() : "none"; }

  std::unique_ptr<ResultsFixture> rf;
  KeltoReplayMenu* menu = nullptr;
};

TEST_F(ReplayMenuTest, ShowsTheStoredBestRecordOfTheChosenLevel) {
  std::string save = freshSave();
  // The searched text is 21 characters long, so exactly the first two slots are replaced and the
  // other eight stay empty.
  save.replace(
      save.find("\"stageRecords\":[{},{}"), 21,
      R"("stageRecords":[{},{"time":83.42,"shards":150,"bonus":2,"secrets":0,"deaths":4,"streak":77,"rank":100,"set":1})");
  start(save);
  menu->changeLevelTarget(1);
  // 83.42 seconds read as 1:23.42, and the last number is rank 100 plus 150 shards.
  EXPECT_EQ(menu->records->text, "1:23.42|150|2|0|4|77|250") << "score: best reward sum plus best shards";
  EXPECT_EQ(rank(), "Rank/S");
  EXPECT_EQ(menu->selectionHeader->sprite->path(), "Header1");
  EXPECT_TRUE(figureShown(1));
  EXPECT_FALSE(figureShown(0));
  // Here the old and the new figure are the same object; hiding the old one after showing the new
  // one would leave none.
  menu->changeLevelTarget(1);
  EXPECT_TRUE(figureShown(1)) << "choosing the shown level again keeps its figure";
  EXPECT_EQ(menu->records->text, "1:23.42|150|2|0|4|77|250");
  menu->changeLevelTarget(2);
  EXPECT_FALSE(figureShown(1));
  EXPECT_TRUE(figureShown(2));
  EXPECT_EQ(menu->records->text, "not played") << "never finished: no record of zeros";
  EXPECT_FALSE(menu->rankImage->enabled()) << "and no rank picture";
  menu->changeLevelTarget(1);
  EXPECT_TRUE(menu->rankImage->enabled()) << "a finished level shows its picture again";
}

// Keys holding zeros are no mark. A cleared flag, a set mark, a time or a rank above zero is
// enough by itself.
TEST_F(ReplayMenuTest, ALevelCountsAsPlayedOnceAFinishLeftAMark) {
  struct Case {
    const char* save;
    bool played;
  } cases[] = {
      {R"({"clearedLevels":[0],"stageRecords":[{"time":0,"shards":0,"bonus":0,"secrets":0,"deaths":0,"streak":0,"rank":0}]})", false},
      {R"({"stageRecords":[{}]})", false},
      {R"({"clearedLevels":[1],"stageRecords":[{}]})", true},
      {R"({"stageRecords":[{"set":1,"rank":0,"time":0}]})", true},
      {R"({"stageRecords":[{"time":61.5}]})", true},
      {R"({"stageRecords":[{"rank":39}]})", true},
      {R"({"clearedLevels":[0,1],"stageRecords":[{},{"set":1}]})", false},  // only the level after was finished
  };
  for (const Case& c : cases) {
    start(c.save);
    menu->changeLevelTarget(0);
    EXPECT_EQ(menu->records->text == "not played", !c.played) << c.save;
    EXPECT_EQ(menu->rankImage->enabled(), c.played) << c.save;
  }
}

// The counts are the record's own JSON text: a count the record lacks (a
// finish that stored only its time) reads "null", and a hand-written one
// shows as its JSON text.
TEST_F(ReplayMenuTest, CountsShowTheRecordsOwnText) {
  start(R"({"stageRecords":[{"set":1,"time":61.5,"shards":12.50,"deaths":"2"}]})");
  menu->changeLevelTarget(0);
  // The score takes the missing rank as 0 and drops the fraction of 12.5 shards, which gives 12.
  EXPECT_EQ(menu->records->text, "1:01.50|12.5|null|null|\"2\"|null|12");
}

TEST_F(ReplayMenuTest, ShowsWhatAFinishStored) {
  start(freshSave());
  // Against the standard sheet, two of two secrets earn 20 and the other four values 15 each: 80
  // in all.
  rf->finish({61.5f, 120, 2, 3, 2, 2, 1, 60});
  menu->changeLevelTarget(0);
  EXPECT_EQ(menu->records->text, "1:01.50|120|2|2|1|60|" + std::to_string(rf->results->totalReward + 120));
  EXPECT_EQ(rank(), "Rank/A") << "reward 80";
}

TEST_F(ReplayMenuTest, RankBandsOfTheBestRewardSum) {
  // The values sit on both sides of each border: S at 100, A from 80, B from 40, C below.
  for (auto [reward, picture] : std::vector<std::pair<int, const char*>>{
           {100, "Rank/S"}, {99, "Rank/A"}, {80, "Rank/A"}, {79, "Rank/B"}, {40, "Rank/B"}, {39, "Rank/C"}}) {
    start("{\"stageRecords\":[{\"rank\":" + std::to_string(reward) + "}]}");
    menu->changeLevelTarget(0);
    EXPECT_EQ(rank(), picture) << reward;
  }
}

TEST_F(ReplayMenuTest, ALevelOutsideTheListIsReportedAndChangesNothing) {
  start(freshSave());
  menu->changeLevelTarget(0);
  menu->changeLevelTarget(5);
  menu->changeLevelTarget(-1);
  EXPECT_EQ(menu->levelTarget, 0);
  EXPECT_TRUE(figureShown(0));
  EXPECT_EQ(rf->log().count(LogLevel::Error, "KeltoReplayMenu: no level 5 to show (the menu has 3)"), 1u);
}

TEST_F(ReplayMenuTest, StartLevelChangesToTheShownLevelsScene) {
  start(freshSave());
  // Level03 is left off the list on purpose, so the menu's last level names a scene that cannot be
  // loaded.
  rf->f.writeAsset("build_list.yaml", "- Select\n- Level01\n- Level02\n");
  rf->f.writeAsset("Scenes/Select.yaml", "objects:\n  - name: SelectMarker\n");
  rf->f.writeAsset("Scenes/Level02.yaml", "objects:\n  - name: Level02Marker\n");
  rf->world().setService(std::make_unique<SceneManager>(rf->world(), rf->f.assets().string()));
  auto* t = rf->world().createObject("Transition").add<KeltoSceneTransition>();
  t->async = false;
  menu->startLevel();
  EXPECT_TRUE(
      rf->log().contains(LogLevel::Error, "KeltoReplayMenu: no scene transition is bound; cannot start a level"));
  menu->transition = t;
  menu->changeLevelTarget(2);
  menu->startLevel();
  EXPECT_TRUE(
      rf->log().contains(LogLevel::Error, "SceneTransition Error: The scene 'Level03' does not exist on the list."));
  // The refused start must not block the next one; with async off, a single step brings in the new
  // scene.
  menu->changeLevelTarget(1);
  menu->startLevel();
  rf->f.tw().step();
  EXPECT_NE(rf->world().findActiveObject("Level02Marker"), nullptr);
}

}  // namespace
}  // namespace kelto
