/*
 * Runs the options screen in a test world and checks what its pages show, what they change and
 * what reaches the stored preferences. The fixture builds the whole screen while it is inactive,
 * so a test can first put the audio, platform or display services into a known state. Calling
 * open() then activates the screen and steps one frame, after which the pages should show that
 * state. Audio and platform persist to the same preferences, which the tests read back as text.
 */
#include <gtest/gtest.h>

#include "actors/kelto_game_pad_inputs.h"
#include "engine/audio/audio.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "menus/kelto_display_options.h"
#include "menus/kelto_options_screen.h"
#include "menus/kelto_play_options.h"
#include "menus/kelto_sound_options.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// An options screen of three pages (sound, play, display), each with a tab
// marker and a first control, and a reset confirmation.
class OptionsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run mode row takes its words from this text asset: the tests expect "Toggle" and "Hold",
    // its second and third entries.
    f.writeAsset("Text/Kelto English.json", R"({"ui-options-run":["Running","Toggle","Hold"]})");
    input = &f.world().setService(std::make_unique<Input>());
    audio = &Audio::of(f.world());
    audio->persistTo(&f.prefs());
    display = &f.world().setService(std::make_unique<Display>());
    platform = &f.world().setService(std::make_unique<Platform>(f.world(), *backend));
    platform->persistTo(&f.prefs());

    SceneObject& root = f.world().createObject("Options");
    // Inactive until open(), so that no page comes up before its controls are wired and the test
    // has set its starting values.
    root.setActive(false);
    screen = root.add<KeltoOptionsScreen>();
    for (const char* name : {"Sound", "Play", "Display"}) {
      SceneObject& page = f.world().createObject(name, &root.node());
      auto* p = page.add<KeltoOptionsPage>();
      // The marker hangs under the root, not under its page, so hiding a page does not hide its
      // marker; the screen has to switch both.
      p->tabMarker = &f.world().createObject(std::string(name) + " marker", &root.node());
      p->firstControl = f.world().createObject(std::string(name) + " first", &page.node()).add<UIButton>();
      screen->pages.emplace_back(p);
    }
    // The loop above fixes the page order used by index throughout: 0 is sound, 1 is play, 2 is
    // display.
    SceneObject& soundPage = screen->pages[0]->object();
    sound = soundPage.add<KeltoSoundOptions>();
    sound->musicVolume = f.world().createObject("Music", &soundPage.node()).add<UISlider>();
    sound->effectsVolume = f.world().createObject("Effects", &soundPage.node()).add<UISlider>();
    sound->voiceVolume = f.world().createObject("Voice", &soundPage.node()).add<UISlider>();
    sound->muteInBackground = f.world().createObject("Mute", &soundPage.node()).add<UIToggle>();
    SceneObject& playPage = screen->pages[1]->object();
    play = playPage.add<KeltoPlayOptions>();
    play->runModeText = f.world().createObject("Run", &playPage.node()).add<UIText>();
    play->pauseInBackground = f.world().createObject("Pause", &playPage.node()).add<UIToggle>();
    auto* displayReset = screen->pages[2]->object().add<KeltoDisplayOptions>();
    // The screen only raises onReset; this listener is what carries the reset to the three option
    // components. displayReset is a local pointer, so it is captured by value to outlive SetUp.
    screen->onReset.addListener([this, displayReset] {
      sound->resetToDefaults();
      play->resetToDefaults();
      displayReset->resetToDefaults();
    });
    warning = &f.world().createObject("Reset?", &root.node());
    warning->setActive(false);
    screen->resetWarning = warning;
  }
  // Anything a test wants the pages to read on opening must be set before this call.
  void open() {
    screen->object().setActive(true);
    f.tw().step();
  }
  // An entry is true only if the page and its tab marker are both active, so a marker out of step
  // with its page makes the comparison fail.
  std::vector<bool> shown() {
    std::vector<bool> out;
    for (auto& p : screen->pages) out.push_back(p->object().activeSelf() && p->tabMarker->activeSelf());
    return out;
  }
  // Presses for one frame and releases in the next, so each call is a single press and leaves the
  // key up for the next one. beginFrame() comes before each key change, which places that change
  // in the frame about to be stepped.
  void tap(KeyId k) {
    input->beginFrame();
    input->setKey(k, true);
    f.tw().step();
    input->beginFrame();
    input->setKey(k, false);
    f.tw().step();
  }
  UISelectable* selected() { return UISelection::of(f.world()).selected(); }

  GameFixture f;
  std::unique_ptr<PlatformBackend> backend = makeHeadlessBackend();
  // These pointers are borrowed: the services and components belong to the world inside f and must
  // not be deleted here.
  Input* input = nullptr;
  Audio* audio = nullptr;
  Display* display = nullptr;
  Platform* platform = nullptr;
  KeltoOptionsScreen* screen = nullptr;
  KeltoSoundOptions* sound = nullptr;
  KeltoPlayOptions* play = nullptr;
  SceneObject* warning = nullptr;
};

