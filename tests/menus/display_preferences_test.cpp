/*
 * Drives the options panel and the display service against each other. A test sets the display's
 * window mode, rate or sync, then calls open(), and the panel reads those values as it becomes
 * active. The toggle and previous calls change the panel's pending choice; applySettings() hands
 * it to the display and takes back what the screen really gave. Two tests swap the display service
 * for one over a backend that can refuse sync. The last test stands apart and checks a version
 * label.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/display.h"
#include "engine/platform/platform_backend.h"
#include "engine/platform/platform_display.h"
#include "menus/kelto_vesk_preferences.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// The options panel over a remembering display, with sounds that can be told apart.
class DisplayPreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Window mode n shows entry n + 1 of its list, since entry 0 is empty: mode 0 reads Exclusive
    // and mode 2 reads Maximized. The {0} in the last text takes the rate, as in "paced to 60".
    f.writeAsset("Text/Kelto English.json",
                 R"({"ui-options-fps":["Frame rate","V-Sync"],"ui-options-window":["","Exclusive","Borderless","Maximized","Windowed"],
                     "ui-options-vsync-unavailable":["Not on this screen"],
                     "ui-options-applied":["Applied","Applied; no sync here, paced to {0}"]})");
    display = &f.world().setService(std::make_unique<Display>());
    auto& o = f.world().createObject("Options");
    // Kept inactive while the fields are filled in, so the panel wakes in open() with its texts,
    // sounds and source already set.
    o.setActive(false);
    panel = o.add<KeltoVeskPreferences>();
    source = o.add<AudioSource>();
    panel->m_source = source;
    panel->errorSound = AudioClip::silence(0.5f);
    panel->adjustSound = AudioClip::silence(0.5f);
    panel->applySound = AudioClip::silence(0.5f);
    panel->windowMode = f.world().createObject("Mode").add<UIText>();
    panel->targetFramerate = f.world().createObject("Rate").add<UIText>();
    panel->vsyncToggle = f.world().createObject("Check").add<UIImage>();
  }
  void open() {
    panel->object().setActive(true);
    f.tw().step();
  }
  std::string rateText() { return panel->targetFramerate->text; }

  GameFixture f;
  Display* display = nullptr;
  KeltoVeskPreferences* panel = nullptr;
  AudioSource* source = nullptr;
};

// A screen that cannot sync, as Xvfb.
class NoSyncBackend final : public PlatformBackend {
 public:
  bool headless() const override { return true; }
  PlatformEvents pumpEvents(Input*) override { return {}; }
  Vec2i drawableSize() const override { return {1280, 720}; }
  // The count the screen really runs at, not the one asked for: 0 here means refused, and
  // lastError() then supplies the reason the display reports.
  int32_t applyVsyncCount(int32_t) override { return 0; }
  std::string lastError() const override { return "That operation is not supported"; }
};

TEST_F(DisplayPreferencesTest, AScreenThatCannotSyncShowsSyncOffWithTheReasonAndSaysSoOnApply) {
  NoSyncBackend backend;
  display = &f.world().setService<Display>(std::make_unique<PlatformDisplay>(backend, f.world().log()));
  panel->vsyncNote = f.world().createObject("Note").add<UIText>();
  panel->appliedText = f.world().createObject("Status").add<UIText>();
  open();
  EXPECT_EQ(panel->vsyncNote->text, "") << "nothing asked yet";

  panel->toggleVsync();
  EXPECT_EQ(rateText(), "V-Sync") << "the pending choice, until it is applied";
  panel->applySettings();
  // A request for 1 was answered with 0, so the panel takes its own choice back to off instead of
  // showing a sync that isn't there.
  EXPECT_FALSE(panel->useVsync) << "what the screen gave";
  f.tw().step();
  EXPECT_FALSE(panel->vsyncToggle->enabled());
  EXPECT_EQ(rateText(), "60") << "the rate frames are paced to";
  EXPECT_EQ(panel->vsyncNote->text, "Not on this screen");
  EXPECT_EQ(panel->appliedText->text, "Applied; no sync here, paced to 60");
  EXPECT_EQ(display->vsyncUnavailableReason(), "That operation is not supported");

  // Shown again the same way when the panel comes back.
  panel->object().setActive(false);
  open();
  EXPECT_EQ(panel->vsyncNote->text, "Not on this screen");

  // Asking for no sync is what the screen can do: applied in full, and the
  // note stays, since the screen still cannot sync.
  panel->toggleVsync();
  // The refusal left the choice off, so two presses go on and off again. The display hears nothing
  // until applySettings(), which asks for 0 and gets 0: a full match, so no pacing is mentioned.
  panel->toggleVsync();
  EXPECT_FALSE(panel->useVsync);
  panel->applySettings();
  EXPECT_EQ(panel->appliedText->text, "Applied");
  EXPECT_EQ(panel->vsyncNote->text, "Not on this screen");
  panel->object().setActive(false);
  open();
  EXPECT_EQ(panel->vsyncNote->text, "Not on this screen") << "and when the panel comes back";
}

// A screen that syncs: the note goes once a try for sync succeeds.
class SometimesSyncBackend final : public PlatformBackend {
 public:
  bool headless() const override { return true; }
  PlatformEvents pumpEvents(Input*) override { return {}; }
  Vec2i drawableSize() const override { return {1280, 720}; }
  int32_t applyVsyncCount(int32_t n) override { return canSync ? n : 0; }
  std::string lastError() const override { return canSync ? "" : "no sync on this output"; }
  bool canSync = false;
};

TEST_F(DisplayPreferencesTest, TheSyncNoteFollowsTheLastTryForSyncNotTurningItOff) {
  SometimesSyncBackend backend;
  Display& platform = f.world().setService<Display>(std::make_unique<PlatformDisplay>(backend, f.world().log()));
  struct Step {
    bool canSync;
    int32_t ask;
    const char* reason;
  };
  // The rows run in order on one display, and the reason carries over from row to row. In this
  // table it changes only when sync is asked for, which is why the fourth row keeps the refusal
  // although the screen could sync by then.
  const Step steps[] = {
      {false, 0, ""},                        // never asked for sync: nothing known
      {false, 1, "no sync on this output"},  // refused
      {false, 0, "no sync on this output"},  // off: still cannot sync
      {true, 0, "no sync on this output"},   // off tells nothing new
      {true, 1, ""},                         // granted
      {true, 0, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "can sync " << s.canSync << ", asked " << s.ask);
    backend.canSync = s.canSync;
    platform.setVsyncCount(s.ask);
    EXPECT_EQ(platform.vsyncUnavailableReason(), s.reason);
    EXPECT_EQ(platform.vsyncCount(), s.canSync ? s.ask : 0);
  }
}

TEST_F(DisplayPreferencesTest, ActivationReadsTheCurrentSettings) {
  display->setWindowMode(2);
  display->setTargetFrameRate(-1);
  open();
  EXPECT_EQ(panel->targetWindowMode, 2);
  EXPECT_FALSE(panel->useVsync);
  EXPECT_EQ(rateText(), "-1");
  EXPECT_EQ(panel->windowMode->text, "Maximized");
  EXPECT_FALSE(panel->vsyncToggle->enabled());
}

// The options apply as they change: another row's change keeps the rate in
// effect, and the rate row steps on from it.
TEST_F(DisplayPreferencesTest, ApplyingAnotherRowKeepsTheRateInEffect) {
  display->setVsyncCount(0);
  display->setTargetFrameRate(120);
  open();
  EXPECT_EQ(rateText(), "120");
  // Applying covers the rate as well, so the untouched rate row must still carry 120 or the
  // display would lose it. The next step then goes from 120 to 240.
  panel->toggleScreenMode();
  panel->applySettings();
  EXPECT_EQ(display->targetFrameRate(), 120);
  panel->toggleFramerate();
  EXPECT_EQ(rateText(), "240");
}

TEST_F(DisplayPreferencesTest, VsyncBlocksTheRateButtonWithTheErrorSound) {
  display->setVsyncCount(1);
  open();
  EXPECT_EQ(rateText(), "V-Sync");
  EXPECT_TRUE(panel->vsyncToggle->enabled());
  // The refused press leaves both the text and the index alone; index 1 is the table's 60. One
  // sound playing means the press was answered once.
  panel->toggleFramerate();
  EXPECT_EQ(rateText(), "V-Sync");
  EXPECT_EQ(panel->framerateTarget, 1);
  EXPECT_EQ(source->oneShotsPlaying(), 1u);
}

TEST_F(DisplayPreferencesTest, SwitchingVsyncOffShowsThePendingTableRate) {
  display->setVsyncCount(1);
  // 144 is not in the table, so with sync switched off the row offers the pending entry, 60, and
  // the presses run 120, 240, 30 and round to 60.
  display->setTargetFrameRate(144);
  open();
  panel->toggleVsync();
  EXPECT_EQ(rateText(), "60");
  std::vector<std::string> cycle;
  for (int i = 0; i < 4; ++i) {
    panel->toggleFramerate();
    cycle.push_back(rateText());
  }
  EXPECT_EQ(cycle, (std::vector<std::string>{"120", "240", "30", "60"}));
}

TEST_F(DisplayPreferencesTest, ThePreviousStepsGoBackThroughTheSameCycles) {
  display->setWindowMode(3);
  display->setTargetFrameRate(60);
  open();
  std::vector<int32_t> modes;
  std::vector<std::string> rates;
  // Both rows wrap at the low end: mode 3 goes 2, 1, 0 and then 3 again, and the rate index goes
  // from 1 to 0, 3, 2 and 1, which reads 30, 240, 120, 60.
  for (int i = 0; i < 4; ++i) {
    panel->previousScreenMode();
    modes.push_back(panel->targetWindowMode);
    panel->previousFramerate();
    rates.push_back(rateText());
  }
  EXPECT_EQ(modes, (std::vector<int32_t>{2, 1, 0, 3}));
  EXPECT_EQ(rates, (std::vector<std::string>{"30", "240", "120", "60"}));
  // Choosing sync in the panel is enough to block the rate; the display has not been told yet.
  panel->toggleVsync();
  panel->previousFramerate();
  EXPECT_EQ(panel->framerateTarget, 1) << "refused while vertical sync is chosen, as forwards";
}

TEST_F(DisplayPreferencesTest, WindowModeCyclesAndAppliesOnlyOnApply) {
  display->setWindowMode(3);
  open();
  // Four presses bring mode 3 back to itself; the fifth wraps to mode 0.
  for (int i = 0; i < 4; ++i) panel->toggleScreenMode();
  EXPECT_EQ(panel->targetWindowMode, 3);
  panel->toggleScreenMode();
  f.tw().step();
  EXPECT_EQ(panel->windowMode->text, "Exclusive");
  EXPECT_EQ(display->windowMode(), 3) << "the display changes only when applied";
  panel->toggleVsync();
  panel->applySettings();
  EXPECT_EQ(display->windowMode(), 0);
  EXPECT_EQ(display->vsyncCount(), 1);
  EXPECT_EQ(display->targetFrameRate(), 60) << "the table rate is applied together with vsync";
}

TEST(VeskVersion, WritesTheVersionLabelOnActivation) {
  GameFixture f;
  auto& o = f.world().createObject("Version");
  o.setActive(false);
  auto* v = o.add<VeskVersion>();
  v->textField = o.add<UIText>();
  // No frame is stepped afterwards, so activation itself has to write the label, and the text
  // field must be set by then.
  o.setActive(true);
  EXPECT_EQ(v->textField->text, "Demo Version");
}

}  // namespace
}  // namespace kelto
