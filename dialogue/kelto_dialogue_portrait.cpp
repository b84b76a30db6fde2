/*
 * Shows a speaker as one of several expression states by switching the states' objects on and off.
 * The index currentState ties the methods together: changeState moves it, changeMod picks an eye
 * sequence within it, and the late update drives that state's mouth from the typer's voice.
 * Handles are checked at each use, so a state may leave its picture, eyes or mouth unset.
 */
#include "dialogue/kelto_dialogue_portrait.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {

// Going from 0 to 2 hides target 0, stores 2, then shows target 2. An index outside the list
// leaves the current picture in place.
void KeltoDialoguePortrait::changeState(int32_t targetState) {
  world().log().info("Changing portrait to " + std::to_string(targetState));
  if (targetState == currentState) return;
  auto valid = [this](int32_t i) { return i >= 0 && static_cast<size_t>(i) < m_states.size(); };
  if (!valid(targetState)) return;
  // The old index is checked too, since currentState is a public field and may hold a value
  // outside the list.
  if (valid(currentState))
    if (SceneObject* old = m_states[static_cast<size_t>(currentState)].target.get()) old->setActive(false);
  currentState = targetState;
  if (SceneObject* now = m_states[static_cast<size_t>(currentState)].target.get()) now->setActive(true);
  world().log().info("Change done!");
}

// The same number can mean a different sequence in another state, so when both change, changeState
// must come first.
void KeltoDialoguePortrait::changeMod(int32_t mod) {
  if (currentState < 0 || static_cast<size_t>(currentState) >= m_states.size()) return;
  states& s = m_states[static_cast<size_t>(currentState)];
  if (mod < 0 || static_cast<size_t>(mod) >= s.eyeSequences.size()) return;
  if (KeltoSpriteAnimator* eyes = s.eyes.get()) eyes->changeSequence(s.eyeSequences[static_cast<size_t>(mod)].get());
}

// Follows typer, voice manager and audio source; a missing link counts as silence.
bool KeltoDialoguePortrait::voicePlaying() const {
  KeltoTextTyper* t = typer.get();
  KeltoVoiceClipManager* v = t ? t->voices.get() : nullptr;
  AudioSource* s = v ? v->source.get() : nullptr;
  return s && s->isPlaying();
}

void KeltoDialoguePortrait::onLateUpdate() {
  if (m_states.empty()) return;
  // Needs the empty check above, because the upper bound would otherwise be -1, below the lower
  // one. With three states, an index of 5 becomes 2.
  currentState = std::clamp(currentState, 0, static_cast<int32_t>(m_states.size()) - 1);
  KeltoSpriteAnimator* mouth = m_states[static_cast<size_t>(currentState)].mouth.get();
  KeltoTextTyper* t = typer.get();
  // Without a voice manager the mouth keeps whatever visibility it had; it is not hidden.
  if (!mouth || !t || !t->voices) return;
  mouth->object().setActive(voicePlaying());
}

KELTO_RECORD_NAMED(KeltoDialoguePortrait::states, "states", KeltoDialoguePortrait_states) {
  t.field("name", &KeltoDialoguePortrait::states::name, "a label for the designer");
  t.field("target", &KeltoDialoguePortrait::states::target, "shown while this state is current, hidden otherwise");
  t.field("eyes", &KeltoDialoguePortrait::states::eyes, "the eye animation of this state");
  t.field("eyeSequences", &KeltoDialoguePortrait::states::eyeSequences, "the eye sequences changeMod chooses from");
  t.field("mouth", &KeltoDialoguePortrait::states::mouth,
          "the mouth animation; its object shows only while the voice plays");
}

KELTO_COMPONENT(KeltoDialoguePortrait, Script) {
  t.field("m_states", &KeltoDialoguePortrait::m_states, "the expression states, by index");
  t.field("currentState", &KeltoDialoguePortrait::currentState, "the index of the state shown");
  t.field("typer", &KeltoDialoguePortrait::typer, "the dialogue whose voice moves the mouth");
  t.op("changeState", &KeltoDialoguePortrait::changeState, "shows state N (a typer's textEvents hook passes it)");
  t.op("changeMod", &KeltoDialoguePortrait::changeMod, "gives the current state's eyes its eye sequence N");
}

}  // namespace kelto
