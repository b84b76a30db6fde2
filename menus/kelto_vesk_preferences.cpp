/*
 * Holds the pending choices in targetWindowMode, framerateTarget and useVsync; the step and toggle
 * methods change these and the rate text, and applySettings alone hands them to the Display.
 * Activation reloads them through refresh, so window mode and sync choices left unapplied give way
 * to the display's own. After an apply the panel is read back from the display and so shows what
 * was granted. onUpdate redraws the mode text and sync image each frame, while the rate text is
 * written just when something changes it.
 */
#include "menus/kelto_vesk_preferences.h"

#include "dialogue/kelto_text_loader.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/display.h"
#include "engine/reflect/register.h"
#include "engine/store/preferences_store.h"
#include "game/text_format.h"

namespace kelto {
namespace {
// An index past the end gives an empty label instead of reading outside the bank.
std::string bankEntry(const char* key, size_t i) {
  auto bank = KeltoTextLoader::GetTextBank(key);
  return i < bank.size() ? bank[i] : std::string();
}
// The remainder takes the sign of v in C++, so -1 % 4 is -1; adding n and taking it again gives 3,
// the last entry. n must be above zero.
int32_t wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }
}  // namespace

const char* const VeskVersion::currentVersion = "Demo Version";

void KeltoVeskPreferences::play(const std::shared_ptr<AudioClip>& clip) {
  if (AudioSource* s = m_source.get()) s->playOneShot(clip);
}

void KeltoVeskPreferences::showRate(const std::string& text) {
  if (UIText* t = targetFramerate.get()) t->text = text;
}

void KeltoVeskPreferences::showTableRate() {
  // framerateTarget is also a registered field, so it is wrapped before the cast: 5 picks entry 1,
  // which is 60, and a negative value cannot become a huge index. The 4 has to match the table's
  // size.
  showRate(std::to_string(framerates[static_cast<size_t>(wrap(framerateTarget, 4))]));
}

void KeltoVeskPreferences::onActivate() { refresh(); }

void KeltoVeskPreferences::refresh() {
  Display* d = world().service<Display>();
  if (!d) return;
  targetWindowMode = d->windowMode();
  // The rate row steps on from the rate in effect when it is one of the
  // panel's: every change applies the whole panel at once, and a stored 120
  // must not fall back to 60 because the window mode was changed.
  for (size_t i = 0; i < framerates.size(); ++i)
    if (framerates[i] == d->targetFrameRate()) framerateTarget = static_cast<int32_t>(i);
  // With a rate outside the table, say 144, framerateTarget keeps its earlier index while the text
  // shows 144.
  showWhatIsInEffect();
}

// Vertical sync and the rate as the display has them, not as they were asked
// for: a screen that cannot sync shows sync off, the rate frames are paced
// to, and why in the note.
void KeltoVeskPreferences::showWhatIsInEffect() {
  Display* d = world().service<Display>();
  if (!d) return;
  // This overwrites the pending choice, so the method belongs after a refresh or an apply; called
  // in between, it would drop a sync choice not yet applied.
  useVsync = d->vsyncCount() > 0;
  if (useVsync) showRate(bankEntry("ui-options-fps", 1));
  else showRate(std::to_string(d->targetFrameRate()));
  // The display's reason is tested just for being empty; the words shown come from the text bank.
  if (UIText* note = vsyncNote.get())
    note->text = d->vsyncUnavailableReason().empty() ? std::string() : bankEntry("ui-options-vsync-unavailable", 0);
}

void KeltoVeskPreferences::onUpdate() {
  // Mode names start at entry 1 of the bank: mode 0 reads entry 1 and mode 3 reads entry 4.
  if (UIText* t = windowMode.get()) t->text = bankEntry("ui-options-window", static_cast<size_t>(wrap(targetWindowMode, kWindowModes) + 1));
  if (UIImage* img = vsyncToggle.get()) img->setEnabled(useVsync);
}

void KeltoVeskPreferences::toggleScreenMode() { stepScreenMode(1); }
void KeltoVeskPreferences::previousScreenMode() { stepScreenMode(-1); }

void KeltoVeskPreferences::stepScreenMode(int32_t by) {
  targetWindowMode = wrap(targetWindowMode + by, kWindowModes);
  play(adjustSound);
}

