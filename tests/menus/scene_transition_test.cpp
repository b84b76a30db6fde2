#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_image.h"
#include "menus/kelto_scene_transition.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// Three scenes; Home carries a persistent transition overlay with a loading bar.
class SceneTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.writeAsset("build_list.yaml", "- Home\n- Level\n- Other\n");
    f.writeAsset("Scenes/Home.yaml", R"(objects:
  - name: HomeMarker
  - name: Overlay
    components:
      - type: PersistentObject
      - type: KeltoSceneTransition
        loadingBar: Overlay/Bar
    children:
      - name: Bar
        components:
          - type: UIImage
)");
    f.writeAsset("Scenes/Level.yaml", "objects:\n  - name: LevelMarker\n");
    f.writeAsset("Scenes/Other.yaml", "objects:\n  - name: OtherMarker\n");
    scenes = &f.world().setService(std::make_unique<SceneManager>(f.world(), f.assets().string()));
    ASSERT_TRUE(scenes->loadSceneNow("Home"));
    transition = f.world().findActiveObject("Overlay")->get<KeltoSceneTransition>();
    ASSERT_NE(transition, nullptr);
  }
  // Steps frames until the background parse is done and the frame-end activation ran.
  void settle(int frames = 3) {
    for (int i = 0; i < frames; ++i) {
      scenes->waitForBackgroundWork();
      f.tw().step();
    }
  }
  bool present(const char* name) { return f.world().findActiveObject(name) != nullptr; }

  GameFixture f;
  SceneManager* scenes = nullptr;
  KeltoSceneTransition* transition = nullptr;
};

TEST_F(SceneTransitionTest, UnknownSceneIsReportedAndChangesNothing) {
  transition->changeScene("Nowhere");
  settle();
  // The fixed message, then where the transition was written.
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Error, "SceneTransition Error: The scene 'Nowhere' does not exist on the list. "
                                                     "(at \"Overlay\", " +
                                                         (f.assets() / "Scenes/Home.yaml").string() + ":3)"));
  EXPECT_FALSE(KeltoSceneTransition::isLoading);
  EXPECT_TRUE(present("HomeMarker"));
}

TEST_F(SceneTransitionTest, ImmediateChangeSkipsHookAndKeepsPause) {
  KeltoGameManager& gm = f.startManager();
  gm.doPause(true);
  int completed = 0;
  transition->onComplete.addListener([&] { ++completed; });
  transition->async = false;
  transition->changeScene("Level");
  f.tw().step();
  EXPECT_TRUE(present("LevelMarker"));
  EXPECT_FALSE(present("HomeMarker"));
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(gm.pause);
  EXPECT_FALSE(KeltoSceneTransition::isLoading);
}

TEST_F(SceneTransitionTest, BackgroundChangeCompletesLeavesPauseAndRemovesTheCopy) {
  KeltoGameManager& gm = f.startManager();
  gm.doPause(true);
  gm.doCutscene(true);
  transition->changeScene("Level");
  EXPECT_TRUE(KeltoSceneTransition::isLoading);
  EXPECT_TRUE(present("HomeMarker")) << "the change is in the background";
  // The copy is the second overlay; its hook is the one that fires.
  settle(4);
  EXPECT_TRUE(present("LevelMarker"));
  EXPECT_FALSE(present("HomeMarker"));
  EXPECT_FALSE(KeltoSceneTransition::isLoading);
  EXPECT_FALSE(gm.pause);
  EXPECT_FALSE(gm.cutscene);
  EXPECT_EQ(f.world().clock().timeScale(), 1.0f);
  SceneObject* overlay = f.world().findActiveObject("Overlay");
  ASSERT_NE(overlay, nullptr) << "persistent overlay survives";
  EXPECT_EQ(overlay->get<KeltoSceneTransition>()->loadingBar->fillAmount(), 1.0f);
  size_t overlays = 0;
  for (SceneObject* r : f.world().roots())
    if (r->name() == "Overlay") ++overlays;
  EXPECT_EQ(overlays, 2u);
  f.tw().run(3.2f);
  overlays = 0;
  for (SceneObject* r : f.world().roots())
    if (r->name() == "Overlay") ++overlays;
  EXPECT_EQ(overlays, 1u) << "the copy goes 3 seconds after completion";
}

