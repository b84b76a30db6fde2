/*
 * Works the phone controls as a finger would and watches what reaches the player. push() feeds
 * pointer presses to the input service, the stick turns them into an offset, and the controls set
 * the player's axesModifier and runLatch from it. The same controls fade their panel and switch
 * touches on or off by the state of the game: paused, in a cutscene, without a player or with the
 * tablet open. The panel starts invisible, so the fading tests first run a second to bring it up.
 * The last test covers the phone-or-not switch.
 */
#include <gtest/gtest.h>

#include "actors/kelto_entity_player.h"
#include "actors/kelto_relays.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_joystick.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_toggle.h"
#include "game/kelto_game_gui.h"
#include "menus/kelto_vesk_mobile_controls.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// The phone layout on a 1280x720 canvas: a stick of range 80 (no dead zone),
// the interact button and the tablet toggle, over a player and a display
// whose tablet sits under a parent that can be switched off.
class MobileControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input = &f.world().setService(std::make_unique<Input>());
    gm = &f.startManager();
    SceneObject& p = f.world().createObject("Player");
    player = p.add<KeltoEntityPlayer>();
    SceneObject& hud = f.world().createObject("Hud");
    auto* gui = hud.add<KeltoGameGUI>();
    tabletParent = &f.world().createObject("TabletRoot", &hud.node());
    gui->tabletAnimator = f.world().createObject("Tablet", &tabletParent->node()).add<Animator>();

    SceneObject& canvas = f.world().createObject("Canvas");
    canvas.add<UICanvas>();
    SceneObject& panel = f.world().createObject("Controls", &canvas.node());
    panel.setActive(false);
    controls = panel.add<KeltoVeskMobileControls>();
    controls->cg = panel.add<UIGroup>();
    controls->cg->alpha = 0;
    SceneObject& stick = f.world().createObject("Stick", &panel.node());
    // The stick's own area: 95 units out is past the range of 80 but still inside the half-width
    // of 100, so the press lands on it.
    stick.add<UIRect>()->sizeDelta = {200, 200};
    stick.add<UIImage>();
    controls->virtualJoystick = stick.add<UIJoystick>();
    controls->virtualJoystick->handleRange = 80;
    controls->virtualJoystick->deadZone = 0;
    controls->interactButton = f.world().createObject("Interact", &panel.node()).add<UIButton>();
    controls->tabletButton = f.world().createObject("TabletButton", &panel.node()).add<UIToggle>();
    panel.setActive(true);
    f.tw().step();
    // The panel was given no player and finds one through the singleton, so a missing one has to
    // stop the test here.
    ASSERT_EQ(KeltoEntityPlayer::singleton.get(), player);
  }
  // Holds the stick at an offset (canvas units, y up) from its centre.
  void push(Vec2 offset) {
    Vec2 centre{640, 360};  // the stick sits in the middle of the screen
    // Released for a frame first, so that each push is a fresh press even when the last one is
    // still held. The new one stays down after the return.
    input->beginFrame();
    input->setPointerButton(0, false, centre);
    f.tw().step();
    input->beginFrame();
    // Pointer y grows downwards and stick y upwards: an offset of {0, 60.5} is pressed at {640,
    // 299.5}.
    input->setPointerButton(0, true, centre + Vec2{offset.x, -offset.y});
    f.tw().step();
  }

  GameFixture f;
  Input* input = nullptr;
  KeltoGameManager* gm = nullptr;
  KeltoEntityPlayer* player = nullptr;
  SceneObject* tabletParent = nullptr;
  KeltoVeskMobileControls* controls = nullptr;
};

