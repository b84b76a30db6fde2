// The showroom as the game ships it: loaded by name through the SceneManager
// over the services the kelto binary installs (headless back end), driven by
// assets/Input/showroom_options.txt the way `kelto --input` plays it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/services.h"
#include "dialogue/kelto_text_loader.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/platform/display.h"
#include "engine/platform/platform_backend.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_text.h"
#include "engine/store/preferences_store.h"
#include "game/kelto_game_manager.h"
#include "input_actions/menu_manager.h"
#include "menus/kelto_vesk_preferences.h"
#include "presentation/kelto_after_image_generator.h"
#include "presentation/kelto_cam_shaker_clip.h"
#include "presentation/kelto_camera_locker.h"
#include "presentation/kelto_sprite_animator.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Follows a path of child names below an object ("WindowButton/Value").
SceneObject* below(SceneObject* from, std::string_view path) {
  while (from && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    SceneObject* next = nullptr;
    for (Node* ch : from->node().children())
      if (ch->object().name() == name) next = &ch->object();
    from = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return from;
}

std::string bank(const char* key, size_t i) {
  auto entries = KeltoTextLoader::GetTextBank(key);
  return i < entries.size() ? entries[i] : std::string("<missing " + std::string(key) + ">");
}

class Showroom : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = makeHeadlessBackend();
    ASSERT_TRUE(registerServices(world(), {test::assetsDir(), std::string(), backend_.get()}));
    display = world().service<Display>();
    ASSERT_NE(display, nullptr);
    // A known start, so the panel's cycle can be followed from it.
    display->setWindowMode(3);
    display->setVsyncCount(0);
    display->setTargetFrameRate(-1);
    scenes = world().service<SceneManager>();
    ASSERT_NE(scenes, nullptr);
    ASSERT_TRUE(scenes->canLoad("Showroom")) << "Showroom is in the build list";
    ASSERT_TRUE(scenes->loadSceneNow(startScene()));
  }
  virtual const char* startScene() const { return "Showroom"; }

  // Feeds the shipped script into Input every frame, as the app's loop does.
  void playScript(const std::string& file) {
    InputScript s = InputScript::load(test::assetsDir() + "/Input/" + file);
    ASSERT_TRUE(s.ok()) << s.errorText();
    player_.emplace(std::move(s));
    world().service<Input>()->addFeeder([this](Input& in) {
      player_->apply(world().clock().frameCount(), world().clock().unscaledTime(), in, &world());
    });
  }
  // Steps until the clock has counted `frame` frames.
  void runTo(uint64_t frame) {
    while (world().clock().frameCount() < frame) w_.step(1, 1.0f / 60.0f);
  }

  World& world() { return w_.world(); }
  SceneObject* object(std::string_view idAndPath) {
    size_t slash = idAndPath.find('/');
    SceneObject* root = world().findById(idAndPath.substr(0, slash));
    return slash == std::string_view::npos ? root : below(root, idAndPath.substr(slash + 1));
  }
  std::string text(std::string_view path) {
    SceneObject* o = object(path);
    UIText* t = o ? o->get<UIText>() : nullptr;
    return t ? t->text : std::string("<no text at ") + std::string(path) + ">";
  }
  std::string selectedName() {
    SceneObject* s = UISelection::of(world()).selectedObject();
    return s ? s->name() : std::string("<nothing>");
  }
  size_t errorLines() { return w_.log().countLevel(LogLevel::Error); }

  // Declared before the world: the back end outlives it.
  std::unique_ptr<PlatformBackend> backend_;
  test::TestWorld w_;
  std::optional<InputScriptPlayer> player_;
  Display* display = nullptr;
  SceneManager* scenes = nullptr;
};

