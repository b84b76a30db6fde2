/*
 * Turns keys, pad buttons and the pointer into two actions on a typer: advance a box or skip the
 * dialogue. Each update checks instant skips first, then presses that advance, then how long an
 * advance control has been held. The hold time held_ drives both the skip and the meter, and
 * skipPressed_ remembers a pointer press that began on the Skip button until its release. Skipping
 * ends the update at once.
 */
#include "dialogue/kelto_dialogue_reader.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"

namespace kelto {
namespace {

// A short hold is an ordinary press: the meter appears only after this long.
constexpr float kMeterDelay = 0.2f;

// An empty list gives false, so a control with no keys assigned is simply off.
bool anyPressed(const Input& in, const std::vector<KeyId>& keys) {
  for (KeyId k : keys)
    if (in.pressed(k)) return true;
  return false;
}

bool anyHeld(const Input& in, const std::vector<KeyId>& keys) {
  for (KeyId k : keys)
    if (in.held(k)) return true;
  return false;
}

}  // namespace

bool KeltoDialogueReader::pointerOver(const UIImage& image) const {
  if (!image.isActiveAndEnabled()) return false;
  const Input* in = world().service<Input>();
  if (!in) return false;
  Vec2 screen = UIScreen::sizeOf(world());
  Vec2 p = in->pointerPosition();
  // Pointer positions count from the top left; UI rectangles from the bottom left.
  return screenRectOf(image.object(), screen).contains({p.x, screen.y - p.y});
}

// Visibility depends on held_, not on the fraction, so callers update held_ before calling this.
void KeltoDialogueReader::showMeter(float fraction) {
  UIImage* meter = skipMeter.get();
  if (!meter) return;
  meter->object().setActive(held_ >= kMeterDelay);
  meter->setFillAmount(fraction);
}

void KeltoDialogueReader::advance() {
  KeltoTextTyper* t = typer.get();
  if (!t || !t->enabled()) return;
  // Both values are read before AdvanceText, which can change them. The voice is cut only when a
  // finished box gives way to another; a press that merely completes the text lets the line play
  // on.
  bool movesOn = t->isDoneTyping();
  int32_t box = t->boxIndex;
  // The last advance may end the scene, and the typer with it.
  Handle<KeltoTextTyper> alive(t);
  t->AdvanceText();
  if (!alive) return;
  if (movesOn && t->boxIndex != box)
    if (KeltoVoiceClipManager* v = t->voices.get())
      if (AudioSource* s = v->source.get()) s->stop();
}

// Both input states are cleared first, so a key still down has to build up a whole new hold before
// it can skip again.
void KeltoDialogueReader::skip() {
  held_ = 0;
  skipPressed_ = false;
  showMeter(0);
  if (KeltoTextTyper* t = typer.get()) t->skipDialogue();
}

void KeltoDialogueReader::onUpdate() {
  KeltoTextTyper* t = typer.get();
  const Input* in = world().service<Input>();
  UIImage* button = skipButton.get();
  bool over = button && pointerOver(*button);
  // Set before the early return below, so the button follows the pointer even while the typer is
  // disabled.
  if (button) button->tint = over ? Rgba{1, 1, 1, 1} : skipIdleTint;
  if (!t || !t->enabled() || !in) {
    // Drops a partial hold, so time gathered before the typer was disabled does not count later.
    held_ = 0;
    showMeter(0);
    return;
  }
  if (anyPressed(*in, skipKeys)) {
    skip();
    return;
  }
  if (in->pointerPressed(0)) {
    if (over)
      skipPressed_ = true;
    else if (clickAdvances)
      advance();
  }
  if (in->pointerReleased(0)) {
    // A click needs the release on the button it pressed.
    bool clicked = skipPressed_ && over;
    // Cleared on any release, so pressing the button, sliding off and letting go cancels the
    // click.
    skipPressed_ = false;
    if (clicked) {
      skip();
      return;
    }
  }
  if (anyPressed(*in, advanceKeys)) advance();
  // A pointer press that began on the Skip button does not count as holding, even after it slides
  // off.
  bool holding = anyHeld(*in, advanceKeys) || (clickAdvances && in->pointerHeld(0) && !skipPressed_);
  // Unscaled time keeps the hold in real seconds whatever the game's time scale. One frame without
  // holding restarts it from 0.
  held_ = holding ? held_ + world().clock().unscaledDeltaTime() : 0.0f;
  if (holdToSkip > 0 && held_ >= holdToSkip) {
    skip();
    return;
  }
  // With holdToSkip at 1.5, a hold of 0.1 s keeps the meter hidden, and 0.3 s shows it filled to
  // 0.2. The test also avoids dividing by zero.
  showMeter(holdToSkip > 0 ? held_ / holdToSkip : 0.0f);
}

KELTO_COMPONENT(KeltoDialogueReader, Script) {
  t.field("typer", &KeltoDialogueReader::typer, "the dialogue this reader advances");
  t.field("advanceKeys", &KeltoDialogueReader::advanceKeys, "keys and pad buttons that complete a box, then go on");
  t.field("clickAdvances", &KeltoDialogueReader::clickAdvances,
          "a press of the pointer outside the Skip button advances too");
  t.field("holdToSkip", &KeltoDialogueReader::holdToSkip,
          "seconds of holding an advance control that skip the dialogue; 0 never");
  t.field("skipKeys", &KeltoDialogueReader::skipKeys, "keys and pad buttons that skip the dialogue at once");
  t.field("skipButton", &KeltoDialogueReader::skipButton, "the Skip button: a click on it skips");
  t.field("skipIdleTint", &KeltoDialogueReader::skipIdleTint, "the Skip button's tint while the pointer is elsewhere");
  t.field("skipMeter", &KeltoDialogueReader::skipMeter, "fills while an advance control is held");
  t.op("advance", &KeltoDialogueReader::advance, "what the advance controls do");
  t.op("skip", &KeltoDialogueReader::skip, "what the skip controls do");
}

}  // namespace kelto