TEST_F(MobileControlsTest, TheStickSteersByAngleAndRunsPastThreeQuarters) {
  struct Case {
    Vec2 offset;
    Vec2 steer;
    bool run;
  };
  // The direction comes out at full length however far the stick is pushed: {30, 40} is 50 long
  // and gives {0.6, 0.8}. Running starts beyond 0.75 * 80 = 60, so 60 itself still walks and 60.5
  // runs. At 95 the push is past the range and steers like any full one.
  for (Case c : {Case{{0, 0}, {0, 0}, false}, Case{{40, 0}, {1, 0}, false}, Case{{0, -60}, {0, -1}, false},
                 Case{{0, 60.5f}, {0, 1}, true}, Case{{-48, 64}, {-0.6f, 0.8f}, true}, Case{{95, 0}, {1, 0}, true},
                 Case{{30, 40}, {0.6f, 0.8f}, false}}) {
    push(c.offset);
    EXPECT_NEAR(player->axesModifier.x, c.steer.x, 1e-5f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(player->axesModifier.y, c.steer.y, 1e-5f) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(player->runLatch, c.run) << c.offset.x << "," << c.offset.y;
  }
  input->beginFrame();
  input->setPointerButton(0, false, {640, 360});
  f.tw().step();
  EXPECT_EQ(player->axesModifier, (Vec2{})) << "at rest: no direction, walking";
  EXPECT_FALSE(player->runLatch);
}

TEST_F(MobileControlsTest, PausingFadesThePanelInRealTimeAndStopsTouchesAtOnce) {
  f.tw().run(1.0f);
  ASSERT_FLOAT_EQ(controls->cg->alpha, 1.0f);
  gm->doPause(true);
  // The whole fade lasts 0.5 s, so a frame of 0.1 s takes off 0.2, while touches are cut in that
  // first frame, with the panel still mostly visible.
  f.tw().step(1, 0.1f);
  EXPECT_FALSE(controls->cg->interactable);
  EXPECT_FALSE(controls->cg->blocksRaycasts);
  EXPECT_NEAR(controls->cg->alpha, 0.8f, 1e-4f) << "game time stands still; the fade does not";
  f.tw().step(3, 0.1f);
  EXPECT_NEAR(controls->cg->alpha, 0.2f, 1e-4f);
  f.tw().step(1, 0.1f);
  EXPECT_NEAR(controls->cg->alpha, 0.0f, 1e-4f) << "half a second for the whole fade";
  // The stick is ignored while paused.
  push({80, 0});
  EXPECT_EQ(player->axesModifier, (Vec2{}));
  gm->doPause(false);
  f.tw().step(1, 0.1f);
  EXPECT_TRUE(controls->cg->interactable);
  EXPECT_NEAR(controls->cg->alpha, 0.2f, 1e-4f);
}

TEST_F(MobileControlsTest, WithoutAPlayerOrInACutsceneThePanelFadesOut) {
  f.tw().run(1.0f);
  gm->doCutscene(true);
  f.tw().run(0.5f);
  EXPECT_NEAR(controls->cg->alpha, 0.0f, 1e-4f);
  gm->doCutscene(false);
  player->object().destroy();
  // A quarter of a second would have brought alpha to 0.5 if the end of the cutscene were enough;
  // without a player the panel stays down.
  f.tw().run(0.25f);
  EXPECT_LT(controls->cg->alpha, 0.01f);
  EXPECT_FALSE(controls->cg->interactable);
}

TEST_F(MobileControlsTest, InteractWorksOnlyWhileAnActiveInteractionIsInReach) {
  SceneObject& door = f.world().createObject("Door");
  auto* interaction = door.add<KeltoDelayedEvent>();
  int used = 0;
  interaction->onEvent.addListener([&] { ++used; });
  f.tw().step();
  EXPECT_FALSE(controls->interactButton->interactable) << "nothing in reach";
  // Set by hand in place of walking up to the door. Being in reach isn't enough: the button also
  // depends on the interaction's object being active.
  player->nearbyInteraction = interaction;
  door.setActive(false);
  f.tw().step();
  EXPECT_FALSE(controls->interactButton->interactable) << "in reach but inactive";
  door.setActive(true);
  f.tw().step();
  EXPECT_TRUE(controls->interactButton->interactable);
  // As the scene binds it.
  controls->interactButton->onClick.addListener([this] { controls->interactionEvent(); });
  // The click runs through onClick and interactionEvent() to the interaction's own event before it
  // returns, so no frame is needed.
  controls->interactButton->click();
  EXPECT_EQ(used, 1);
}

// The open tablet holds the play; its toggle is on the panel, so the panel
// stays up and takes touches (the toggle's, not the stick's or the interact
// button's) until the tablet is closed. A pause over it still fades it.
TEST_F(MobileControlsTest, WhileTheTabletHoldsThePlayThePanelStaysUpToCloseIt) {
  f.tw().run(1.0f);
  controls->tabletButton->onValueChanged.addListener([](int on) { KeltoGameGUI::singleton->showTablet(on != 0); });
  // Setting the toggle also fires its listener, which opens the tablet; the assertion right after
  // depends on that.
  controls->tabletButton->setIsOn(true);
  ASSERT_FALSE(KeltoGameManager::isGoing()) << "the tablet holds the play";
  push({80, 0});
  f.tw().run(0.5f);
  EXPECT_TRUE(controls->cg->interactable);
  EXPECT_TRUE(controls->cg->blocksRaycasts);
  EXPECT_NEAR(controls->cg->alpha, 1.0f, 1e-4f);
  EXPECT_EQ(player->axesModifier, (Vec2{})) << "the stick waits";
  EXPECT_FALSE(controls->interactButton->interactable);
  gm->doPause(true);
  f.tw().run(0.5f);
  EXPECT_FALSE(controls->cg->interactable) << "paused over the tablet";
  gm->doPause(false);
  f.tw().run(0.5f);
  EXPECT_TRUE(controls->cg->interactable);
  controls->tabletButton->setIsOn(false);
  f.tw().step();
  EXPECT_TRUE(KeltoGameManager::isGoing());
}

TEST_F(MobileControlsTest, TheTabletButtonShowsWhileTheTabletCanOpen) {
  EXPECT_TRUE(controls->tabletButton->object().activeSelf());
  // The tablet's own flag stays on; only its parent goes off. The button therefore has to follow
  // whether the tablet is active in the scene as a whole.
  tabletParent->setActive(false);
  f.tw().step();
  EXPECT_FALSE(controls->tabletButton->object().activeSelf());
  tabletParent->setActive(true);
  f.tw().step();
  EXPECT_TRUE(controls->tabletButton->object().activeSelf());
}

TEST(AreWeOnMobile, APhoneRunInvokesIsMobileAndEveryOtherIsNotMobile) {
  for (PlatformFamily family : {PlatformFamily::Phone, PlatformFamily::Desktop, PlatformFamily::Console}) {
    GameFixture f;
    auto backend = makeHeadlessBackend();
    f.world().setService(std::make_unique<Platform>(f.world(), *backend)).reportAs(family);
    SceneObject& o = f.world().createObject("Switch");
    o.setActive(false);
    auto* s = o.add<KeltoAreWeOnMobile>();
    std::vector<std::string> calls;
    s->isMobile.addListener([&] { calls.push_back("mobile"); });
    s->isNotMobile.addListener([&] { calls.push_back("not"); });
    // The listeners are in place before this first activation. Switching off in between adds no
    // call, so two activations give exactly two entries.
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    std::string want = family == PlatformFamily::Phone ? "mobile" : "not";
    EXPECT_EQ(calls, (std::vector<std::string>{want, want})) << "on every activation";
  }
}

}  // namespace
}  // namespace kelto
