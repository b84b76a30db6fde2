// What plays the voices of the audio sources: a real device (OpenAL) or the
// headless bookkeeping. A voice is one clip playing once or looping.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace kelto {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Returns a voice id (0 when the clip cannot be played: null, empty, or no
  // voice left).
  virtual int start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) = 0;
  virtual void stop(int voice) = 0;
  virtual void setGain(int voice, float gain) = 0;
  // The gain a voice plays at now (0 when it does not play).
  virtual float gain(int voice) const = 0;
  virtual void setLoop(int voice, bool loop) = 0;
  virtual bool playing(int voice) const = 0;
  // Seconds into the clip (wrapped for a looping voice); 0 when not playing.
  virtual float time(int voice) const = 0;
  // Once a frame with the frame's real delta.
  virtual void update(float realDelta) = 0;
  virtual size_t voiceCount() const = 0;
};

// No device: a voice plays for its clip's length of real time and then ends.
std::unique_ptr<AudioBackend> makeHeadlessAudioBackend();
// Opens the default device; null with `error` set when there is none.
std::unique_ptr<AudioBackend> makeOpenAlAudioBackend(std::string& error);

}  // namespace kelto