TEST_F(OptionsScreenTest, OnePageShowsAtATimeAndThePageKeysTurnThem) {
  open();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(selected(), screen->pages[0]->firstControl.get()) << "opens with its first row selected";
  struct Case {
    KeyId key;
    std::vector<bool> pages;
  };
  // The cases build on one another, starting from page 0. E goes to 1, JoystickButton5 to 2, and E
  // wraps round to 0; then Q wraps back to 2 and JoystickButton4 goes to 1.
  for (Case c : {Case{Key::E, {false, true, false}}, Case{Key::JoystickButton5, {false, false, true}},
                 Case{Key::E, {true, false, false}}, Case{Key::Q, {false, false, true}},
                 Case{Key::JoystickButton4, {false, true, false}}}) {
    tap(c.key);
    EXPECT_EQ(shown(), c.pages) << keyName(c.key);
    EXPECT_EQ(selected(), screen->pages[static_cast<size_t>(screen->currentPage)]->firstControl.get());
  }
  // With three pages, -1 wraps to index 2.
  screen->showPage(-1);  // a tab's index wraps like the keys
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  // If the screen still listened while asking, E would wrap from page 2 to page 0.
  screen->askReset();
  tap(Key::E);
  EXPECT_EQ(screen->currentPage, 2) << "the confirmation has the keys";
}

// Each page shows its own line of keys; two pages may share one.
TEST_F(OptionsScreenTest, EachPageShowsItsLineOfKeys) {
  SceneObject& shared = f.world().createObject("Hint", &screen->node());
  SceneObject& own = f.world().createObject("Display hint", &screen->node());
  own.setActive(false);
  screen->pages[0]->hint = &shared;
  screen->pages[1]->hint = &shared;
  screen->pages[2]->hint = &own;
  open();
  struct Case {
    int32_t page;
    bool sharedShown, ownShown;
  };
  // The step from page 0 to page 1 matters most: both use the same hint, so hiding the old page's
  // hint must not leave the new page without one. The other steps swap between the two hints in
  // both directions.
  for (Case c : {Case{2, false, true}, Case{0, true, false}, Case{1, true, false}, Case{2, false, true},
                 Case{1, true, false}}) {
    SCOPED_TRACE(c.page);
    screen->showPage(c.page);
    EXPECT_EQ(shared.activeSelf(), c.sharedShown);
    EXPECT_EQ(own.activeSelf(), c.ownShown);
  }
}

TEST_F(OptionsScreenTest, ResettingAsksFirstThenEveryPageShowsItsDefaults) {
  // Each value set here differs from the default expected below, for example 30 against 100 for
  // music and window mode 0 against 3, so a reset that skipped one of them would show.
  audio->setVolume(AudioBus::Music, 30);
  audio->setMuteOnFocusLoss(false);
  KeltoGamePadInputs::chooseHoldToRun(f.world(), true);
  platform->setPauseOnFocusLoss(true);
  display->setWindowMode(0);
  open();
  EXPECT_EQ(sound->musicVolume->value, 30) << "the page shows the live mix";
  EXPECT_FALSE(sound->muteInBackground->isOn);
  screen->askReset();
  EXPECT_TRUE(warning->activeSelf());
  EXPECT_EQ(audio->volume(AudioBus::Music), 30) << "asking changes nothing";
  // Confirms the reset: the warning closes and the listener from SetUp runs.
  screen->resetToDefaults();
  EXPECT_FALSE(warning->activeSelf());
  EXPECT_EQ(audio->volume(AudioBus::Music), 100);
  EXPECT_TRUE(audio->muteOnFocusLoss());
  EXPECT_FALSE(KeltoGamePadInputs::storedHoldToRun(f.world()));
  EXPECT_FALSE(platform->pauseOnFocusLoss());
  EXPECT_EQ(display->windowMode(), 3);
  EXPECT_EQ(display->vsyncCount(), 1);
  // The page was not closed and reopened in between, so the slider can only show 100 if the reset
  // itself refreshed it.
  EXPECT_EQ(sound->musicVolume->value, 100) << "the open page read the reset back";
  EXPECT_TRUE(sound->muteInBackground->isOn);
  EXPECT_EQ(f.prefs().getStringOr(Audio::kMusicVolumeKey), "100");
}

