// The title, the options screen and the pause panel as a player meets them:
// the shipped scenes played headless, driven by keys, with a preferences
// folder on disk so that what one run stores the next one reads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <random>

#include "actors/kelto_entity_player.h"
#include "actors/kelto_game_pad_inputs.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/json/json_reader.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preferences_store.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_manager.h"
#include "menus/kelto_scene_transition.h"
#include "results/kelto_replay_menu.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;
using test::objectAt;

// A stored game in progress: the first level cleared, shards and a record.
constexpr const char* kProgress =
    R"({"clearedLevels":[1,0,0,0,0,0,0,0,0,0],"enotes":[0,0,0,0,0,0,0,0,0,0],"totalShards":140,)"
    R"("stageRecords":[{"bestTime":95.5},{},{},{},{},{},{},{},{},{}]})";

// Gives each test a preferences folder of its own and at most one run at a time. A test may put
// values into the folder with store(), plays with start() and tap(), and reads the folder back
// with stored(). Calling start() again is the next run of the game on the same folder; references
// and pointers taken from the run before are then dead and must be looked up again.
class TitleTest : public ::testing::Test {
 protected:
  TitleTest() {
    // Two random numbers in the name keep test processes that run side by side out of each other's
    // folders.
    std::random_device rd;
    prefs = std::filesystem::temp_directory_path() / ("kelto-title-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(prefs);
  }
  ~TitleTest() override {
    // Members are destroyed only after this body, so without the reset the game would still be
    // running on a folder that is being removed. The error code keeps a failed removal from
    // throwing out of the destructor.
    run.reset();
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
  }
  // Writes through a short-lived store of its own, which is gone when the statement ends. The
  // tests call it before start(), so that the run opens a folder that already holds the value.
  void store(const std::string& key, const std::string& value) {
    Log log;
    log.setStderr(false);
    PreferencesStore(prefs.string(), log).setString(key, value);
  }
  // Opens the folder anew rather than asking the run's own store, so the answer is what has been
  // written to disk so far, even while a run is going on.
  std::optional<std::string> stored(const std::string& key) {
    Log log;
    log.setStderr(false);
    return PreferencesStore(prefs.string(), log).getString(key);
  }
  World& start(const char* scene, std::optional<PlatformFamily> platform = {}) {
    // The old run must end first: make_unique builds the new one before the assignment drops the
    // old, and two games would then share the folder and the singletons.
    run.reset();
    run = std::make_unique<LevelRun>(scene, "", test::LevelRunSetup{prefs.string(), platform});
    EXPECT_TRUE(run->loaded());
    run->step(3);
    return run->world();
  }
  World& w() { return run->world(); }
  // Press and release each get a frame of their own, so the game sees the key go down and come up,
  // and two taps of one key count as two presses. A tap therefore takes two frames.
  void tap(KeyId k) {
    w().service<Input>()->queueKey(k, true);
    run->step();
    w().service<Input>()->queueKey(k, false);
    run->step();
  }
  // Returns a word instead of null when the selection is empty, so tests can compare the result
  // directly.
  std::string selected() {
    SceneObject* o = UISelection::of(w()).selectedObject();
    return o ? o->name() : std::string("nothing");
  }
  std::string scene() { return w().service<SceneManager>()->activeSceneName(); }
  bool waitForScene(const char* name) {
    return run->stepUntil([&] {
      // Frames here pass as fast as they can be computed, so a load in the background could
      // outlast all 300 of them; waiting for it in each frame makes the limit one of game time,
      // five seconds.
      w().service<SceneManager>()->waitForBackgroundWork();
      return scene() == name;
    }, 300);
  }
  // Counts the parents too: an active object under a hidden one is not shown. A path that leads
  // nowhere throws in objectAt instead of passing for hidden.
  bool shown(const char* path) { return objectAt(w(), path).activeInHierarchy(); }

  std::filesystem::path prefs;
  std::unique_ptr<LevelRun> run;
};

// Coming back to the title, however often, leaves one scene transition: the
// title's own, not one more kept from every earlier visit.
TEST_F(TitleTest, ReturningToTheTitleLeavesOneSceneTransition) {
  start("Boot");
  auto transitions = [&] {
    size_t n = 0;
    for (SceneObject* r : w().roots()) n += r->get<KeltoSceneTransition>() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(transitions(), 1u);
  // With one transition kept from each visit, two returns would leave three, so the count after
  // the loop tells a leak from the title's own.
  for (int visit = 0; visit < 2; ++visit) {
    w().service<SceneManager>()->loadScene("LevelSelect");
    run->step(2);
    w().service<SceneManager>()->loadScene("Boot");
    run->step(2);
  }
  ASSERT_EQ(scene(), "Boot");
  EXPECT_EQ(transitions(), 1u);
}

TEST_F(TitleTest, WithoutProgressThereIsNoContinueAndNewGameStartsAtOnce) {
  start("Boot");
  EXPECT_FALSE(shown("Canvas/MainButtons/ContinueButton"));
  EXPECT_EQ(selected(), "NewGameButton");
  // A handle and not a reference, because the check below still runs once Boot and its warning are
  // gone; it is tested before use. The flag stays set, so a warning that was up for a single
  // checked frame is enough to fail.
  Handle<SceneObject> warning = &objectAt(w(), "Canvas/NewGameWarning");
  bool asked = false;
  tap(Key::Return);
  ASSERT_TRUE(run->stepUntil([&] {
    asked = asked || (warning && warning->activeSelf());
    w().service<SceneManager>()->waitForBackgroundWork();
    return scene() == "Briefing";
  }, 300));
  EXPECT_FALSE(asked) << "nothing to lose, so nothing to ask";
}

TEST_F(TitleTest, WithProgressNewGameAsksAndCancelKeepsTheStoredDocumentByteForByte) {
  store(KeltoGameManager::kStoreKey, kProgress);
  start("Boot");
  EXPECT_TRUE(shown("Canvas/MainButtons/ContinueButton"));
  EXPECT_EQ(selected(), "ContinueButton") << "a player with a game in progress starts on Continue";
  run->step(120);
  EXPECT_LT(objectAt(w(), "Camera").node().position().x, -5.9f) << "the camera slid toward Continue";

  tap(Key::RightArrow);
  EXPECT_EQ(selected(), "NewGameButton");
  // Each way of cancelling starts from New Game and must end there, or the next pass would open
  // something else. The step to Confirm and back shows that merely resting on it erases nothing,
  // and puts Cancel under the Return of the first pass.
  for (KeyId cancel : {KeyId(Key::Return), KeyId(Key::Escape), KeyId(Key::JoystickButton1)}) {
    tap(Key::Return);
    ASSERT_TRUE(shown("Canvas/NewGameWarning"));
    EXPECT_EQ(selected(), "Cancel") << "the safe answer is the one selected";
    tap(Key::LeftArrow);
    EXPECT_EQ(selected(), "Confirm");
    tap(Key::RightArrow);
    tap(cancel);  // Return on Cancel, or a cancel key
    EXPECT_FALSE(shown("Canvas/NewGameWarning"));
    EXPECT_EQ(selected(), "NewGameButton");
  }
  // Compared as raw text, on disk and in the manager's memory, so a document that was parsed and
  // written out again with other spacing or key order would fail too.
  EXPECT_EQ(stored(KeltoGameManager::kStoreKey), std::string(kProgress));
  EXPECT_EQ(KeltoGameManager::singleton->gameData, kProgress);

  tap(Key::Return);
  tap(Key::LeftArrow);
  tap(Key::Return);  // Erase and start: the story's briefing first
  ASSERT_TRUE(waitForScene("Briefing"));
  // The folder is read while the game still runs, so the reset has to be on disk by the time the
  // briefing is up and not only when the game quits. The best time of 95.5 comes from the progress
  // stored at the top of the test.
  JsonValue doc = parseJsonOrNull(stored(KeltoGameManager::kStoreKey).value_or(""));
  EXPECT_EQ(doc["clearedLevels"][0].asInt(), 0) << "the confirmed reset is stored";
  EXPECT_EQ(doc["totalShards"].asInt(), 0);
  EXPECT_EQ(doc["stageRecords"][0]["bestTime"].asNumber(), 95.5) << "records are not progress";
}

TEST_F(TitleTest, AVolumeAndTheRunModeApplyAtOnceAndComeBackNextRun) {
  start("Boot");
  AudioSource& music = *objectAt(w(), "Music").get<AudioSource>();
  ASSERT_TRUE(music.isPlaying());
  // Measured before any volume is changed, as the base for the later check: at volume 70 the gain
  // must be 0.7 of this value.
  const float full = music.playingGain();
  tap(Key::RightArrow);
  EXPECT_EQ(selected(), "LevelSelectButton");
  tap(Key::JoystickButton13);  // the pad's d-pad moves the same way
  EXPECT_EQ(selected(), "OptionsButton");
  tap(Key::Return);
  ASSERT_TRUE(shown("Canvas/OptionsScreen"));
  EXPECT_EQ(selected(), "WindowRow");
  tap(Key::E);  // the sound page
  EXPECT_EQ(selected(), "MusicRow");
  for (int i = 0; i < 3; ++i) tap(Key::LeftArrow);
  EXPECT_EQ(Audio::of(w()).volume(AudioBus::Music), 70);
  EXPECT_FLOAT_EQ(music.playingGain(), full * 0.7f) << "heard at once, no restart";
  tap(Key::JoystickButton5);  // the play page, with the pad's shoulder
  EXPECT_EQ(selected(), "RunRow");
  tap(Key::JoystickButton0);
  EXPECT_EQ(objectAt(w(), "Canvas/OptionsScreen/Panel/Play/RunRow/Value").get<UIText>()->text, "Hold the key");
  tap(Key::Escape);
  EXPECT_FALSE(shown("Canvas/OptionsScreen"));
  EXPECT_EQ(selected(), "OptionsButton") << "back where the player left";

  // The next run reads both back: the title's music and the level's controls.
  start("Level01");
  // The first run and its music source are gone here; the 70 comes from what that run stored in
  // the folder.
  EXPECT_EQ(Audio::of(w()).volume(AudioBus::Music), 70);
  ASSERT_NE(KeltoGamePadInputs::singleton.get(), nullptr);
  EXPECT_TRUE(KeltoGamePadInputs::singleton->holdToRun);
  KeltoEntityPlayer& player = *KeltoEntityPlayer::singleton;
  // Queued by hand because tap() would let go after one frame. With a toggled run the latch would
  // outlast the release; in hold mode it must fall with the key.
  w().service<Input>()->queueKey(Key::LeftShift, true);
  run->step(5);
  EXPECT_TRUE(player.runLatch);
  w().service<Input>()->queueKey(Key::LeftShift, false);
  run->step(2);
  EXPECT_FALSE(player.runLatch) << "held, not toggled";
}

TEST_F(TitleTest, ThePausePanelAsksBeforeARunIsLostAndOpensTheOptionsOverItself) {
  start("Level01");
  KeltoGameManager& gm = *KeltoGameManager::singleton;
  tap(Key::Escape);
  ASSERT_TRUE(shown("Hud/PausePanel"));
  EXPECT_TRUE(gm.pause);
  EXPECT_EQ(selected(), "Resume");
  // One step down from Resume is Options, then come Restart and Quit to title. Each closed panel
  // gives the selection back to the button that opened it, so a single step down is enough to
  // reach the next one every time.
  tap(Key::DownArrow);
  tap(Key::Return);
  ASSERT_TRUE(shown("Hud/LevelOptions"));
  // Escape also opens the pause panel, so one press must close the options only and neither resume
  // the game nor close the panel below.
  tap(Key::Escape);
  EXPECT_FALSE(shown("Hud/LevelOptions"));
  EXPECT_TRUE(shown("Hud/PausePanel")) << "one cancel closes one panel";
  EXPECT_TRUE(gm.pause);
  EXPECT_EQ(selected(), "Options");

  tap(Key::DownArrow);
  tap(Key::Return);
  ASSERT_TRUE(shown("Hud/RestartConfirm"));
  EXPECT_EQ(selected(), "Cancel");
  tap(Key::Return);
  EXPECT_FALSE(shown("Hud/RestartConfirm"));
  EXPECT_EQ(scene(), "Level01");
  EXPECT_TRUE(gm.pause);

  tap(Key::DownArrow);
  EXPECT_EQ(selected(), "QuitToTitle");
  tap(Key::Return);
  ASSERT_TRUE(shown("Hud/QuitConfirm"));
  // The confirm panel opens on Cancel, so one step left is needed to reach the answer that quits.
  tap(Key::LeftArrow);
  tap(Key::Return);
  ASSERT_TRUE(waitForScene("Boot"));
  // The manager taken in Level01 is read again in Boot, so this relies on it living through the
  // scene change. A pause carried along would leave the title with a stopped clock, hence the
  // check of the time scale.
  EXPECT_FALSE(gm.pause);
  EXPECT_EQ(w().clock().timeScale(), 1.0f);
}

TEST_F(TitleTest, ResumeAndThePadsStartButtonBothLeaveThePause) {
  start("Level01");
  KeltoGameManager& gm = *KeltoGameManager::singleton;
  // Return works because the panel opens with Resume selected, while the pad's button needs no
  // selection.
  for (KeyId resume : {KeyId(Key::Return), KeyId(Key::JoystickButton7)}) {
    tap(Key::Escape);
    ASSERT_TRUE(gm.pause);
    tap(resume);
    EXPECT_FALSE(gm.pause) << keyName(resume);
    EXPECT_FALSE(shown("Hud/PausePanel"));
    // A press seen by both the panel and the game's own pause control would pause again a little
    // later, so a few more frames are played before the second look.
    run->step(3);
    EXPECT_FALSE(gm.pause) << "the key that resumed does not pause again";
  }
}

TEST_F(TitleTest, OnAPhoneTheStickWalksThenRunsThePlayer) {
  // Built directly, since start() always passes an empty input script and this test needs the one
  // that moves the stick.
  run = std::make_unique<LevelRun>("Level01", "level01_phone_stick.txt",
                                   test::LevelRunSetup{prefs.string(), PlatformFamily::Phone});
  ASSERT_TRUE(run->loaded());
  run->step(2);
  EXPECT_TRUE(shown("Hud/MobileControls"));
  EXPECT_FALSE(shown("Hud/Keys")) << "no keyboard hints on a phone";
  KeltoEntityPlayer& player = *KeltoEntityPlayer::singleton;
  KeltoEntity& body = *player.entityTarget;
  // The waits go by the run's frame number because the script is tied to frames: half a tilt is in
  // force at 80, a full one at 140, and at 160 the stick has been let go. The limit of 200 steps
  // is just slack.
  ASSERT_TRUE(run->stepUntil([&] { return run->frame() >= 80; }, 200));
  float walkedTo = body.node().position().x;
  EXPECT_FALSE(player.runLatch);
  EXPECT_FLOAT_EQ(body.movementSpeed, player.walkSpeed) << "half a tilt walks";
  // The direction has full length even at half a tilt; the tilt shows only in the speed.
  EXPECT_EQ(body.movementDirection, (Vec2{1, 0}));
  ASSERT_TRUE(run->stepUntil([&] { return run->frame() >= 140; }, 200));
  EXPECT_TRUE(player.runLatch) << "a full tilt runs";
  EXPECT_FLOAT_EQ(body.movementSpeed, player.runSpeed);
  // From frame 80 to 140 is one second of game time, in which the body must gain more than 1.5
  // units.
  EXPECT_GT(body.node().position().x, walkedTo + 1.5f);
  ASSERT_TRUE(run->stepUntil([&] { return run->frame() >= 160; }, 200));
  EXPECT_FLOAT_EQ(body.movementSpeed, 0) << "let go: the stick is back at rest";
}

TEST_F(TitleTest, OnADesktopThePhoneLayoutStaysHidden) {
  start("Level01");
  EXPECT_FALSE(shown("Hud/MobileControls"));
  EXPECT_TRUE(shown("Hud/Keys"));
}

TEST_F(TitleTest, TheLevelSelectShowsTheChosenEntrysLevelAndPickingItGoesOnToStart) {
  store(KeltoGameManager::kStoreKey, kProgress);
  start("LevelSelect");
  // Both references hold for the whole test because it never leaves the LevelSelect scene.
  auto& menu = *objectAt(w(), "LevelSelect").get<KeltoReplayMenu>();
  auto& record = *objectAt(w(), "Canvas/Record/Text").get<UIText>();
  EXPECT_EQ(selected(), "Start");
  EXPECT_EQ(menu.levelTarget, 0);
  const std::string firstRecord = record.text;
  tap(Key::UpArrow);  // up and across to the open entries
  EXPECT_EQ(selected(), "Level02");
  // The target counts from zero, so Level02 is 1. It is open because the stored progress has the
  // first level cleared, and its record there is empty, which is why the rank image is off.
  EXPECT_EQ(menu.levelTarget, 1) << "choosing an entry shows its level";
  EXPECT_NE(record.text, firstRecord);
  EXPECT_FALSE(objectAt(w(), "Canvas/Record/Rank").get<UIImage>()->enabled()) << "Level02 was never played";
  tap(Key::UpArrow);
  EXPECT_EQ(menu.levelTarget, 0);
  EXPECT_EQ(record.text, firstRecord);
  EXPECT_TRUE(objectAt(w(), "Canvas/Record/Rank").get<UIImage>()->enabled());
  tap(Key::DownArrow);
  tap(Key::JoystickButton0);  // pick it with the pad
  EXPECT_EQ(selected(), "Start") << "picked: Start is next";
  EXPECT_EQ(menu.levelTarget, 1);
}

// Back at the level select after playing a level, that level is shown (its
// record, just set) and Start plays it again; before any, the first one.
TEST_F(TitleTest, TheLevelSelectShowsTheLevelPlayedLast) {
  store(KeltoGameManager::kStoreKey, kProgress);
  start("LevelSelect");
  EXPECT_EQ(objectAt(w(), "LevelSelect").get<KeltoReplayMenu>()->levelTarget, 0);
  // A second run on the same folder goes straight into the level and then loads the level select
  // itself, so the level played last is known within that run. No level has to be finished for
  // this.
  start("Level02");
  run->step(30);
  w().service<SceneManager>()->loadScene("LevelSelect");
  ASSERT_TRUE(waitForScene("LevelSelect"));
  run->step(3);
  // Looked up again, since the menu checked at the top belonged to the run that start() has ended.
  auto& menu = *objectAt(w(), "LevelSelect").get<KeltoReplayMenu>();
  EXPECT_EQ(menu.levelTarget, 1);
  EXPECT_EQ(selected(), "Start");
}

// The chosen control of the level select is plain to see: every entry,
// Start and Back turn one amber when the keys or the pad rest on them, far
// from how they look at rest or under the pointer.
TEST_F(TitleTest, TheLevelSelectsChosenControlStandsOut) {
  store(KeltoGameManager::kStoreKey, kProgress);
  start("LevelSelect");
  // A button's tint multiplies its image's colour channel by channel, so the tints alone would not
  // tell what the player sees. Alpha is set to 1 because only the colours are compared.
  auto drawn = [](const UIImage& img, Rgba tint) {
    return Rgba{img.color.r * tint.r, img.color.g * tint.g, img.color.b * tint.b, 1};
  };
  // Straight-line distance between two colours, from 0 to about 1.73 for black against white.
  // White against (1, 0.5, 0.5) gives about 0.71, which would pass the limit of 0.5.
  auto apart = [](Rgba a, Rgba b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
  };
  std::optional<Rgba> chosen;
  for (const char* path : {"Canvas/Entries/Level01", "Canvas/Entries/Level02", "Canvas/Entries/Level03",
                           "Canvas/Start", "Canvas/Back"}) {
    SCOPED_TRACE(path);
    SceneObject& o = objectAt(w(), path);
    const UIButton& b = *o.get<UIButton>();
    const UIImage& img = *o.get<UIImage>();
    Rgba selected = drawn(img, b.selectedColor);
    EXPECT_GT(apart(selected, drawn(img, b.normalColor)), 0.5f);
    EXPECT_GT(apart(selected, drawn(img, b.highlightedColor)), 0.35f);
    // The first control sets the colour the other four are measured against. Nothing is selected
    // by keys here: the colours are worked out from each button's own settings.
    if (!chosen) chosen = selected;
    EXPECT_LT(apart(selected, *chosen), 0.01f) << "one colour for the chosen control";
  }
}

// Every options row's bold label stands clear above its help line: a few
// pixels part the label's box from the help's at both window sizes.
TEST_F(TitleTest, TheOptionsLabelsStandClearOfTheirHelpLines) {
  start("Boot");
  size_t rows = 0;
  for (const char* page : {"Display", "Sound", "Play"}) {
    Node& pageNode = objectAt(w(), std::string("Canvas/OptionsScreen/Panel/") + page).node();
    for (Node* row : pageNode.children()) {
      SceneObject *label = nullptr, *help = nullptr;
      for (Node* c : row->children()) {
        if (c->object().name() == "Label") label = &c->object();
        if (c->object().name() == "Help") help = &c->object();
      }
      // Rows without both texts have nothing to compare. The count taken after this line keeps the
      // test from passing with no row checked, as it would if the texts were renamed.
      if (!label || !help) continue;
      ++rows;
      for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
        SCOPED_TRACE(::testing::Message() << row->object().path() << " at " << screen.x << "x" << screen.y);
        // The rectangles are worked out for a given window size, so the options screen need not be
        // open and no real window is resized.
        UIRectF l = screenRectOf(*label, screen), h = screenRectOf(*help, screen);
        // Heights grow upward here: the gap runs from the top of the help's box to the bottom of
        // the label's. It scales with the window, so 2 pixels at 720 lines become 3 at 1080.
        EXPECT_GE(l.y - (h.y + h.height), 2.0f * screen.y / 720.0f) << "label from " << l.y << ", help up to "
                                                                    << h.y + h.height;
      }
    }
  }
  EXPECT_GE(rows, 8u) << "the rows of the three pages";
}

TEST_F(TitleTest, WalkingWithTheArrowsNeverLandsOnTheDisplaysButtons) {
  for (auto platform : {PlatformFamily::Desktop, PlatformFamily::Phone}) {
    SCOPED_TRACE(platform == PlatformFamily::Phone ? "phone layout" : "desktop");
    start("Level01", platform);
    KeltoGameManager& gm = *KeltoGameManager::singleton;
    for (KeyId k : {Key::RightArrow, Key::UpArrow, Key::RightArrow, Key::DownArrow, Key::JoystickButton13,
                    Key::JoystickButton10}) {
      // Nothing is reset between the keys, so any selection a move made would carry over to the
      // next. Both confirm keys are pressed after each move because a selected display button
      // would then act, and show itself by a pause or an open tablet.
      tap(k);
      for (KeyId press : {KeyId(Key::Return), KeyId(Key::JoystickButton0)}) {
        tap(press);
        EXPECT_FALSE(gm.pause) << keyName(k) << " then " << keyName(press) << " paused the game";
      }
      EXPECT_FALSE(objectAt(w(), "Hud/TabletRoot/Tablet").activeSelf()) << keyName(k);
    }
    // The word selected() returns for an empty selection: after all the moves still no control has
    // been chosen.
    EXPECT_EQ(selected(), "nothing");
  }
}

}  // namespace
}  // namespace kelto
