#include "menus/kelto_sound_options.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_toggle.h"

namespace kelto {

namespace {

// A sample on the bus being set, so the player hears the new level on it.
void playSample(AudioSource* source, const std::shared_ptr<AudioClip>& clip, AudioBus bus) {
  if (!source || !clip) return;
  source->bus = bus;
  source->playOneShot(clip);
}

}  // namespace

void KeltoSoundOptions::setMusicVolume(int32_t percent) { Audio::of(world()).setVolume(AudioBus::Music, percent); }

void KeltoSoundOptions::setEffectsVolume(int32_t percent) {
  Audio::of(world()).setVolume(AudioBus::Effects, percent);
  playSample(m_source.get(), effectsSample, AudioBus::Effects);
}

void KeltoSoundOptions::setVoiceVolume(int32_t percent) {
  Audio::of(world()).setVolume(AudioBus::Voice, percent);
  playSample(m_source.get(), voiceSample, AudioBus::Voice);
}

void KeltoSoundOptions::setMuteOnFocusLoss(bool on) { Audio::of(world()).setMuteOnFocusLoss(on); }

void KeltoSoundOptions::resetToDefaults() { Audio::of(world()).restoreDefaults(); }

void KeltoSoundOptions::onActivate() {
  Audio& a = Audio::of(world());
  if (UISlider* s = musicVolume.get()) s->setValueWithoutNotify(a.volume(AudioBus::Music));
  if (UISlider* s = effectsVolume.get()) s->setValueWithoutNotify(a.volume(AudioBus::Effects));
  if (UISlider* s = voiceVolume.get()) s->setValueWithoutNotify(a.volume(AudioBus::Voice));
  if (UIToggle* t = muteInBackground.get()) t->setIsOnWithoutNotify(a.muteOnFocusLoss());
}

KELTO_COMPONENT(KeltoSoundOptions, Script) {
  using S = KeltoSoundOptions;
  t.field("musicVolume", &S::musicVolume);
  t.field("effectsVolume", &S::effectsVolume);
  t.field("voiceVolume", &S::voiceVolume);
  t.field("muteInBackground", &S::muteInBackground);
  t.field("m_source", &S::m_source);
  t.field("effectsSample", &S::effectsSample);
  t.field("voiceSample", &S::voiceSample);
  t.op("setMusicVolume", &S::setMusicVolume);
  t.op("setEffectsVolume", &S::setEffectsVolume);
  t.op("setVoiceVolume", &S::setVoiceVolume);
  t.op("setMuteOnFocusLoss", &S::setMuteOnFocusLoss);
  t.op("resetToDefaults", &S::resetToDefaults);
}

}  // namespace kelto
