#include "dialogue/kelto_text_typer.h"

#include <algorithm>
#include <cmath>

#include "dialogue/kelto_text_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {
namespace {

const TypedText& noBox() {
  static const TypedText empty;
  return empty;
}

}  // namespace

void KeltoTextTyper::onStart() {
  loadedText = KeltoTextLoader::GetTextBank(typingPrompt);
  eventQueue = KeltoTextLoader::GetTextBank(typingPrompt + "-properties");
  measuredIndex_ = -1;
  parsedIndex_ = -1;
  parsed_.reset();
}

const TypedText& KeltoTextTyper::currentBox() const {
  if (boxIndex < 0 || boxIndex >= boxCount()) return noBox();
  if (measuredIndex_ != boxIndex) {
    measured_ = TypedText(loadedText[static_cast<size_t>(boxIndex)]);
    measuredIndex_ = boxIndex;
  }
  return measured_;
}

int32_t KeltoTextTyper::currentLength() const { return currentBox().length(); }

bool KeltoTextTyper::isDoneTyping() const { return charIndex >= currentLength(); }

std::shared_ptr<const InlineEventList> KeltoTextTyper::eventsOfCurrentBox() {
  const std::string& entry = eventQueue[static_cast<size_t>(boxIndex)];
  if (parsed_ && parsedIndex_ == boxIndex && parsedEntry_ == entry) return parsed_;
  parsedIndex_ = boxIndex;
  parsedEntry_ = entry;
  parsed_ = std::make_shared<const InlineEventList>(parseInlineEvents(entry));
  if (!parsed_->ok() && warnedBoxes_.insert(boxIndex).second)
    world().log().warning("Dialogue '" + typingPrompt + "-properties', box " + std::to_string(boxIndex) +
                          " (from 0): its events do not parse (" + parsed_->error->toString() +
                          "); the box types without them" + object().whereInFile());
  return parsed_;
}

void KeltoTextTyper::eventScan() {
  if (boxIndex < 0 || boxIndex > static_cast<int32_t>(eventQueue.size()) - 1) return;
  // A hook may move the dialogue on; the events read here are the ones fired.
  const std::shared_ptr<const InlineEventList> list = eventsOfCurrentBox();
  const int32_t at = charIndex;
  for (const InlineEvent& ev : list->events) {
    if (ev.c != at) continue;
    if (ev.b) beat = *ev.b;
    if (ev.s) charactersPerSecond = *ev.s;
    if (ev.v)
      if (KeltoVoiceClipManager* v = voices.get()) v->playVoice(*ev.v);
    if (ev.e && *ev.e >= 0 && static_cast<size_t>(*ev.e) < textEvents.size())
      textEvents[static_cast<size_t>(*ev.e)].invoke(ev.ea);
  }
}

void KeltoTextTyper::onUpdate() {
  if (loadedText.empty()) {
    world().log().info("Failed to load text");
    return;
  }
  SceneObject* indicator = clickIndicator.get();
  if (indicator) indicator->setActive(true);
  if (!isDoneTyping()) {
    if (indicator) indicator->setActive(false);
    float dt = world().clock().deltaTime();
    if (beat > 0) {
      beat -= dt;
    } else {
      charClock += dt * charactersPerSecond;
      while (charClock > 0) {
        const TypedText& box = currentBox();
        int32_t lastEvent = boxIndex >= 0 && boxIndex < static_cast<int32_t>(eventQueue.size())
                                ? eventsOfCurrentBox()->lastPosition
                                : -1;
        if (charIndex >= box.length() && charIndex > lastEvent) {
          // Past the text and every event: the steps left only count down.
          charClock = std::isfinite(charClock) ? charClock - std::ceil(charClock) : 0.0f;
          break;
        }
        eventScan();
        if (AudioSource* tick = typerSound.get(); tick && !typeSounds.empty()) {
          const TypedText& now = currentBox();
          if (charIndex < now.length() && now.unitAt(charIndex) != u' ') {
            tick->stop();
            std::uniform_int_distribution<size_t> pick(0, typeSounds.size() - 1);
            tick->playOneShot(typeSounds[pick(rng_)]);
          }
        }
        ++charIndex;
        charClock -= 1;
      }
    }
    charIndex = std::clamp(charIndex, 0, currentLength());
  }
  if (UIText* t = textField.get()) {
    std::string_view shown = currentBox().prefix(charIndex);
    if (t->text != shown) t->text.assign(shown);
  }
}

