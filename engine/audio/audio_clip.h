// A sound loaded from assets (WAV or OGG): 16-bit samples, interleaved by
// channel, at the file's rate; its length in seconds decides play state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resource.h"

namespace kelto {

class AudioClip : public Resource {
 public:
  static constexpr const char* kKind = "AudioClip";
  const char* kind() const override { return kKind; }

  int sampleRate = 22050;
  int channels = 1;
  std::vector<int16_t> samples;

  size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  float length() const {
    return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0.0f;
  }

  // Decoders; null with `error` set when the bytes are not a sound they read.
  static std::shared_ptr<AudioClip> fromWav(const std::string& bytes, std::string& error);
  static std::shared_ptr<AudioClip> fromOgg(const std::string& bytes, std::string& error);
  // A clip of silence of a given length (tests, placeholders).
  static std::shared_ptr<AudioClip> silence(float seconds, int sampleRate = 22050);
};

}  // namespace kelto