// A pause the player takes in the new scene's first frame (the frame the
// change completes in) stays; the pause the change began under goes.
TEST_F(SceneTransitionTest, APauseTakenInTheNewScenesFirstFrameStays) {
  KeltoGameManager& gm = f.startManager();
  bool pausedThere = false;
  f.world().addPhaseHook(FramePhase::Render, [&] {
    if (!pausedThere && present("LevelMarker")) {
      pausedThere = true;
      gm.doPause(true);  // the player's pause key, in the level's first frame
    }
  });
  transition->changeScene("Level");
  settle(4);
  ASSERT_TRUE(pausedThere);
  ASSERT_FALSE(KeltoSceneTransition::isLoading) << "the change is done";
  EXPECT_TRUE(gm.pause);
  EXPECT_EQ(f.world().clock().timeScale(), 0.0f);
}

TEST_F(SceneTransitionTest, ASecondRequestWhileAChangeIsUnderWayLoadsNothingMore) {
  // A player who presses the button again, at once or a few frames later.
  struct Case {
    const char* what;
    bool async;
    const char* second;
  } cases[] = {
      {"background, same scene", true, "Level"},
      {"background, another scene", true, "Other"},
      {"at once, same frame", false, "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(scenes->loadSceneNow("Home"));
    transition = f.world().findActiveObject("Overlay")->get<KeltoSceneTransition>();
    f.tw().log().clear();
    transition->async = c.async;
    // Both presses inside one frame, as the GUI pass delivers them.
    KeltoSceneTransition* t = transition;
    int hook = f.world().addPhaseHook(FramePhase::Gui, [t, &c] {
      t->changeScene("Level");
      t->changeScene(c.second);
    });
    f.tw().step();
    f.world().removePhaseHook(hook);
    settle(1);
    if (c.async) transition->changeScene(c.second);  // a frame later, still loading
    settle(4);
    EXPECT_TRUE(present("LevelMarker"));
    EXPECT_FALSE(present("OtherMarker"));
    size_t loads = 0;
    for (const LogLine& l : f.tw().log().lines()) loads += l.text.rfind("SceneManager: loaded the scene", 0) == 0;
    EXPECT_EQ(loads, 1u);
    EXPECT_TRUE(f.tw().log().containsText("a change of scene is under way"));
    // Once in, the next change is free to go.
    f.tw().run(3.2f);
    transition = f.world().findActiveObject("Overlay")->get<KeltoSceneTransition>();
    transition->async = false;
    transition->changeScene("Other");
    settle(1);
    EXPECT_TRUE(present("OtherMarker"));
  }
}

TEST_F(SceneTransitionTest, HoldFlagKeepsTheOldSceneWithAFullBar) {
  transition->setHoldFlag(true);
  transition->changeScene("Level");
  settle(10);
  EXPECT_TRUE(present("HomeMarker"));
  EXPECT_TRUE(KeltoSceneTransition::isLoading);
  KeltoSceneTransition* copy = nullptr;
  for (SceneObject* r : f.world().roots())
    if (r->name() == "Overlay" && r->get<KeltoSceneTransition>() != transition) copy = r->get<KeltoSceneTransition>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->loadingBar->fillAmount(), 1.0f);
  transition->setHoldFlag(false);  // the source does not reach the running load
  settle(2);
  EXPECT_TRUE(present("HomeMarker"));
  copy->setHoldFlag(false);
  f.tw().step(2);
  EXPECT_TRUE(present("LevelMarker"));
  EXPECT_FALSE(present("HomeMarker"));
}

TEST_F(SceneTransitionTest, ReproducibleLoadsArriveOnAFixedFrame) {
  scenes->setReproducibleLoads(true);
  for (int run = 0; run < 3; ++run) {
    transition = f.world().findActiveObject("Overlay")->get<KeltoSceneTransition>();
    transition->changeScene(run % 2 == 0 ? "Level" : "Home");
    f.tw().step();  // the load never ends in the frame that started it
    EXPECT_EQ(present("LevelMarker"), run % 2 == 1) << run;
    f.tw().step();
    EXPECT_EQ(present("LevelMarker"), run % 2 == 0) << run;
    f.tw().run(3.5f);  // let the copy go
  }
}

TEST_F(SceneTransitionTest, RestartAndReturnHome) {
  transition->async = false;
  transition->changeScene("Other");
  f.tw().step();
  ASSERT_TRUE(present("OtherMarker"));
  transition->restartScene();
  f.tw().step();
  EXPECT_TRUE(present("OtherMarker"));
  EXPECT_EQ(scenes->activeSceneName(), "Other");
  auto* home = f.world().createObject("Home").add<ReturnHome>();
  home->LoadScence();
  f.tw().step();
  EXPECT_TRUE(present("HomeMarker"));
}

}  // namespace
}  // namespace kelto
