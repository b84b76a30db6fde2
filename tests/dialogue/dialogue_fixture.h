// A dialogue for tests: a text bank written into a scratch assets folder, a
// typer with its text, click indicator, tick source and voice manager, and a
// recording audio back end that tells which clips started.
#pragma once

#include <string>
#include <vector>

#include "dialogue/kelto_text_typer.h"
#include "dialogue/kelto_voice_clip_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "tests/game/recording_audio.h"
#include "tests/support/game_fixture.h"
#include "tests/support/wav_bytes.h"

namespace kelto::test {

class DialogueFixture {
 public:
  // `bank` is the English bank's JSON text.
  explicit DialogueFixture(const std::string& bank) : audio_(&recordAudio(f.world())) {
    f.writeAsset("Text/Kelto English.json", bank);
  }

  GameFixture f;

  // Voice lines under Audio/ENG/<loadPath> ENG-NN, each `seconds` long.
  void writeVoices(const std::string& loadPath, const std::vector<int>& numbers, float seconds = 0.5f) {
    for (int n : numbers)
      f.writeAsset("Audio/ENG/" + loadPath + " ENG" + KeltoVoiceClipManager::sequenceSuffix(n) + ".wav",
                   wav(seconds));
  }
  static std::string wav(float seconds) { return pcmWav(22050, 1, 16, static_cast<int>(seconds * 22050)); }

  // A voice manager on its own object with its own source (not started yet).
  KeltoVoiceClipManager& addVoices(const std::string& loadPath, const std::string& name = "Voices") {
    auto& o = f.world().createObject(name);
    o.setActive(false);
    auto* source = o.add<AudioSource>();
    auto* v = o.add<KeltoVoiceClipManager>();
    v->loadPath = loadPath;
    v->source = source;
    o.setActive(true);
    return *v;
  }

  // The typer (inactive until start()), with every optional part bound.
  KeltoTextTyper& addTyper(const std::string& prompt, KeltoVoiceClipManager* voices = nullptr) {
    auto& o = f.world().createObject("Dialogue");
    o.setActive(false);
    text = o.add<UIText>();
    text->text = "untouched";
    tick = o.add<AudioSource>();
    typer = o.add<KeltoTextTyper>();
    typer->typingPrompt = prompt;
    typer->textField = text;
    indicator = &f.world().createObject("Indicator");
    typer->clickIndicator = indicator;
    typer->typerSound = tick;
    typer->typeSounds = {AudioClip::silence(0.02f), AudioClip::silence(0.03f)};
    typer->voices = voices;
    return *typer;
  }
  void start() { typer->object().setActive(true); }

  // Hooks that note the number each invocation passes, as "e<index>:<number>".
  void recordHooks(int count) {
    typer->textEvents.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      typer->textEvents[static_cast<size_t>(i)].addListener(
          [this, i](int32_t n) { calls.push_back("e" + std::to_string(i) + ":" + std::to_string(n)); });
  }

  // How many typing ticks started (clips of typeSounds).
  size_t ticks() const {
    size_t n = 0;
    for (const auto& c : audio_->started)
      for (const auto& t : typer->typeSounds) n += c == t;
    return n;
  }
  RecordingAudioBackend& audio() { return *audio_; }
  void step(int frames = 1, float dt = 1.0f / 60.0f) { f.tw().step(frames, dt); }

  KeltoTextTyper* typer = nullptr;
  UIText* text = nullptr;
  AudioSource* tick = nullptr;
  SceneObject* indicator = nullptr;
  std::vector<std::string> calls;

 private:
  RecordingAudioBackend* audio_;
};

}  // namespace kelto::test
