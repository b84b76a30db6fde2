// What a reader expects of a dialogue box: Return, Space, pad A or a click
// advance it (the first press completes a typing box, the next moves on);
// holding the advance control, the Skip button or Escape / pad Start leave the
// whole dialogue where it would have ended. Moving on to the next box cuts the
// voice line of the box that is left, so the box on screen is always the
// subtitle of what is heard.
#pragma once

#include <vector>

#include "dialogue/kelto_text_typer.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/key_id.h"
#include "engine/core/math.h"
#include "engine/ui/ui_image.h"

namespace kelto {

class KeltoDialogueReader : public Script {
 public:
  Handle<KeltoTextTyper> typer;
  std::vector<KeyId> advanceKeys{Key::Return, Key::Space, Key::JoystickButton0};
  // A press of the pointer anywhere but on the Skip button advances.
  bool clickAdvances = true;
  // Seconds of real time the advance control is held to skip; 0 never skips.
  float holdToSkip = 1.0f;
  std::vector<KeyId> skipKeys{Key::Escape, Key::JoystickButton7};
  // The Skip button: a click on its rectangle skips; dimmed by skipIdleTint
  // while the pointer is elsewhere.
  Handle<UIImage> skipButton;
  Rgba skipIdleTint{0.6f, 0.6f, 0.65f, 1};
  // Fills while the advance control is held; hidden until the hold lasts a moment.
  Handle<UIImage> skipMeter;

  void onUpdate() override;

  void advance();
  void skip();

  float heldFor() const { return held_; }

 private:
  bool pointerOver(const UIImage& image) const;
  void showMeter(float fraction);

  float held_ = 0;
  bool skipPressed_ = false;
};

}  // namespace kelto
