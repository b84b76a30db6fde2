/*
 * Puts a small title scene together and checks how the menu starts a new game and moves its
 * backdrop. select() changes the shared UI selection, the menu picks that up in its next frame as
 * selectedButton, and the camera and the figure travel towards that button. Starting a new game
 * takes another path, through the manager's gameData and the warning object. The scene is wired
 * while the menu is inactive, and the tests of movement call open() before they step time.
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_selection.h"
#include "menus/kelto_main_menu.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;
using Mode = KeltoMainMenu::platformMode;

// A title: three buttons standing at x = -4, 0 and 12, a camera and the
// figure with its walking pose, and the new-game warning.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gm = &f.startManager();
    SceneObject& o = f.world().createObject("Menu");
    o.setActive(false);
    menu = o.add<KeltoMainMenu>();
    menu->mainButtons = f.world().createObject("Buttons").add<UIGroup>();
    menu->mainButtons->interactable = false;
    for (float x : {-4.0f, 0.0f, 12.0f}) {
      SceneObject& b = f.world().createObject("Button", &menu->mainButtons->node());
      b.node().setPosition({x, 2, 10});
      menu->buttons.emplace_back(b.add<UIButton>());
    }
    menu->camera = &f.world().createObject("Camera").node();
    menu->movementRange = {6, 0};
    menu->selectedButton = 1;  // the one above the figure
    SceneObject& fig = f.world().createObject("Figure");
    fig.node().setPosition({0, -3, 9});
    menu->fakePimsel = fig.add<SpriteRenderer>();
    // A child of the figure, so it travels along, but with a renderer of its own that has to be
    // flipped separately.
    SceneObject& pose = f.world().createObject("Walking", &fig.node());
    pose.add<SpriteRenderer>();
    pose.setActive(false);
    menu->pimselMoving = &pose;
    SceneObject& warning = f.world().createObject("Warning");
    warning.setActive(false);
    menu->newGameWarning = &warning;
    menu->onNewGameStart.addListener([this] { started.push_back(gm->gameData); });
  }
  void open() {
    menu->object().setActive(true);
    f.tw().step();
  }
  void select(size_t i) { UISelection::of(f.world()).setSelected(menu->buttons[i].get()); }
  Vec3 cam() { return menu->camera->position(); }
  Vec3 figure() { return menu->fakePimsel->node().position(); }
  SceneObject& pose() { return *menu->pimselMoving; }
  SceneObject& warning() { return *menu->newGameWarning; }

  GameFixture f;
  KeltoGameManager* gm = nullptr;
  KeltoMainMenu* menu = nullptr;
  std::vector<std::string> started;  // the document as each new game began
};

TEST(MainMenuMode, EveryDesktopIsPcAndOnlyUnknownPlatformsAreIllegal) {
  struct Case {
    PlatformFamily family;
    Mode mode;
    bool error;
  };
  for (Case c : {Case{PlatformFamily::Desktop, Mode::PC, false}, Case{PlatformFamily::Phone, Mode::Mobile, false},
                 Case{PlatformFamily::Console, Mode::Console, false}, Case{PlatformFamily::Unknown, Mode::Other, true}}) {
    GameFixture f;
    auto backend = makeHeadlessBackend();
    f.world().setService(std::make_unique<Platform>(f.world(), *backend)).reportAs(c.family);
    SceneObject& o = f.world().createObject("Menu");
    o.setActive(false);
    auto* menu = o.add<KeltoMainMenu>();
    // Overwritten beforehand, so that a right mode afterwards must come from the activation and
    // not from the field's starting value.
    menu->m_platformMode = static_cast<Mode>(-1);
    o.setActive(true);
    // Over three frames the error still counts 1: it is logged once, not per frame.
    f.tw().step(3);
    EXPECT_EQ(menu->m_platformMode, c.mode) << platformFamilyName(c.family);
    EXPECT_EQ(f.tw().log().count(LogLevel::Error, "Illegal platform!!"), c.error ? 1u : 0u)
        << platformFamilyName(c.family);
  }
}

TEST_F(MainMenuTest, TheButtonsAreMadeInteractableBeforeTheFirstFrame) {
  open();
  EXPECT_TRUE(menu->mainButtons->interactable);
  EXPECT_EQ(menu->m_platformMode, Mode::PC) << "a run without a platform service is this build's own";
}

TEST_F(MainMenuTest, NewGameStartsAtOnceWithoutProgress) {
  // Shards and later levels do not count as progress. The second document has 40 shards and
  // entries 1 and 2 set, yet starts at once, while [1,0,0] in the next test brings up the warning.
  for (const char* doc : {"", R"({"clearedLevels":[0,1,1],"totalShards":40})", R"({"totalShards":9})"}) {
    gm->gameData = doc;
    started.clear();
    menu->startNewGame(false);
    EXPECT_FALSE(warning().activeSelf()) << doc;
    ASSERT_EQ(started.size(), 1u) << doc;
    EXPECT_EQ(started[0], doc) << "the hook runs before the reset";
    // The reset writes ten zeros whatever was there, so the empty document gains the list and the
    // one with three entries grows.
    EXPECT_NE(gm->gameData.find(R"("clearedLevels":[0,0,0,0,0,0,0,0,0,0])"), std::string::npos);
  }
}

TEST_F(MainMenuTest, WithProgressNewGameAsksFirstAndTheConfirmationResets) {
  const std::string doc = R"({"clearedLevels":[1,0,0],"totalShards":120,"stageRecords":[{"time":9}]})";
  gm->gameData = doc;
  menu->startNewGame(false);
  EXPECT_TRUE(warning().activeSelf());
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(gm->gameData, doc) << "asking changes nothing";
  // The same call with true is the player's yes: it skips the question, puts the warning away and
  // starts.
  menu->startNewGame(true);
  EXPECT_FALSE(warning().activeSelf());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(gm->gameData.find(R"("totalShards":0)"), std::string::npos);
  EXPECT_NE(gm->gameData.find(R"("stageRecords":[{"time":9}])"), std::string::npos) << "records are kept";
  EXPECT_FALSE(f.prefs().hasKey(KeltoGameManager::kStoreKey)) << "the reset itself stores nothing";
}

TEST_F(MainMenuTest, TheCameraCoversEightTimesTheFrameOfTheWayWithoutOvershooting) {
  open();
  select(1);  // the button at x = 0, 2, 10
  struct Case {
    float dt;
    float share;  // of the camera's way to the button covered in one frame
  };
  // (The clock never gives a frame longer than 0.1 s, so the camera never
  // arrives in a single frame.)
  for (Case c : {Case{1.0f / 60, 8.0f / 60}, Case{0.05f, 0.4f}, Case{0.1f, 0.8f}}) {
    // Put back each time, since the share is taken from the way still left: at 0.05 s the camera
    // goes from -3 to -3 + 3 * 0.4 = -1.8.
    menu->camera->setPosition({-3, 0, 0});
    f.tw().step(1, c.dt);
    // The camera moves straight at the button; only x survives the frame,
    // which leaves it at height 0 on z = 0.
    EXPECT_NEAR(cam().x, -3 + 3 * c.share, 1e-4f) << c.dt;
    EXPECT_EQ(cam().y, 0);
    EXPECT_EQ(cam().z, 0);
  }
  // Each frame of 1/60 s leaves 52/60 of the way, so the distance shrinks without quite ending,
  // hence the tolerance.
  f.tw().step(120);
  EXPECT_NEAR(cam().x, 0, 1e-4f) << "it closes in on the button's x";
}

TEST_F(MainMenuTest, TheFigureWalksUnderTheSelectedButtonFacingItsWay) {
  open();
  select(0);  // x = -4: to the left
  f.tw().step();
  EXPECT_TRUE(pose().activeSelf());
  EXPECT_FALSE(menu->fakePimsel->enabled()) << "one picture at a time";
  EXPECT_TRUE(menu->fakePimsel->flipX);
  EXPECT_TRUE(pose().get<SpriteRenderer>()->flipX) << "the pose faces the same way";
  EXPECT_NEAR(figure().x, -8.0f / 60, 1e-5f);
  EXPECT_EQ(figure().y, -3);
  EXPECT_EQ(figure().z, 9);
  // 4 units at 8 a second take 30 frames; the rest of the 60 would expose a figure that ran past
  // the button.
  f.tw().step(60);
  EXPECT_EQ(figure().x, -4) << "8 units a second, and it lands on the spot";
  // Exactly above it now: the pose goes and the facing stays.
  f.tw().step();
  EXPECT_FALSE(pose().activeSelf());
  EXPECT_TRUE(menu->fakePimsel->enabled());
  EXPECT_TRUE(menu->fakePimsel->flipX);
  select(1);
  f.tw().step();
  EXPECT_FALSE(menu->fakePimsel->flipX);
}

TEST_F(MainMenuTest, AButtonBeyondTheRangeStopsTheCameraWhileTheFigureWalksOn) {
  open();
  select(2);  // x = 12, the camera's limit is 6
  // The figure needs 12 / 8 = 1.5 s, or 90 frames, so at 240 both have settled and can be compared
  // exactly.
  f.tw().step(240);
  EXPECT_EQ(cam().x, 6);
  EXPECT_EQ(figure().x, 12);
  EXPECT_EQ(menu->selectedButton, 2);
}

TEST_F(MainMenuTest, TheBackdropFollowsTheSelectionAndFreezesWithGameTime) {
  open();
  select(2);
  f.tw().step();
  EXPECT_EQ(menu->selectedButton, 2);
  // A selection that is none of the menu's buttons leaves the choice alone.
  UISelection::of(f.world()).setSelected(f.world().createObject("Elsewhere").add<UIButton>());
  f.tw().step();
  EXPECT_EQ(menu->selectedButton, 2);
  f.world().clock().setTimeScale(0);
  // Two frames of walking have brought the figure to about x = 0.27 on its way to 12, so both
  // still have a way to go and only the stopped clock holds them.
  Vec3 c = cam(), p = figure();
  f.tw().step(30);
  EXPECT_EQ(cam(), c);
  EXPECT_EQ(figure(), p);
}

TEST_F(MainMenuTest, TheArrowsStepAlongTheButtonsPassingHiddenOnes) {
  open();
  menu->buttons[1]->object().setActive(false);  // as Continue is without progress
  select(0);
  f.tw().step();
  auto current = [&] { return UISelection::of(f.world()).selected(); };
  struct Case {
    int32_t step;
    size_t lands;
  };
  // Nothing wraps and no step lands on the hidden button: +1 from 0 passes it to 2, +1 again stays
  // at 2, and -5 stops at 0. selectedButton is right at once, without a frame between.
  for (Case c : {Case{1, 2}, Case{1, 2}, Case{-1, 0}, Case{-1, 0}, Case{2, 2}, Case{-5, 0}}) {
    menu->selectNext(c.step);
    EXPECT_EQ(current(), menu->buttons[c.lands].get()) << c.step;
    EXPECT_EQ(menu->selectedButton, static_cast<int32_t>(c.lands));
  }
}

TEST_F(MainMenuTest, BrokenSceneDataMovesNothingAndNeverCrashes) {
  open();
  menu->selectedButton = 7;
  menu->buttons.push_back(nullptr);
  // With nothing selected, the menu can't replace the bad index with a good one.
  UISelection::of(f.world()).setSelected(static_cast<UISelectable*>(nullptr));
  Vec3 c = cam();
  f.tw().step(5);
  EXPECT_EQ(cam(), c);
  menu->selectedButton = 3;  // the unset button
  f.tw().step(5);
  EXPECT_EQ(cam(), c);
  menu->camera = nullptr;
  // Button 0 is at x = -4, so the figure would have somewhere to walk; only the missing camera
  // keeps it at 0.
  select(0);
  f.tw().step(5);
  EXPECT_EQ(figure().x, 0) << "without a camera the menu moves nothing";
}

}  // namespace
}  // namespace kelto
