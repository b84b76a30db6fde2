/*
 * Drives the back end of the world's Audio through voice ids: one for the main clip, a list for
 * one-shots, with 0 meaning no voice. Activating or playing creates the Audio if needed and
 * registers the source; stopping and querying only look it up, and do nothing when there is none.
 * The setters for mute, volume and loop change the field and then call sync(), which carries the
 * new values to the running voices.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(AudioSource, Component) {
  t.field("clip", &AudioSource::clip, "the sound play() plays");
  t.field("loop", &AudioSource::loop, "plays the clip over and over");
  t.field("volume", &AudioSource::volume, "0 to 1, before the player's volume for the source's kind (effects, music, voice)");
  t.field("mute", &AudioSource::mute, "silences the source while its sounds play on");
  t.field("playOnActivate", &AudioSource::playOnActivate, "plays the clip whenever the object comes to life");
  t.field("bus", &AudioSource::bus, "which of the player's volumes it follows: 0 effects, 1 music, 2 voice");
  t.op("play", &AudioSource::play);
  t.op("stop", &AudioSource::stop);
  t.op("setMute", &AudioSource::setMute);
  t.op("setVolume", &AudioSource::setVolume);
}

Audio& AudioSource::audio() const { return Audio::of(world()); }

float AudioSource::gain(float scale) const {
  if (mute) return 0.0f;
  // Only `volume` is clamped, so a one-shot's scale can lift the result: volume 0.5, scale 2 and a
  // bus gain of 0.8 give 0.8.
  return std::clamp(volume, 0.0f, 1.0f) * scale * audio().busGain(bus);
}

void AudioSource::play() {
  Audio& a = audio();
  a.addSource(*this);
  // Stopped before voice_ is overwritten, or the old voice would play on with no id left to reach
  // it.
  if (voice_) a.backend().stop(voice_);
  voice_ = a.backend().start(clip, loop, gain());
}

void AudioSource::stop() {
  auto* a = world().service<Audio>();
  if (!a) return;
  if (voice_) a->backend().stop(voice_);
  voice_ = 0;
  for (auto& s : oneShots_) a->backend().stop(s.voice);
  oneShots_.clear();
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& sound, float volumeScale) {
  if (!sound) return;
  Audio& a = audio();
  a.addSource(*this);
  float scale = std::max(0.0f, volumeScale);
  // The scale is kept so that sync() can work out the gain afresh when volume, mute or the mix
  // changes.
  if (int v = a.backend().start(sound, false, gain(scale))) oneShots_.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
  auto* a = world().service<Audio>();
  return a && voice_ && a->backend().playing(voice_);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
  if (c == clip) return;
  if (voice_)
    if (auto* a = world().service<Audio>()) a->backend().stop(voice_);
  // The new clip stays silent until play() is called; one-shots are left running.
  voice_ = 0;
  clip = std::move(c);
}

void AudioSource::setMute(bool on) {
  mute = on;
  sync();
}

void AudioSource::setVolume(float v) {
  volume = v;
  sync();
}

void AudioSource::setLoop(bool on) {
  loop = on;
  sync();
}

float AudioSource::time() const {
  auto* a = world().service<Audio>();
  return a && voice_ ? a->backend().time(voice_) : 0.0f;
}

size_t AudioSource::oneShotsPlaying() const {
  auto* a = world().service<Audio>();
  if (!a) return 0;
  return static_cast<size_t>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                           [a](const OneShot& s) { return a->backend().playing(s.voice); }));
}

float AudioSource::playingGain() const {
  auto* a = world().service<Audio>();
  return a && voice_ ? a->backend().gain(voice_) : 0.0f;
}

void AudioSource::sync() {
  auto* a = world().service<Audio>();
  if (!a) return;
  AudioBackend& b = a->backend();
  // Ended voices are forgotten first, so that gain and loop go only to voices still playing.
  if (voice_ && !b.playing(voice_)) voice_ = 0;
  if (voice_) {
    b.setGain(voice_, gain());
    b.setLoop(voice_, loop);
  }
  std::erase_if(oneShots_, [&b](const OneShot& s) { return !b.playing(s.voice); });
  for (auto& s : oneShots_) b.setGain(s.voice, gain(s.scale));
}

void AudioSource::onActivate() {
  // With playOnActivate set, play() adds the source again at once, so addSource has to cope with
  // one it already holds.
  audio().addSource(*this);
  if (playOnActivate) play();
}

void AudioSource::onDeactivate() {
  // A switched-off source falls silent, as its object no longer exists for the player.
  stop();
  if (auto* a = world().service<Audio>()) a->removeSource(*this);
}

// After an earlier stop() this finds no voices and changes nothing.
void AudioSource::onDestroy() { stop(); }

}  // namespace kelto
