// A speaker's portrait in a dialogue: one picture per expression state, an eye
// animation whose sequence can be swapped, and a mouth shown exactly while the
// dialogue's voice line plays.
#pragma once

#include <string>
#include <vector>

#include "dialogue/kelto_text_typer.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "presentation/kelto_sprite_animator.h"
#include "presentation/kelto_sprite_sequence.h"

namespace kelto {

class KeltoDialoguePortrait : public Script {
 public:
  struct states {
    // For the designer only.
    std::string name;
    // Shown while this state is current.
    Handle<SceneObject> target;
    Handle<KeltoSpriteAnimator> eyes;
    std::vector<Handle<KeltoSpriteSequence>> eyeSequences;
    Handle<KeltoSpriteAnimator> mouth;
  };

  std::vector<states> m_states;
  int32_t currentState = 0;
  // Whose voice moves the mouth.
  Handle<KeltoTextTyper> typer;

  void onActivate() override { changeState(currentState); }
  // The mouth step runs late in the frame, after every script that may start
  // or stop a line or change the state this frame, so the mouth is never a
  // frame behind the voice.
  void onLateUpdate() override;

  void changeState(int32_t targetState);
  // Gives the current state's eyes its eye sequence number `mod`.
  void changeMod(int32_t mod);
  // Whether the typer's voice line plays now.
  bool voicePlaying() const;
};

}  // namespace kelto
