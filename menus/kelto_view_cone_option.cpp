#include "menus/kelto_view_cone_option.h"

#include "actors/kelto_guard_attention.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_toggle.h"

namespace kelto {

void KeltoViewConeOption::onActivate() {
  if (UIToggle* t = toggle.get()) t->setIsOnWithoutNotify(KeltoGuardAttention::conesShown(world()));
}

void KeltoViewConeOption::setShown(bool shown) { KeltoGuardAttention::setConesShown(world(), shown); }

KELTO_COMPONENT(KeltoViewConeOption, Script) {
  t.field("toggle", &KeltoViewConeOption::toggle);
  t.op("setShown", &KeltoViewConeOption::setShown);
}

}  // namespace kelto
