/*
 * Polls the window's focus on every update and fires onFocusLost on the one where it goes, not on
 * those that follow.
 */
#include "menus/kelto_focus_pause.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/reflect/register.h"
#include "game/kelto_game_manager.h"

namespace kelto {

void KeltoFocusPause::onUpdate() {
  const Platform* p = world().service<Platform>();
  // Without a Platform the window counts as focused, so lost being true means p is set.
  bool focused = !p || p->focused();
  bool lost = wasFocused_ && !focused;
  wasFocused_ = focused;
  if (lost && p->pauseOnFocusLoss() && KeltoGameManager::isGoing()) onFocusLost.invoke();
}

KELTO_COMPONENT(KeltoFocusPause, Script) { t.field("onFocusLost", &KeltoFocusPause::onFocusLost, "invoked when play loses the focus and the player asked to pause then"); }

}  // namespace kelto
