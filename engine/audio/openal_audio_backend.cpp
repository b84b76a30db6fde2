// Voices on an OpenAL device: one buffer per clip (made on first play), one
// source per voice, freed once it has stopped.
#include <AL/al.h>
#include <AL/alc.h>

#include <map>

#include "engine/audio/audio_backend.h"

namespace kelto {
namespace {

// Owns the device and the context. OpenAL calls act on the current context, so the one passed in
// must already be current. Voices map ids to OpenAL sources; buffers are shared by all voices of
// the same clip.
class OpenAlAudioBackend : public AudioBackend {
 public:
  OpenAlAudioBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~OpenAlAudioBackend() override {
    // The order matters: a buffer cannot be deleted while a source still uses it, a context should
    // not be current when it is destroyed, and the device can close only once its contexts are
    // gone.
    for (auto& [id, v] : voices_) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* name() const override { return "OpenAL"; }

  int start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) override {
    if (!clip || clip->frameCount() == 0) return 0;
    ALuint buffer = bufferFor(clip);
    if (!buffer) return 0;
    // Clears any error left by an earlier call, so that the check below reports on alGenSources
    // alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of voices: the sound is skipped
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Sounds are not placed in space: the game's audio is flat stereo.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Relative to the listener, position zero is the listener's own place, so a mono sound is
    // neither panned nor weakened by distance.
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcePlay(source);
    // Ids count up from 1 and are not handed out again when a voice ends, so an old id held by a
    // source does not reach a newer voice.
    int id = next_++;
    voices_[id] = Voice{source, clip};
    return id;
  }
  void stop(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
  }
  void setGain(int voice, float gain) override {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_GAIN, gain);
  }
  float gain(int voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0.0f;
    ALfloat g = 0;
    alGetSourcef(it->second.source, AL_GAIN, &g);
    return g;
  }
  void setLoop(int voice, bool loop) override {
    if (auto it = voices_.find(voice); it != voices_.end())
      alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  bool playing(int voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // A source that has not begun yet counts as playing, which keeps update() from freeing it.
    return state == AL_PLAYING || state == AL_INITIAL;
  }
  float time(int voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !playing(voice)) return 0;
    ALfloat t = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
    return t;
  }
  // The delta is ignored because the device keeps its own time. A looping voice does not end by
  // itself, so it stays until stop() or until its loop is switched off.
  void update(float) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (!playing(it->first)) {
        alDeleteSources(1, &it->second.source);
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
  }
  size_t voiceCount() const override { return voices_.size(); }

 private:
  struct Voice {
    ALuint source;
    std::shared_ptr<AudioClip> clip;
  };
  // Holding the clip also keeps its address from being reused, which the map's pointer key relies
  // on: a new clip at the same address would get the old sound.
  struct Buffer {
    std::shared_ptr<AudioClip> clip;  // kept alive while its buffer exists
    ALuint buffer;
  };

  ALuint bufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.buffer;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: one second of stereo at 22050 is 44100 samples, so 88200 bytes. OpenAL
    // copies them, so later changes to the clip's samples are not heard.
    alBufferData(b, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
                 clip->sampleRate);
    // Nothing is stored on failure, so the next play of the clip tries again.
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers_[clip.get()] = Buffer{clip, b};
    return b;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::map<int, Voice> voices_;
  std::map<const AudioClip*, Buffer> buffers_;
  int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> makeOpenAlAudioBackend(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no audio device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // Each failure undoes what was opened before it; on success the back end takes over both
  // handles.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the audio device refused a context";
    return nullptr;
  }
  return std::make_unique<OpenAlAudioBackend>(device, context);
}

}  // namespace kelto
