#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/platform/platform_display.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

class HeadlessPlatform : public ::testing::Test {
 protected:
  test::TestWorld tw;
  std::unique_ptr<PlatformBackend> backend = makeHeadlessBackend({800, 600});
  PlatformDisplay display{*backend, tw->log()};
};

TEST_F(HeadlessPlatform, DisplayStartsWindowedWithoutSyncOrTarget) {
  EXPECT_EQ(display.windowMode(), 3);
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
  EXPECT_EQ(display.windowMode(), 2);
  display.setVsyncCount(1);
  display.setVsyncCount(-1);
  EXPECT_EQ(display.vsyncCount(), 1);
  display.setTargetFrameRate(5000);
  EXPECT_EQ(display.targetFrameRate(), PlatformDisplay::kMaxFrameRate);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 4u);
  EXPECT_TRUE(tw.log().containsText("window mode 4 is not one of 0"));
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
  EXPECT_TRUE(backend->pumpEvents(nullptr).quit == false);
}

}  // namespace
}  // namespace kelto
