/*
 * Drives PlatformDisplay over a headless back end and checks which settings it keeps, refuses or
 * clamps. Setters change the live value and, once persistTo has attached a PreferencesStore, write
 * it there too; startWindow then applies the stored values, or defaults where they are missing or
 * damaged. Refusals show up as warnings in the test world's log, which is why several tests count
 * them. The last test turns to Platform over the same back end.
 */
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/platform/platform_display.h"
#include "engine/store/preferences_store.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// The display is built from the back end and the log, so it is declared last: members are built in
// this order and destroyed in reverse.
class HeadlessPlatform : public ::testing::Test {
 protected:
  test::TestWorld tw;
  std::unique_ptr<PlatformBackend> backend = makeHeadlessBackend({800, 600});
  PlatformDisplay display{*backend, tw->log()};
};

TEST_F(HeadlessPlatform, DisplayStartsWindowedWithoutSyncOrTarget) {
  EXPECT_EQ(display.windowMode(), 3);
  // Sync is still 0 here because startWindow has not run; that call raises it to 1.
  EXPECT_EQ(display.vsyncCount(), 0);
  EXPECT_EQ(display.targetFrameRate(), -1);
}

TEST_F(HeadlessPlatform, DisplayRemembersEverySettingItIsGiven) {
  for (int32_t mode : {0, 1, 2, 3, 1}) {
    display.setWindowMode(mode);
    EXPECT_EQ(display.windowMode(), mode);
  }
  for (int32_t n : {1, 0, 2}) {
    display.setVsyncCount(n);
    EXPECT_EQ(display.vsyncCount(), n);
  }
  // Both -1 and 0 are accepted and read back as given, neither being turned into the other.
  for (int32_t fps : {30, 60, 120, 240, -1, 0}) {
    display.setTargetFrameRate(fps);
    EXPECT_EQ(display.targetFrameRate(), fps);
  }
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 0u);
}

TEST_F(HeadlessPlatform, DisplayRefusesSettingsOutsideTheirRange) {
  display.setWindowMode(2);
  display.setWindowMode(4);
  display.setWindowMode(-1);
  // A bad window mode or sync count leaves the last good value in place, while a frame rate that
  // is too high is clamped to the maximum.
  EXPECT_EQ(display.windowMode(), 2);
  display.setVsyncCount(1);
  display.setVsyncCount(-1);
  EXPECT_EQ(display.vsyncCount(), 1);
  display.setTargetFrameRate(5000);
  EXPECT_EQ(display.targetFrameRate(), PlatformDisplay::kMaxFrameRate);
  // One warning for each bad call: modes 4 and -1, sync count -1 and rate 5000. The clamped rate
  // warns too.
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 4u);
  EXPECT_TRUE(tw.log().containsText("window mode 4 is not one of 0"));
}

TEST_F(HeadlessPlatform, AWindowStartsWindowedInSyncWithoutATarget) {
  display.startWindow();
  EXPECT_EQ(display.windowMode(), 3);
  EXPECT_EQ(display.vsyncCount(), 1);
  EXPECT_EQ(display.targetFrameRate(), -1);
}

TEST_F(HeadlessPlatform, StoredSettingsComeBackAtTheNextStart) {
  PreferencesStore store("", tw->log());
  display.persistTo(&store);
  display.setWindowMode(1);
  display.setVsyncCount(0);
  display.setTargetFrameRate(120);
  display.setWindowMode(9);  // refused: not stored either
  EXPECT_EQ(store.getStringOr(PlatformDisplay::kWindowModeKey), "1");

  // A second display on the same store plays the next start. persistTo has to come before
  // startWindow, or the window would open with the defaults 3, 1 and -1; each value stored above
  // differs from its default, so a setting that was not restored would show.
  PlatformDisplay next(*backend, tw->log());
  next.persistTo(&store);
  next.startWindow();
  EXPECT_EQ(next.windowMode(), 1);
  EXPECT_EQ(next.vsyncCount(), 0);
  EXPECT_EQ(next.targetFrameRate(), 120);
}

TEST_F(HeadlessPlatform, DamagedStoredSettingsFallBackToDefaults) {
  PreferencesStore store("", tw->log());
  // Three kinds of damage: a number out of range, a text that is no number, and a rate above the
  // maximum. The first two give the default, the third is clamped as in the setter.
  store.setString(PlatformDisplay::kWindowModeKey, "7");
  store.setString(PlatformDisplay::kVsyncKey, "often");
  store.setString(PlatformDisplay::kFrameRateKey, "99999");
  display.persistTo(&store);
  display.startWindow();
  EXPECT_EQ(display.windowMode(), 3);
  EXPECT_EQ(display.vsyncCount(), 1);
  EXPECT_EQ(display.targetFrameRate(), PlatformDisplay::kMaxFrameRate);
  EXPECT_TRUE(tw.log().contains(LogLevel::Warning,
                                "display setting kelto.display.vsyncCount has the unreadable value 'often'; using 1"));
}

TEST_F(HeadlessPlatform, ServiceReportsIdentityQuitAndTheVirtualScreen) {
  Platform p(tw.world(), *backend);
  EXPECT_EQ(p.identity(), "Linux desktop");
  EXPECT_TRUE(p.isHeadless());
  EXPECT_EQ(p.sdlWindow(), nullptr);
  EXPECT_EQ(p.windowSize(), (Vec2i{800, 600}));
  EXPECT_FALSE(p.pauseOnFocusLoss());
  p.setPauseOnFocusLoss(true);
  EXPECT_FALSE(p.pausedForFocus());  // headless always has focus
  EXPECT_FALSE(p.quitRequested());
  p.quit();
  EXPECT_TRUE(tw->quitRequested());
  // The request is kept in the world; the back end's event pump does not report it.
  EXPECT_TRUE(backend->pumpEvents(nullptr).quit == false);
}

}  // namespace
}  // namespace kelto
