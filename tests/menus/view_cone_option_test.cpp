/*
 * Checks that the view cone row shows the stored choice when it becomes active, without reporting
 * that as a change, and that a new choice applies and is stored at once.
 */
#include <gtest/gtest.h>

#include "actors/kelto_guard_attention.h"
#include "engine/ui/ui_toggle.h"
#include "menus/kelto_view_cone_option.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

TEST(ViewConeOption, ShowsTheKeptChoiceAndAppliesAChangeAtOnce) {
  test::GameFixture f;
  f.prefs().setString(KeltoGuardAttention::kConesKey, "0");
  auto& row = f.world().createObject("Row");
  row.setActive(false);
  auto* toggle = row.add<UIToggle>();
  // The opposite of the stored "0", so the toggle must really be corrected on activation.
  toggle->isOn = true;  // as the scene file drew it
  int changes = 0;
  toggle->onValueChanged.addListener([&](int) { ++changes; });
  auto* option = row.add<KeltoViewConeOption>();
  option->toggle = toggle;
  row.setActive(true);
  EXPECT_FALSE(toggle->isOn) << "the kept choice";
  EXPECT_EQ(changes, 0) << "showing the choice is no change";

  option->setShown(true);
  EXPECT_TRUE(KeltoGuardAttention::conesShown(f.world()));
  EXPECT_EQ(f.prefs().getStringOr(KeltoGuardAttention::kConesKey), "1");
}

}  // namespace
}  // namespace kelto