TEST_F(OptionsScreenTest, SoundRowsApplyAtOnceAndAreStored) {
  // SetUp leaves the controls unconnected, so this test wires them to the setters itself. The
  // toggle reports an int, where any value but 0 means on.
  sound->musicVolume->onValueChanged.addListener([this](int32_t v) { sound->setMusicVolume(v); });
  sound->voiceVolume->onValueChanged.addListener([this](int32_t v) { sound->setVoiceVolume(v); });
  sound->muteInBackground->onValueChanged.addListener([this](int32_t on) { sound->setMuteOnFocusLoss(on != 0); });
  open();
  sound->musicVolume->setValue(60);
  // Zero is a real volume and has to be stored as "0", not dropped as if nothing had been chosen.
  sound->voiceVolume->setValue(0);
  // Opening the page set the toggle from the audio service, where muting is on, so one toggle
  // turns it off.
  sound->muteInBackground->toggle();
  EXPECT_EQ(audio->volume(AudioBus::Music), 60);
  EXPECT_EQ(audio->volume(AudioBus::Voice), 0);
  EXPECT_EQ(audio->volume(AudioBus::Effects), 100);
  EXPECT_FALSE(audio->muteOnFocusLoss());
  EXPECT_EQ(f.prefs().getStringOr(Audio::kMusicVolumeKey), "60");
  EXPECT_EQ(f.prefs().getStringOr(Audio::kVoiceVolumeKey), "0");
  EXPECT_EQ(f.prefs().getStringOr(Audio::kMuteOnFocusLossKey), "0");
}

TEST_F(OptionsScreenTest, TheRunModeRowSwitchesBetweenToggleAndHoldForEveryLevel) {
  // This object stands outside the options screen, like the controls of a running level; its own
  // holdToRun copy must follow the row.
  SceneObject& controls = f.world().createObject("Controls");
  auto* pads = controls.add<KeltoGamePadInputs>();
  open();
  screen->showPage(1);
  f.tw().step();
  EXPECT_EQ(play->runModeText->text, "Toggle");
  play->toggleRunMode();
  EXPECT_EQ(play->runModeText->text, "Hold");
  EXPECT_TRUE(pads->holdToRun) << "the level in play changes at once";
  EXPECT_EQ(f.prefs().getStringOr(KeltoGamePadInputs::kHoldToRunKey), "1");
  play->toggleRunMode();
  EXPECT_EQ(play->runModeText->text, "Toggle");
  EXPECT_FALSE(pads->holdToRun);
  play->setPauseOnFocusLoss(true);
  EXPECT_TRUE(platform->pauseOnFocusLoss());
  EXPECT_EQ(f.prefs().getStringOr(Platform::kPauseOnFocusLossKey), "1");
  // Opened again later, the page shows what is stored.
  screen->pages[1]->object().setActive(false);
  // Changed while the page is closed and its text still says "Toggle", so "Hold" can only come
  // from reading the stored choice on activation. No frame is stepped before the check.
  KeltoGamePadInputs::chooseHoldToRun(f.world(), true);
  screen->pages[1]->object().setActive(true);
  EXPECT_EQ(play->runModeText->text, "Hold");
  EXPECT_TRUE(play->pauseInBackground->isOn);
}

}  // namespace
}  // namespace kelto
