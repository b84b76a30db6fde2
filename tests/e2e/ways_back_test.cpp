// Every scene a player can reach has a way back to the title, with the
// keyboard and with a pad.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene_manager.h"
#include "input_actions/menu_manager.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;

TEST(WaysBack, EveryPlayableSceneReturnsToTheTitle) {
  struct Case {
    const char* scene;
    const char* how;
    const char* script;
  } cases[] = {
      {"TestLevel", "Escape", "30 tap Escape\n"},
      {"TestLevel", "Backspace", "30 tap Backspace\n"},
      {"TestLevel", "pad Start", "30 tap JoystickButton7\n"},
      {"TestLevel", "pad B", "30 tap JoystickButton1\n"},
      {"Showroom", "Escape", "30 tap Escape\n"},
      {"Showroom", "pad B", "30 tap JoystickButton1\n"},
      {"LevelSelect", "Escape", "30 tap Escape\n"},
      {"LevelSelect", "pad B", "30 tap JoystickButton1\n"},
      {"Credits", "Escape", "30 tap Escape\n"},
      {"Credits", "pad B", "30 tap JoystickButton1\n"},
      {"Showroom", "its Back button, by the arrows and Return",
       "30 tap DownArrow\n34 tap DownArrow\n38 tap DownArrow\n42 tap DownArrow\n46 tap Return\n"},
      {"Level01", "the pause panel's Quit to title, confirmed",
       "30 tap Escape\n40 tap DownArrow\n44 tap DownArrow\n48 tap DownArrow\n52 tap Return\n"
       "60 tap LeftArrow\n64 tap Return\n"},
  };
  // The levels share one display, and with it the pause panel.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  const Case& pausePanel = cases[std::size(cases) - 1];
  for (const char* level : {"Level02", "Level03"}) all.push_back({level, pausePanel.how, pausePanel.script});
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(c.scene) + " by " + c.how);
    LevelRun run(c.scene, LevelRun::ScriptText{c.script});
    ASSERT_TRUE(run.loaded());
    auto& scenes = *run.world().service<SceneManager>();
    EXPECT_TRUE(run.stepUntil([&] { return scenes.activeSceneName() == "Boot"; }, 300))
        << "still in " << scenes.activeSceneName();
  }
}

TEST(WaysBack, EscapeInTheShowroomsControlsMenuClosesTheMenuAndStaysInTheShowroom) {
  // Tab opens the controls menu; a cancel key there closes the menu, as Tab
  // does, and does not leave the scene.
  for (const char* cancel : {"Escape", "JoystickButton1"}) {
    SCOPED_TRACE(cancel);
    LevelRun run("Showroom", LevelRun::ScriptText{fmt::format("20 tap Tab\n40 tap {}\n", cancel)});
    ASSERT_TRUE(run.loaded());
    auto& scenes = *run.world().service<SceneManager>();
    run.step(30);
    auto* menu = test::objectAt(run.world(), "Canvas/ControlsMenu").get<Quorvane::Examples::MenuManager>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isOpened());
    run.step(170);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(scenes.activeSceneName(), "Showroom");
  }
}

}  // namespace
}  // namespace kelto