void KeltoTextTyper::finish() {
  // A hook of onBoxFinish that advances again must not finish a second time.
  if (finishing_) return;
  finishing_ = true;
  // The hook may end this typer's scene at once (a scene change made outside a
  // frame), freeing the typer while it runs; nothing is touched after that.
  Handle<Component> self(this);
  onBoxFinish.invoke();
  if (!self) return;
  setEnabled(false);
  finishing_ = false;
}

void KeltoTextTyper::AdvanceText() {
  if (isDoneTyping()) {
    if (boxIndex < boxCount() - 1) {
      ++boxIndex;
      charIndex = 0;
    } else if (enabled()) {
      finish();
    }
    return;
  }
  beat = 0;
  charIndex = currentLength();
}

void KeltoTextTyper::skipDialogue() {
  if (!enabled() || finishing_) return;
  if (boxCount() > 0) {
    boxIndex = boxCount() - 1;
    charIndex = currentLength();
    if (UIText* t = textField.get()) t->text = loadedText.back();
  }
  beat = 0;
  if (KeltoVoiceClipManager* v = voices.get())
    if (AudioSource* s = v->source.get()) s->stop();
  finish();
}

KELTO_COMPONENT(KeltoTextTyper, Script) {
  t.field("textField", &KeltoTextTyper::textField, "the UI text the current box is typed into");
  t.field("typingPrompt", &KeltoTextTyper::typingPrompt,
          "the dialogue: a text-bank key, one entry per box; the key + \"-properties\" holds their events")
      .means(kDialogueKey);
  t.field("onBoxFinish", &KeltoTextTyper::onBoxFinish,
          "invoked once when the reader goes on from the last box (or skips)");
  t.field("clickIndicator", &KeltoTextTyper::clickIndicator, "shown exactly while the current box is complete");
  t.field("voices", &KeltoTextTyper::voices,
          "plays the \"v\" events' voice lines; its source moves the portraits' mouths");
  t.field("textEvents", &KeltoTextTyper::textEvents, "the hooks \"e\" events invoke, with \"ea\" as their number");
  t.field("boxIndex", &KeltoTextTyper::boxIndex, "the current box, from 0");
  t.field("charIndex", &KeltoTextTyper::charIndex, "characters of the current box shown (16-bit text units)");
  t.field("charClock", &KeltoTextTyper::charClock, "the typing clock, in characters");
  t.field("eventQueue", &KeltoTextTyper::eventQueue,
          "the events entry of each box (read from the bank before the first frame)");
  t.field("charactersPerSecond", &KeltoTextTyper::charactersPerSecond,
          "typing speed; \"s\" events change it for the rest of the dialogue");
  t.field("beat", &KeltoTextTyper::beat, "seconds of game time typing still waits (\"b\" events)");
  t.field("typerSound", &KeltoTextTyper::typerSound, "plays a tick for every typed character but spaces");
  t.field("typeSounds", &KeltoTextTyper::typeSounds, "the ticks, one chosen at random per character");
  t.op("AdvanceText", &KeltoTextTyper::AdvanceText,
       "completes a typing box, or goes on from a complete one (after the last: onBoxFinish)");
  t.op("skipDialogue", &KeltoTextTyper::skipDialogue, "ends the dialogue as its last box would, from wherever it is");
}

}  // namespace kelto
