// Headless voices: play state follows the clip's length in real time, so
// game logic that waits for a sound to end behaves as it does with a device.
#include <cmath>
#include <map>

#include "engine/audio/audio_backend.h"

namespace kelto {
namespace {

class HeadlessAudioBackend : public AudioBackend {
 public:
  const char* name() const override { return "headless"; }

  int start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) override {
    if (!clip || clip->length() <= 0) return 0;
    int id = next_++;
    voices_[id] = Voice{clip, loop, gain, 0.0};
    return id;
  }
  void stop(int voice) override { voices_.erase(voice); }
  void setGain(int voice, float gain) override {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
  }
  float gain(int voice) const override {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.gain;
  }
  void setLoop(int voice, bool loop) override {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
  }
  bool playing(int voice) const override { return voices_.count(voice) != 0; }
  float time(int voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    double len = it->second.clip->length();
    double t = it->second.time;
    if (it->second.loop) t = std::fmod(t, len);
    return static_cast<float>(t);
  }
  void update(float realDelta) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      v.time += realDelta;
      // Playback moves in whole samples: within half a sample of the end is the end
      // (frame deltas summed in floating point land a hair short of it otherwise).
      double halfSample = 0.5 / v.clip->sampleRate;
      if (!v.loop && v.time + halfSample >= v.clip->length())
        it = voices_.erase(it);
      else
        ++it;
    }
  }
  size_t voiceCount() const override { return voices_.size(); }

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    bool loop;
    float gain;  // kept so the headless state mirrors the device's
    double time;
  };
  std::map<int, Voice> voices_;
  int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> makeHeadlessAudioBackend() { return std::make_unique<HeadlessAudioBackend>(); }

}  // namespace kelto
