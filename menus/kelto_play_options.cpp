/*
 * Passes the play page's choices to their keepers: the run mode to KeltoGamePadInputs, pausing in
 * the background to Platform. The page holds no copy of either, so toggling and activation both
 * ask for the stored value again.
 */
#include "menus/kelto_play_options.h"

#include "actors/kelto_game_pad_inputs.h"
#include "dialogue/kelto_text_loader.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"

namespace kelto {

void KeltoPlayOptions::showRunMode(bool hold) {
  UIText* t = runModeText.get();
  if (!t) return;
  auto bank = KeltoTextLoader::GetTextBank("ui-options-run");
  // Entry 0 is never shown. A bank too short for the entry blanks the label instead of being read
  // past its end: with two entries, hold asks for index 2 and gets an empty text.
  size_t i = hold ? 2 : 1;
  t->text = i < bank.size() ? bank[i] : std::string();
}

void KeltoPlayOptions::setHoldToRun(bool hold) {
  KeltoGamePadInputs::chooseHoldToRun(world(), hold);
  showRunMode(hold);
}

void KeltoPlayOptions::toggleRunMode() { setHoldToRun(!KeltoGamePadInputs::storedHoldToRun(world())); }

void KeltoPlayOptions::setPauseOnFocusLoss(bool on) {
  if (Platform* p = world().service<Platform>()) p->setPauseOnFocusLoss(on);
}

// The run label changes at once through setHoldToRun; the pause toggle is read again in
// onActivate.
void KeltoPlayOptions::resetToDefaults() {
  setHoldToRun(false);
  setPauseOnFocusLoss(false);
}

void KeltoPlayOptions::onActivate() {
  showRunMode(KeltoGamePadInputs::storedHoldToRun(world()));
  const Platform* p = world().service<Platform>();
  // Set without notifying, so that showing the stored choice does not count as the player changing
  // it. Without a Platform it shows off.
  if (UIToggle* t = pauseInBackground.get()) t->setIsOnWithoutNotify(p && p->pauseOnFocusLoss());
}

KELTO_COMPONENT(KeltoPlayOptions, Script) {
  using P = KeltoPlayOptions;
  t.field("runModeText", &P::runModeText, "shows toggle or hold (ui-options-run entries 1 and 2)");
  t.field("pauseInBackground", &P::pauseInBackground, "toggle of pausing while unfocused");
  t.op("setHoldToRun", &P::setHoldToRun, "hold (true) or toggle to run, for every level");
  t.op("toggleRunMode", &P::toggleRunMode, "switches between toggle and hold");
  t.op("setPauseOnFocusLoss", &P::setPauseOnFocusLoss, "pause while another window has the focus");
  t.op("resetToDefaults", &P::resetToDefaults, "toggle to run, no pausing in the background");
}

}  // namespace kelto