TEST_F(Showroom, PlaysOnItsOwnWithEveryPieceAtWork) {
  SceneObject* runner = object("runner");
  ASSERT_NE(runner, nullptr);
  SceneObject* body = below(runner, "Body");
  ASSERT_NE(body, nullptr);
  auto* animator = body->get<KeltoSpriteAnimator>();
  auto* picture = body->get<SpriteRenderer>();
  auto* trail = below(runner, "Trail")->get<KeltoAfterImageGenerator>();
  ASSERT_TRUE(animator && picture && trail);
  const float startX = runner->node().position().x;

  w_.step(30);
  // The walk cycle shows pictures of its own sequence and the runner moves.
  ASSERT_NE(animator->targetSequence.get(), nullptr);
  EXPECT_EQ(picture->sprite, animator->targetSequence->sprites[static_cast<size_t>(animator->spriteProgression * 4)]);
  EXPECT_GT(runner->node().position().x, startX + 0.5f);
  // The trail leaves images and reuses the faded ones: 0.5 s of fading at one
  // image per 0.06 s and a frame needs fewer than ten.
  w_.step(90);
  EXPECT_GE(trail->imagePool.size(), 4u);
  EXPECT_LE(trail->imagePool.size(), 10u);
  const size_t pool = trail->imagePool.size();
  w_.step(120);
  EXPECT_EQ(trail->imagePool.size(), pool) << "a steady trail makes no new images";

  // The camera rig follows the runner; the tremor comes round within a loop.
  KeltoCameraLocker* rig = KeltoCameraLocker::singleton.get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->target.get(), &runner->node());
  bool shook = false;
  for (int i = 0; i < 240 && !shook; ++i) {
    w_.step(1);
    shook = KeltoCamShakerClip::clips && !KeltoCamShakerClip::clips->empty() && rig->shakingOffset.x != 0;
  }
  EXPECT_TRUE(shook);

  // Texts come from the bank; the version label is written on activation.
  EXPECT_EQ(text("status"), bank("showroom-hint", 0));
  EXPECT_EQ(text("version"), VeskVersion::currentVersion);
  EXPECT_EQ(text("options/WindowButton/Label"), bank("ui-options-window", 0));
  EXPECT_EQ(errorLines(), 0u);
}

TEST_F(Showroom, TheInputScriptPressesTheButtonsAndAppliesTheDisplayOptions) {
  playScript("showroom_options.txt");
  auto* panel = object("options")->get<KeltoVeskPreferences>();
  ASSERT_NE(panel, nullptr);
  SceneObject* trailObject = object("runner/Trail");
  ASSERT_NE(trailObject, nullptr);
  auto* check = object("options/VsyncButton/Box/Check")->get<UIImage>();
  ASSERT_NE(check, nullptr);

  runTo(2);
  EXPECT_EQ(selectedName(), "LookButton");
  EXPECT_EQ(text("options/RateButton/Value"), "-1") << "no target rate at the start";
  EXPECT_EQ(text("options/WindowButton/Value"), bank("ui-options-window", 4));

  runTo(25);  // Return on "Look at the pillar"
  EXPECT_EQ(KeltoCameraLocker::singleton->target.get(), &object("pillar")->node());
  EXPECT_EQ(text("status"), bank("showroom-status-pillar", 0));
  runTo(85);  // down, Return on "Follow the runner"
  EXPECT_EQ(selectedName(), "FollowButton");
  EXPECT_EQ(KeltoCameraLocker::singleton->target.get(), &object("runner")->node());
  EXPECT_EQ(text("status"), bank("showroom-status-runner", 0));

  runTo(110);  // the pad's d-pad down and A switch the after-images off
  EXPECT_EQ(selectedName(), "TrailToggle");
  EXPECT_FALSE(trailObject->activeSelf());
  runTo(130);
  EXPECT_TRUE(trailObject->activeSelf());

  runTo(165);  // up twice with the d-pad, then right, across to the options
  EXPECT_EQ(selectedName(), "WindowButton");
  runTo(185);  // two presses: Windowed -> Full Screen -> Full Screen Window
  EXPECT_EQ(panel->targetWindowMode, 1);
  EXPECT_EQ(text("options/WindowButton/Value"), bank("ui-options-window", 2));
  EXPECT_EQ(display->windowMode(), 3) << "nothing applies before Apply";

  runTo(215);  // two presses on the frame rate: 60 -> 120 -> 240
  EXPECT_EQ(selectedName(), "RateButton");
  EXPECT_EQ(text("options/RateButton/Value"), "240");
  runTo(235);  // vertical sync on: the rate shows its text, the check mark shows
  EXPECT_EQ(selectedName(), "VsyncButton");
  EXPECT_TRUE(panel->useVsync);
  EXPECT_EQ(text("options/RateButton/Value"), bank("ui-options-fps", 1));
  EXPECT_TRUE(check->enabled());
  runTo(255);  // the rate button is refused while sync is chosen
  EXPECT_EQ(text("options/RateButton/Value"), bank("ui-options-fps", 1));
  EXPECT_EQ(panel->framerateTarget, 3);
  EXPECT_EQ(display->vsyncCount(), 0);

  runTo(290);  // Apply: all three together, from the table
  EXPECT_EQ(selectedName(), "ApplyButton");
  EXPECT_EQ(display->windowMode(), 1);
  EXPECT_EQ(display->vsyncCount(), 1);
  EXPECT_EQ(display->targetFrameRate(), KeltoVeskPreferences::framerates[3]);
  EXPECT_EQ(text("status"), bank("ui-options-applied", 0)) << "this display gave all three";
  EXPECT_EQ(text("options/VsyncButton/Value"), "") << "nothing to explain";
  EXPECT_TRUE(player_->finished());
  EXPECT_EQ(errorLines(), 0u);
}

