// An audio back end for tests that keeps play state like the headless one and
// also remembers every clip started, so a test can tell which sound played.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"

namespace kelto::test {

class RecordingAudioBackend : public AudioBackend {
 public:
  RecordingAudioBackend() : inner_(makeHeadlessAudioBackend()) {}
  const char* name() const override { return inner_->name(); }
  int start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) override {
    started.push_back(clip);
    return inner_->start(clip, loop, gain);
  }
  void stop(int voice) override { inner_->stop(voice); }
  void setGain(int voice, float gain) override { inner_->setGain(voice, gain); }
  float gain(int voice) const override { return inner_->gain(voice); }
  void setLoop(int voice, bool loop) override { inner_->setLoop(voice, loop); }
  bool playing(int voice) const override { return inner_->playing(voice); }
  float time(int voice) const override { return inner_->time(voice); }
  void update(float realDelta) override { inner_->update(realDelta); }
  size_t voiceCount() const override { return inner_->voiceCount(); }

  std::vector<std::shared_ptr<AudioClip>> started;

 private:
  std::unique_ptr<AudioBackend> inner_;
};

// Installs a recording back end as the world's audio and returns it.
inline RecordingAudioBackend& recordAudio(World& world) {
  auto backend = std::make_unique<RecordingAudioBackend>();
  RecordingAudioBackend& ref = *backend;
  world.setService(std::make_unique<Audio>(world, std::move(backend)));
  return ref;
}

}  // namespace kelto::test
