/*
 * Takes a window's focus away and gives it back, counting how often the watcher's event fires. The
 * listener pauses the game, so a loss that fires leaves behind the state that the next one meets,
 * and the steps have to run in this order.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/platform/platform.h"
#include "menus/kelto_focus_pause.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// A window whose focus the test takes away and gives back.
class FocusBackend final : public PlatformBackend {
 public:
  bool headless() const override { return true; }
  PlatformEvents pumpEvents(Input*) override { return {}; }
  Vec2i drawableSize() const override { return {1280, 720}; }
  bool focused() const override { return focused_; }
  bool focused_ = true;
};

TEST(FocusPause, LosingTheFocusPausesOnceWhenThePlayerAskedForIt) {
  GameFixture f;
  FocusBackend backend;
  auto& platform = f.world().setService(std::make_unique<Platform>(f.world(), backend));
  KeltoGameManager& gm = f.startManager();
  auto* watcher = f.world().createObject("Hud").add<KeltoFocusPause>();
  int pauses = 0;
  watcher->onFocusLost.addListener([&] {
    ++pauses;
    gm.doPause(true);
  });
  auto leaveAndComeBack = [&] {
    backend.focused_ = false;
    // Three frames without focus: an event fired per frame would count 3 here, not 1.
    f.tw().step(3);
    backend.focused_ = true;
    f.tw().step(3);
  };
  leaveAndComeBack();
  EXPECT_EQ(pauses, 0) << "off by default";
  platform.setPauseOnFocusLoss(true);
  leaveAndComeBack();
  EXPECT_EQ(pauses, 1) << "once per loss, not every frame in the background";
  EXPECT_TRUE(gm.pause);
  leaveAndComeBack();
  EXPECT_EQ(pauses, 1) << "already paused";
  // The pause has to go first, or it would hold the event back and the cutscene would prove
  // nothing.
  gm.doPause(false);
  gm.doCutscene(true);
  leaveAndComeBack();
  EXPECT_EQ(pauses, 1) << "a cutscene is not play";
  gm.doCutscene(false);
  leaveAndComeBack();
  EXPECT_EQ(pauses, 2);
}

}  // namespace
}  // namespace kelto
