#include "engine/audio/audio.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_source.h"

namespace kelto {

Audio::Audio(World& world, std::unique_ptr<AudioBackend> backend) : world_(world), backend_(std::move(backend)) {
  if (!backend_) backend_ = makeHeadlessAudioBackend();
  headless_ = std::strcmp(backend_->name(), "headless") == 0;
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
    if (!backend) world.log().warningf("Audio: {}; playing without sound", error);
  }
  if (!backend) backend = makeHeadlessAudioBackend();
  return world.setService(std::make_unique<Audio>(world, std::move(backend)));
}

void Audio::update(float realDelta) {
  backend_->update(realDelta);
  auto snapshot = sources_;
  for (auto& h : snapshot)
    if (AudioSource* s = h.get()) s->sync();
  std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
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
