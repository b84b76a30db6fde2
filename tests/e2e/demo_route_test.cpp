// The whole demo as a stranger plays it, headless: the title's New game, the
// briefing, Level01, its results and the debriefing, the level select, Level02
// and its story, the level select again, Level03, the finale, the credits and
// back to the title. Each scene is played by its own input script, from the
// frame the scene starts; the preferences store is a folder on disk, read
// again after the run is gone, and by the level select of a later start.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "app/scene_script_player.h"
#include "engine/input/input.h"
#include "engine/json/json_reader.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preferences_store.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "results/kelto_results_screen.h"
#include "results/stage_time_text.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;
using test::objectAt;

// What a level's results screen paid when it came up.
struct Payout {
  int reward = 0, shards = 0;
};

class DemoRoute : public ::testing::Test {
 protected:
  DemoRoute() {
    std::random_device rd;
    prefs = std::filesystem::temp_directory_path() / ("kelto-demo-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(prefs);
  }
  ~DemoRoute() override {
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
  }
  std::filesystem::path prefs;
};

TEST_F(DemoRoute, FromTheTitleThroughEveryLevelToTheCreditsAndBack) {
  std::map<int, Payout> paid;
  bool level03OpenedAfterLevel02 = false;
  {
    LevelRun run("Boot", "", test::LevelRunSetup{prefs.string(), {}});
    ASSERT_TRUE(run.loaded());
    World& w = run.world();
    // The demo's route: the scenes in the order a first play meets them, each
    // with the script that plays it from the frame it comes up.
    std::vector<std::string> axes;
    for (auto& a : w.service<Input>()->axes()) axes.push_back(a.name);
    InputRoute legs = readInputRoute(KELTO_SHIPPED_ASSETS "/Input/demo_route.txt", axes);
    ASSERT_EQ(legs.errors, std::vector<std::string>{});
    ASSERT_EQ(legs.legs.size(), 12u);
    ASSERT_EQ(legs.legs[7].scene, "LevelSelect");
    SceneScriptPlayer route(w, legs.legs, legs.folder);
    for (int frame = 0; frame < 60 * 60 * 12 && !route.finished() && route.error().empty(); ++frame) {
      size_t before = route.legsStarted();
      run.step();
      // The second visit to the level select: Level03's entry is open (the
      // entries look at the save when the scene starts).
      if (route.legsStarted() == 8 && before == 7) {
        run.step(30);
        auto* entry = objectAt(w, "Canvas/Entries/Level03").get<UISelectable>();
        level03OpenedAfterLevel02 = entry && entry->interactable;
      }
      // Each level's results screen, once it has started, holds what it paid.
      if (KeltoLevelManager* m = KeltoLevelManager::singleton.get())
        if (SceneObject* r = w.findActiveObject("ResultsScreen"))
          if (auto* results = r->get<KeltoResultsScreen>())
            paid[m->levelIndex] = {results->totalReward, m->shardsCollected};
    }
    EXPECT_EQ(route.error(), "");
    EXPECT_TRUE(route.finished()) << "the route stopped after " << route.legsStarted() << " scenes";
    run.step(10);
    EXPECT_EQ(w.service<SceneManager>()->activeSceneName(), "Boot") << "the credits end at the title";
    for (const LogLine& l : run.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }
  EXPECT_TRUE(level03OpenedAfterLevel02) << "Level02's first clear opens Level03 in the level select";

  // After the run: what the store holds.
  Log log;
  log.setStderr(false);
  std::optional<std::string> stored = PreferencesStore(prefs.string(), log).getString("GameData");
  ASSERT_TRUE(stored.has_value());
  JsonValue save = parseJsonOrNull(*stored);
  ASSERT_EQ(paid.size(), 3u) << "a results screen in every level";
  int expected = 0;
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(save["clearedLevels"][level].asInt(), 1);
    const JsonValue& best = save["stageRecords"][level];
    EXPECT_EQ(best["set"].asInt(), 1);
    EXPECT_GT(best["time"].asNumber(), 10.0);
    EXPECT_EQ(best["shards"].asInt(), paid[level].shards);
    EXPECT_EQ(best["rank"].asInt(), paid[level].reward);
    EXPECT_EQ(save["stageRecordsStory"][level]["shards"].asInt(), paid[level].shards);
    EXPECT_GT(paid[level].shards, 50);
    EXPECT_GT(paid[level].reward, 0);
    expected += paid[level].reward + paid[level].shards;
  }
  EXPECT_EQ(save["clearedLevels"][3].asInt(), 0);
  EXPECT_EQ(save["totalShards"].asInt(), expected) << "every first clear pays its reward and its shards once";

  // A later start of the game: the level select offers all three levels, and
  // each entry shows that level's stored record, picture and figure.
  LevelRun again("LevelSelect", "", test::LevelRunSetup{prefs.string(), {}});
  ASSERT_TRUE(again.loaded());
  World& w = again.world();
  again.step(3);
  const char* entries[] = {"Level01", "Level02", "Level03"};
  for (int level = 0; level < 3; ++level) {
    const std::string name = entries[level];
    SCOPED_TRACE(name);
    const std::string entry = "Canvas/Entries/" + name;
    EXPECT_FALSE(objectAt(w, entry + "/Locked").activeSelf());
    auto* button = objectAt(w, entry).get<UIButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->interactable);
    button->click();
    again.step();
    const JsonValue& best = save["stageRecords"][level];
    const std::string shown = objectAt(w, "Canvas/Record/Text").get<UIText>()->text;
    EXPECT_EQ(shown.rfind("Best time " + formatStageTime(static_cast<float>(best["time"].asNumber())) + "\nShards " +
                              std::to_string(best["shards"].asInt()) + " ",
                          0),
              0u)
        << shown;
    EXPECT_NE(shown.find("Score " + std::to_string(best["rank"].asInt() + best["shards"].asInt())), std::string::npos)
        << shown;
    auto& header = objectAt(w, "Canvas/Record/Header").get<UIImage>()->sprite;
    ASSERT_TRUE(header);
    EXPECT_EQ(header->path(), "Sprites/LevelSelect/level0" + std::to_string(level + 1));
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(objectAt(w, std::string("Figures/") + entries[other]).activeSelf(), other == level) << entries[other];
  }
  EXPECT_EQ(again.log().countLevel(LogLevel::Error), 0u);
}

