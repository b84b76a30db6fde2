/*
 * Checks that a scene choice picks the first of its candidates that the build list contains, and
 * that going there with no match leaves the current scene in place and logs an error.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "menus/kelto_scene_choice.h"
#include "menus/kelto_scene_transition.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

TEST(SceneChoice, GoesToTheFirstSceneTheBuildHas) {
  struct Case {
    const char* buildList;
    const char* chosen;  // empty: none of them
  };
  for (Case c : {Case{"- Title\n- LevelSelect\n- Level01\n", "LevelSelect"}, Case{"- Title\n- Level01\n", "Level01"},
                 Case{"- Title\n", ""}}) {
    GameFixture f;
    f.writeAsset("build_list.yaml", c.buildList);
    // Every scene file exists in every case, so the build list alone decides the choice.
    for (const char* s : {"Title", "LevelSelect", "Level01"})
      f.writeAsset(std::string("Scenes/") + s + ".yaml", std::string("objects:\n  - name: In ") + s + "\n");
    auto* scenes = &f.world().setService(std::make_unique<SceneManager>(f.world(), f.assets().string()));
    ASSERT_TRUE(scenes->loadSceneNow("Title"));
    SceneObject& o = f.world().createObject("Menu");
    auto* transition = o.add<KeltoSceneTransition>();
    // An immediate change, so the single step after go() is enough to arrive.
    transition->async = false;
    auto* choice = o.add<KeltoSceneChoice>();
    choice->transition = transition;
    choice->scenes = {"LevelSelect", "Level01"};
    EXPECT_EQ(choice->chosenScene(), c.chosen);
    choice->go();
    f.tw().step();
    // An empty name starts with the terminating zero and takes the else branch. The error there
    // names Level01, the last candidate.
    if (*c.chosen) {
      EXPECT_EQ(scenes->activeSceneName(), c.chosen);
    } else {
      EXPECT_EQ(scenes->activeSceneName(), "Title");
      EXPECT_TRUE(f.tw().log().contains(LogLevel::Error,
                                        "SceneTransition Error: The scene 'Level01' does not exist on the list."));
    }
  }
}

}  // namespace
}  // namespace kelto