TEST_F(Showroom, TheRebindScriptRebindsTheMenuKeyAndAClickRemovesTheCrateAhead) {
  playScript("showroom_rebind.txt");
  auto* menu = object("controlsMenu")->get<Quorvane::Examples::MenuManager>();
  ASSERT_NE(menu, nullptr);
  SceneObject* panel = object("controlsMenu/Panel");
  Handle<SceneObject> ahead(world().findActiveObject("LooseCrate"));
  Handle<SceneObject> aside(world().findActiveObject("LooseCrateLeft"));
  ASSERT_TRUE(panel && ahead && aside);
  runTo(2);
  EXPECT_FALSE(panel->activeSelf());

  runTo(25);
  EXPECT_TRUE(menu->isOpened());
  EXPECT_EQ(selectedName(), "OpenRow");
  EXPECT_EQ(text("controlsMenu/Panel/OpenRow/Key"), "Tab");
  runTo(45);
  EXPECT_TRUE(object("controlsMenu/Panel/OpenRow/Waiting")->activeSelf());
  runTo(65);
  EXPECT_EQ(text("controlsMenu/Panel/OpenRow/Key"), "M");
  SceneObject* hint = below(world().findActiveObject("MenuHint"), "Key");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->get<UIText>()->text, "M") << "the roof's hint follows the rebind at once";
  EXPECT_NE(world().service<PreferencesStore>()->getStringOr("Quorvane.Rebinds.ShowroomInput").find("<Keyboard>/m"),
            std::string::npos);
  EXPECT_TRUE(menu->isOpened());
  runTo(85);
  EXPECT_FALSE(menu->isOpened());
  EXPECT_EQ(selectedName(), "LookButton") << "closing gives the selection back";
  runTo(105);
  EXPECT_TRUE(menu->isOpened());
  runTo(135);
  EXPECT_FALSE(menu->isOpened());
  EXPECT_TRUE(ahead);
  runTo(145);
  EXPECT_FALSE(ahead);
  EXPECT_TRUE(aside);
  EXPECT_EQ(errorLines(), 0u);
}

// The title's Showroom button leads here and the showroom's last row leads
// back; the title's game manager carries on and the showroom's own one gives way.
class ShowroomFromTheTitle : public Showroom {
 protected:
  const char* startScene() const override { return "Boot"; }
};

TEST_F(ShowroomFromTheTitle, TheTitleButtonLoadsItAndItsLastRowLeadsBack) {
  KeltoGameManager* titleManager = KeltoGameManager::singleton.get();
  ASSERT_NE(titleManager, nullptr);
  SceneObject* button = world().findActiveObject("ShowroomButton");
  ASSERT_NE(button, nullptr);
  UISelection::of(world()).setSelected(button);
  world().service<Input>()->addFeeder([this](Input& in) {
    if (world().clock().frameCount() == 5) in.setKey(Key::Return, true);
    if (world().clock().frameCount() == 6) in.setKey(Key::Return, false);
  });
  runTo(7);
  // The scene file is parsed on another thread; wait for it rather than for
  // a number of frames, which headless runs step far faster than real time.
  scenes->waitForBackgroundWork();
  for (int i = 0; i < 10 && scenes->activeSceneName() != "Showroom"; ++i) w_.step(1);
  ASSERT_EQ(scenes->activeSceneName(), "Showroom");
  w_.step(10);
  EXPECT_EQ(KeltoGameManager::singleton.get(), titleManager);
  size_t managers = 0;
  for (SceneObject* root : world().roots())
    if (root->get<KeltoGameManager>()) ++managers;
  EXPECT_EQ(managers, 1u);
  EXPECT_NE(object("options"), nullptr);

  // And back: the showroom's last row returns to the title, still one manager.
  SceneObject* back = world().findActiveObject("BackButton");
  ASSERT_NE(back, nullptr);
  UISelection::of(world()).setSelected(back);
  const uint64_t press = world().clock().frameCount() + 1;
  world().service<Input>()->addFeeder([this, press](Input& in) {
    if (world().clock().frameCount() == press) in.setKey(Key::Return, true);
    if (world().clock().frameCount() == press + 1) in.setKey(Key::Return, false);
  });
  runTo(press + 2);
  scenes->waitForBackgroundWork();
  for (int i = 0; i < 10 && scenes->activeSceneName() != "Boot"; ++i) w_.step(1);
  ASSERT_EQ(scenes->activeSceneName(), "Boot");
  w_.step(10);
  EXPECT_EQ(KeltoGameManager::singleton.get(), titleManager);
  managers = 0;
  for (SceneObject* root : world().roots())
    if (root->get<KeltoGameManager>()) ++managers;
  EXPECT_EQ(managers, 1u);
  EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
}  // namespace kelto