void KeltoVeskPreferences::toggleFramerate() { stepFramerate(1); }
void KeltoVeskPreferences::previousFramerate() { stepFramerate(-1); }

void KeltoVeskPreferences::stepFramerate(int32_t by) {
  // The rate is refused, not hidden: framerateTarget stays as it was, ready for when sync is
  // switched off.
  if (useVsync) {
    play(errorSound);
    return;
  }
  framerateTarget = wrap(framerateTarget + by, static_cast<int32_t>(framerates.size()));
  showTableRate();
  play(adjustSound);
}

void KeltoVeskPreferences::toggleVsync() {
  useVsync = !useVsync;
  // Switching sync off shows the table's rate, not the display's, because nothing has been applied
  // yet.
  if (useVsync) showRate(bankEntry("ui-options-fps", 1));
  else showTableRate();
  play(adjustSound);
}

void KeltoVeskPreferences::applySettings() {
  // Saved first, because showWhatIsInEffect replaces useVsync with what the display gave.
  // Afterwards a refused sync would look the same as one never asked for.
  bool askedVsync = useVsync;
  if (Display* d = world().service<Display>()) {
    d->setWindowMode(targetWindowMode);
    d->setVsyncCount(useVsync ? 1 : 0);
    // The rate is sent even with sync chosen, so the display has the panel's rate if it cannot
    // sync.
    d->setTargetFrameRate(framerates[static_cast<size_t>(wrap(framerateTarget, 4))]);
    showWhatIsInEffect();
    if (UIText* t = appliedText.get()) {
      bool partly = askedVsync && d->vsyncCount() == 0;
      // If sync was asked for but refused and the display reports 120, the message is filled in
      // with 120.
      t->text = partly ? formatPlaceholders(bankEntry("ui-options-applied", 1), {std::to_string(d->targetFrameRate())})
                       : bankEntry("ui-options-applied", 0);
    }
  }
  // The sound and the flush do not depend on a Display being there.
  play(applySound);
  if (auto* store = world().service<PreferencesStore>()) store->flush();
}

void VeskVersion::onActivate() {
  if (UIText* t = textField.get()) t->text = currentVersion;
}

KELTO_COMPONENT(KeltoVeskPreferences, Script) {
  using P = KeltoVeskPreferences;
  t.field("m_source", &P::m_source, "the audio source the panel's sounds play on");
  t.field("errorSound", &P::errorSound, "played for a choice that cannot be made (a frame rate while vertical sync is on)");
  t.field("adjustSound", &P::adjustSound, "played as a choice changes");
  t.field("applySound", &P::applySound, "played as the choices are applied");
  t.field("windowMode", &P::windowMode, "the text that shows the chosen window mode");
  t.field("targetWindowMode", &P::targetWindowMode, "the chosen window mode: 0 full screen, 1 full-screen window, 2 maximised window, 3 windowed");
  t.field("targetFramerate", &P::targetFramerate, "the text that shows the chosen frame rate");
  t.field("framerateTarget", &P::framerateTarget, "the chosen frame rate: 0 30, 1 60, 2 120, 3 240 frames a second");
  t.field("vsyncToggle", &P::vsyncToggle, "the image that shows whether vertical sync is chosen");
  t.field("useVsync", &P::useVsync, "whether vertical sync is chosen (the frame rate then follows the screen)");
  t.field("vsyncNote", &P::vsyncNote, "says why vertical sync is off when the display cannot give it; empty otherwise");
  t.field("appliedText", &P::appliedText, "says what applying did: all as chosen, or which part the display could not give");
  t.op("applySettings", &P::applySettings);
  t.op("refresh", &P::refresh, "shows the display's settings as they are now");
  t.op("toggleVsync", &P::toggleVsync);
  t.op("toggleFramerate", &P::toggleFramerate);
  t.op("toggleScreenMode", &P::toggleScreenMode);
  t.op("previousFramerate", &P::previousFramerate, "the rate before the chosen one (refused while vertical sync is chosen)");
  t.op("previousScreenMode", &P::previousScreenMode, "the window mode before the chosen one");
}

KELTO_COMPONENT(VeskVersion, Script) { t.field("textField", &VeskVersion::textField, "the text the game's version is written into"); }

}  // namespace kelto
