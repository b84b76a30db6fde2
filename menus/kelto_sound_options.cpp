/*
 * Passes each change made on the page straight to the world's Audio and reads Audio back into the
 * widgets when the page is activated. The component keeps no levels of its own, so what it shows
 * comes from the mix. Effects and voice changes also play a sample through one shared source,
 * after the bus has its new level.
 */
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
  // Without a source or a clip the volume is still set; just the sample is left out.
  if (!source || !clip) return;
  // One source serves both samples, so its bus is switched before each play. Otherwise a voice
  // sample could sound at the effects level.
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
  // Set without notifying: a slider whose change event is bound to the setters above would
  // otherwise write its level back, and play a sample, merely because the page opened.
  if (UISlider* s = musicVolume.get()) s->setValueWithoutNotify(a.volume(AudioBus::Music));
  if (UISlider* s = effectsVolume.get()) s->setValueWithoutNotify(a.volume(AudioBus::Effects));
  if (UISlider* s = voiceVolume.get()) s->setValueWithoutNotify(a.volume(AudioBus::Voice));
  if (UIToggle* t = muteInBackground.get()) t->setIsOnWithoutNotify(a.muteOnFocusLoss());
}

KELTO_COMPONENT(KeltoSoundOptions, Script) {
  using S = KeltoSoundOptions;
  t.field("musicVolume", &S::musicVolume, "slider of the music volume");
  t.field("effectsVolume", &S::effectsVolume, "slider of the effects volume");
  t.field("voiceVolume", &S::voiceVolume, "slider of the voice volume");
  t.field("muteInBackground", &S::muteInBackground, "toggle of muting while unfocused");
  t.field("m_source", &S::m_source, "plays the samples");
  t.field("effectsSample", &S::effectsSample, "played after an effects change");
  t.field("voiceSample", &S::voiceSample, "played after a voice change");
  t.op("setMusicVolume", &S::setMusicVolume, "0 to 100, heard at once and stored");
  t.op("setEffectsVolume", &S::setEffectsVolume, "0 to 100, heard at once and stored");
  t.op("setVoiceVolume", &S::setVoiceVolume, "0 to 100, heard at once and stored");
  t.op("setMuteOnFocusLoss", &S::setMuteOnFocusLoss, "mute while another window has the focus");
  t.op("resetToDefaults", &S::resetToDefaults, "full volumes, muting in the background");
}

}  // namespace kelto
