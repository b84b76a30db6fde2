/*
 * Hands the row's choice to KeltoGuardAttention and reads it back on activation, keeping no copy
 * here.
 */
#include "menus/kelto_view_cone_option.h"

#include "actors/kelto_guard_attention.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_toggle.h"

namespace kelto {

void KeltoViewConeOption::onActivate() {
  // Showing the choice must not raise onValueChanged, which would call setShown and set the same
  // value again.
  if (UIToggle* t = toggle.get()) t->setIsOnWithoutNotify(KeltoGuardAttention::conesShown(world()));
}

void KeltoViewConeOption::setShown(bool shown) { KeltoGuardAttention::setConesShown(world(), shown); }

KELTO_COMPONENT(KeltoViewConeOption, Script) {
  t.field("toggle", &KeltoViewConeOption::toggle, "shows the kept choice when the row appears");
  t.op("setShown", &KeltoViewConeOption::setShown, "shows or hides every guard's view cone, and keeps the choice");
}

}  // namespace kelto
