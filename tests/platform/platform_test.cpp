/*
 * Checks what Platform reports about the machine and how it stores the choice to pause in the
 * background, then what PlatformDisplay restores as defaults. Settings pass through a
 * PreferencesStore attached with persistTo, and a fresh object on the same store stands for the
 * next start. The last test runs on two back ends, one of which cannot sync.
 */
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/platform/platform_display.h"
#include "engine/store/preferences_store.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

TEST(PlatformFamily, ADesktopBuildIsADesktopAndAPhoneRunSaysWhereItPlays) {
  test::TestWorld tw;
  auto backend = makeHeadlessBackend();
  Platform p(tw.world(), *backend);
  EXPECT_EQ(compiledPlatformFamily(), PlatformFamily::Desktop);
  EXPECT_EQ(p.family(), PlatformFamily::Desktop);
  EXPECT_FALSE(p.isMobile());
  EXPECT_EQ(p.identity(), "Linux desktop");
  // The override changes the family and isMobile, while the identity goes on naming the real host
  // in brackets.
  p.reportAs(PlatformFamily::Phone);
  EXPECT_TRUE(p.isMobile());
  EXPECT_EQ(p.identity(), "phone (played on Linux desktop)");
  p.reportAs(PlatformFamily::Desktop);
  EXPECT_EQ(p.identity(), "Linux desktop");
}

TEST(PlatformFocus, PausingInTheBackgroundIsStoredAndReadBack) {
  test::TestWorld tw;
  auto backend = makeHeadlessBackend();
  PreferencesStore store("", tw->log());
  Platform first(tw.world(), *backend);
  first.persistTo(&store);
  EXPECT_FALSE(first.pauseOnFocusLoss()) << "off for a new player";
  first.setPauseOnFocusLoss(true);
  EXPECT_EQ(store.getStringOr(Platform::kPauseOnFocusLossKey), "1");
  Platform second(tw.world(), *backend);
  // Platform reads the stored choice as soon as the store is attached; no further call is needed.
  second.persistTo(&store);
  EXPECT_TRUE(second.pauseOnFocusLoss());
  store.setString(Platform::kPauseOnFocusLossKey, "yes");
  Platform third(tw.world(), *backend);
  third.persistTo(&store);
  // An unreadable value counts as off, the same as for a new player, and not as the last good
  // value.
  EXPECT_FALSE(third.pauseOnFocusLoss());
  EXPECT_TRUE(tw.log().contains(LogLevel::Warning, "play setting kelto.play.pauseOnFocusLoss has the unreadable value 'yes'; using 0"));
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

// A screen that cannot sync, as Xvfb.
class NoSyncBackend final : public PlatformBackend {
 public:
  bool headless() const override { return true; }
  PlatformEvents pumpEvents(Input*) override { return {}; }
  Vec2i drawableSize() const override { return {1280, 720}; }
  // The return value is the sync count really in force, whatever was asked for. PlatformDisplay
  // reports this 0 instead of the wanted 1.
  int32_t applyVsyncCount(int32_t) override { return 0; }
};

TEST(DisplayDefaults, RestoringGivesANewPlayersDisplayAndStoresIt) {
  test::TestWorld tw;
  PreferencesStore store("", tw->log());
  struct Case {
    std::unique_ptr<PlatformBackend> backend;
    int32_t vsync, fps;
  };
  // Both back ends are asked for sync 1. The headless one grants it and needs no target rate; the
  // other gives 0, so the display falls back to 60 frames per second.
  Case cases[] = {{makeHeadlessBackend(), 1, -1}, {std::make_unique<NoSyncBackend>(), 0, 60}};
  for (Case& c : cases) {
    PlatformDisplay d(*c.backend, tw->log());
    // The cases share one store, so the second starts with the values the first left behind. The
    // changes below make sure there is something to restore.
    d.persistTo(&store);
    d.setWindowMode(1);
    d.setTargetFrameRate(240);
    d.restoreDefaults();
    EXPECT_EQ(d.windowMode(), 3);
    EXPECT_EQ(d.vsyncCount(), c.vsync);
    EXPECT_EQ(d.targetFrameRate(), c.fps) << "paced where the screen cannot sync";
    EXPECT_EQ(store.getStringOr(PlatformDisplay::kWindowModeKey), "3");
    // The store keeps the wish, not the outcome: 1 and -1 even where 0 and 60 are in force. A
    // later start on a screen that can sync thus gets sync again.
    EXPECT_EQ(store.getStringOr(PlatformDisplay::kVsyncKey), "1");
    EXPECT_EQ(store.getStringOr(PlatformDisplay::kFrameRateKey), "-1");
  }
}

}  // namespace
}  // namespace kelto
