// A dialogue box that types its text out: the boxes are the entries of a text
// bank key, and the key followed by "-properties" gives each box its inline
// events (pauses, speed changes, voice lines, designer hooks) at character
// positions. The reader's advance completes a typing box at once, moves on
// from a complete one, and after the last box fires onBoxFinish.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dialogue/inline_events.h"
#include "dialogue/kelto_voice_clip_manager.h"
#include "dialogue/typed_text.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_text.h"

namespace kelto {

// What a typer's typingPrompt stands for: a bank key whose entries are boxes
// and whose "-properties" key holds their events (`kelto check` reads both).
inline constexpr const char* kDialogueKey = "dialogue key";

class KeltoTextTyper : public Script {
 public:
  // The hooks "e" events invoke, with "ea" as their number.
  using intEvent = IntEventHook;

  Handle<UIText> textField;
  std::string typingPrompt;
  EventHook onBoxFinish;
  Handle<SceneObject> clickIndicator;
  Handle<KeltoVoiceClipManager> voices;
  std::vector<intEvent> textEvents;
  int32_t boxIndex = 0;
  // Characters shown, in 16-bit text units.
  int32_t charIndex = 0;
  // The typing clock, in characters.
  float charClock = 0;
  std::vector<std::string> eventQueue;
  float charactersPerSecond = 6;
  // Seconds of game time typing waits.
  float beat = 0;
  Handle<AudioSource> typerSound;
  std::vector<std::shared_ptr<AudioClip>> typeSounds;

  void onStart() override;
  void onUpdate() override;

  // The player's advance: completes a typing box, or moves on from a complete one.
  void AdvanceText();
  // Leaves the whole dialogue as its last advance would, from wherever it is:
  // the last box shows complete, the voice stops, onBoxFinish fires (once).
  void skipDialogue();
  bool isDoneTyping() const;
  // Fires the current box's events placed at charIndex.
  void eventScan();

  const std::vector<std::string>& boxes() const { return loadedText; }
  int32_t boxCount() const { return static_cast<int32_t>(loadedText.size()); }
  // The length of the current box in characters (0 when there is no such box).
  int32_t currentLength() const;

 private:
  const TypedText& currentBox() const;
  // The current box's events; call only while boxIndex names an entry of eventQueue.
  std::shared_ptr<const InlineEventList> eventsOfCurrentBox();
  void finish();

  std::vector<std::string> loadedText;
  // The box last measured, and the events entry last read (parsed once per
  // text, not once per character).
  mutable int32_t measuredIndex_ = -1;
  mutable TypedText measured_;
  int32_t parsedIndex_ = -1;
  std::string parsedEntry_;
  std::shared_ptr<const InlineEventList> parsed_;
  std::set<int32_t> warnedBoxes_;
  bool finishing_ = false;
  std::minstd_rand rng_{20250311u};
};

}  // namespace kelto
