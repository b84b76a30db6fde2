/*
 * Holds the bus volumes and the focus mute for a world and passes changes on to its registered
 * audio sources. Setters change the value, write it to the store if one is attached, then sync the
 * sources so the change applies at once. A hook in each frame updates the backend first and syncs
 * the sources after. Sources are held by handle, and dead ones are dropped along the way.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_source.h"
#include "engine/store/preferences_store.h"
#include "engine/store/stored_setting.h"

namespace kelto {
namespace {

// Scene data may hold any number in a bus field; unknown ones count as effects.
size_t busIndex(AudioBus bus) {
  auto i = static_cast<size_t>(bus);
  // A negative number turns into a huge unsigned one, so a single comparison covers both ends: -1
  // and 99 both give 0.
  return i < static_cast<size_t>(kAudioBusCount) ? i : 0;
}

}  // namespace

Audio::Audio(World& world, std::unique_ptr<AudioBackend> backend) : world_(world), backend_(std::move(backend)) {
  if (!backend_) backend_ = makeHeadlessAudioBackend();
  headless_ = std::strcmp(backend_->name(), "headless") == 0;
  // Unscaled time keeps audio updates independent of the game's time scale. The hook captures
  // this, so the destructor has to remove it.
  hook_ = world_.addPhaseHook(FramePhase::BeforeStart, [this] { update(world_.clock().unscaledDeltaTime()); });
}

Audio::~Audio() { world_.removePhaseHook(hook_); }

Audio& Audio::of(World& world) {
  if (auto* a = world.service<Audio>()) return *a;
  return world.setService(std::make_unique<Audio>(world, makeHeadlessAudioBackend()));
}

Audio& Audio::install(World& world, bool wantDevice) {
  std::unique_ptr<AudioBackend> backend;
  if (wantDevice) {
    std::string error;
    backend = makeOpenAlAudioBackend(error);
    // A device that cannot be opened is no failure: the headless backend takes over below.
    if (!backend) world.log().warningf("Audio: {}; playing without sound", error);
  }
  if (!backend) backend = makeHeadlessAudioBackend();
  return world.setService(std::make_unique<Audio>(world, std::move(backend)));
}

void Audio::update(float realDelta) {
  backend_->update(realDelta);
  syncAll();
  std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
}

void Audio::syncAll() {
  // Walks a copy, since a sync may add or remove sources and so invalidate iterators into the
  // list.
  auto snapshot = sources_;
  for (auto& h : snapshot)
    if (AudioSource* s = h.get()) s->sync();
}

const char* Audio::volumeKey(AudioBus bus) {
  switch (bus) {
    case AudioBus::Music: return kMusicVolumeKey;
    case AudioBus::Voice: return kVoiceVolumeKey;
    case AudioBus::Effects: break;
  }
  // Unknown buses use the effects key just as busIndex gives them entry 0, so the stored and the
  // live value stay paired.
  return kEffectsVolumeKey;
}

int32_t Audio::volume(AudioBus bus) const { return volumes_[busIndex(bus)]; }

void Audio::setVolume(AudioBus bus, int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  volumes_[busIndex(bus)] = percent;
  if (store_) writeStoredInt(*store_, volumeKey(bus), percent);
  syncAll();
}

void Audio::setMuteOnFocusLoss(bool on) {
  muteOnFocusLoss_ = on;
  if (store_) writeStoredInt(*store_, kMuteOnFocusLossKey, on ? 1 : 0);
  syncAll();
}

void Audio::setFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  syncAll();
}

float Audio::busGain(AudioBus bus) const {
  if (silencedForFocus()) return 0.0f;
  return static_cast<float>(volume(bus)) / 100.0f;
}

void Audio::restoreDefaults() {
  // Goes through the setters, so the defaults also reach the store.
  for (int b = 0; b < kAudioBusCount; ++b) setVolume(static_cast<AudioBus>(b), kDefaultVolume);
  setMuteOnFocusLoss(true);
}

// Keeps a plain pointer: the store must outlive its use here or be detached with null, which
// leaves the current values in place.
void Audio::persistTo(PreferencesStore* store) {
  store_ = store;
  if (!store_) return;
  Log& log = world_.log();
  for (int b = 0; b < kAudioBusCount; ++b) {
    auto bus = static_cast<AudioBus>(b);
    // Assigned directly, as setVolume would write back the value just read and sync the sources
    // for each bus.
    volumes_[busIndex(bus)] = readStoredInt(*store_, volumeKey(bus), kDefaultVolume, log, "audio setting", {0, 100});
  }
  muteOnFocusLoss_ = readStoredInt(*store_, kMuteOnFocusLossKey, 1, log, "audio setting", {0, 1}) != 0;
  syncAll();
}

void Audio::addSource(AudioSource& s) {
  for (auto& h : sources_)
    if (h.get() == &s) return;
  sources_.emplace_back(&s);
}

void Audio::removeSource(AudioSource& s) {
  std::erase_if(sources_, [&s](const Handle<AudioSource>& h) { return !h || h.get() == &s; });
}

}  // namespace kelto