// The credits roll to "The End", hold it and go to the title by themselves; a
// key or a click goes there at once, and only once.
TEST(Credits, TheRollEndsAtTheTitleAndAKeyOrAClickCutsItShort) {
  for (const char* how : {"wait", "Return", "Escape", "pad B", "click"}) {
    SCOPED_TRACE(how);
    LevelRun run("Credits", "");
    ASSERT_TRUE(run.loaded());
    World& w = run.world();
    auto scene = [&] { return w.service<SceneManager>()->activeSceneName(); };
    run.step(60);
    ASSERT_EQ(scene(), "Credits");
    Input& input = *w.service<Input>();
    std::string what = how;
    if (what == "wait") {
      // The roll rises, stops with "The End" on screen, and some seconds later the title comes.
      UIRect& roll = *objectAt(w, "Canvas/Roll").get<UIRect>();
      float last = roll.anchoredPosition.y;
      int still = 0;
      ASSERT_TRUE(run.stepUntil(
          [&] {
            still = roll.anchoredPosition.y == last ? still + 1 : 0;
            EXPECT_GE(roll.anchoredPosition.y, last) << "it only rises";
            last = roll.anchoredPosition.y;
            return still == 30;
          },
          60 * 60));
      EXPECT_GT(last, 720) << "the whole roll went up";
      EXPECT_EQ(scene(), "Credits");
      int held = 0;
      ASSERT_TRUE(run.stepUntil([&] { return ++held, scene() == "Boot"; }, 60 * 60));
      EXPECT_GT(held, 60 * 3) << "The End stays a while";
      continue;
    }
    int press = 0;  // a click: the button goes down in the next frame and up in the one after
    if (what == "click") {
      input.addFeeder([&press](Input& in) {
        if (press < 2) in.setPointerButton(0, press++ == 0, {640, 300});
      });
      run.step();
    } else {
      KeyId k = what == "Return"   ? KeyId(Key::Return)
                : what == "Escape" ? KeyId(Key::Escape)
                                   : KeyId(Key::JoystickButton1);
      input.queueKey(k, true);
      run.step();
      input.queueKey(k, false);
    }
    EXPECT_TRUE(run.stepUntil([&] { return scene() == "Boot"; }, 10));
    EXPECT_EQ(run.log().count(LogLevel::Info, "SceneManager: loaded the scene 'Boot'"), 1u);
  }
}

}  // namespace
}  // namespace kelto
