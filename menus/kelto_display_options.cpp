#include "menus/kelto_display_options.h"

#include "engine/core/world.h"
#include "engine/platform/display.h"
#include "engine/reflect/register.h"
#include "menus/kelto_vesk_preferences.h"

namespace kelto {

void KeltoDisplayOptions::resetToDefaults() {
  if (Display* d = world().service<Display>()) d->restoreDefaults();
  // The page's rows show the defaults as they took effect.
  if (auto* panel = object().get<KeltoVeskPreferences>()) panel->refresh();
}

KELTO_COMPONENT(KeltoDisplayOptions, Script) { t.op("resetToDefaults", &KeltoDisplayOptions::resetToDefaults, "windowed, vertical sync, no frame-rate target"); }

}  // namespace kelto
