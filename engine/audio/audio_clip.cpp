/*
 * Turns the bytes of sound files into clips of interleaved 16-bit samples, the one sample format
 * the rest of the audio code handles. The registrar ties loadClip to the clip kind; loadClip finds
 * and reads the file, then picks a decoder by extension. Both decoders refuse files that are too
 * large or not mono or stereo, and hand the reason back through `error`, which loadClip logs with
 * the file's path.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/store/resources.h"

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

namespace kelto {
namespace {

// Sounds beyond this are a broken or hostile file, not game audio.
constexpr size_t kMaxBytes = 64u << 20;

std::shared_ptr<Resource> loadClip(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".wav", ".ogg"});
  if (file.empty()) return nullptr;
  std::string bytes;
  if (!Resources::readFile(file, bytes)) {
    self.log().errorf("AudioClip: cannot read {}", file);
    return nullptr;
  }
  std::string error;
  // The size test comes first because size() - 4 would wrap around for a shorter name. For "a.ogg"
  // the four characters from position 1 are compared.
  bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
  auto clip = ogg ? AudioClip::fromOgg(bytes, error) : AudioClip::fromWav(bytes, error);
  if (!clip) self.log().errorf("AudioClip: {} is not a sound that can be played: {}", file, error);
  return clip;
}

const ResourceLoaderRegistrar clipRegistrar{AudioClip::kKind, loadClip};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromWav(const std::string& bytes, std::string& error) {
  // The limit is 67,108,864 bytes; the INT_MAX test guards the cast to int that SDL needs.
  if (bytes.size() > kMaxBytes || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "the file is too large";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec wavFormat;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The argument 1 makes SDL close `rw` on success and failure alike. From here on `buf` belongs
  // to SDL, so each later return has to pass through SDL_FreeWAV.
  if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buf, &len)) {
    error = SDL_GetError();
    return nullptr;
  }
  if (wavFormat.channels < 1 || wavFormat.channels > 2 || wavFormat.freq <= 0) {
    SDL_FreeWAV(buf);
    error = "only mono and stereo sounds are played";
    return nullptr;
  }
  // Whatever the file stores (8-bit, 16-bit, float, ADPCM), keep 16-bit samples.
  SDL_AudioCVT cvt;
  // Rate and channel count are the same on both sides, so only the sample format can change. Zero
  // means the data already is native 16-bit.
  int built = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                                wavFormat.channels, wavFormat.freq);
  if (built < 0) {
    SDL_FreeWAV(buf);
    error = SDL_GetError();
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = wavFormat.freq;
  clip->channels = wavFormat.channels;
  if (built == 0) {
    clip->samples.resize(len / 2);
    std::memcpy(clip->samples.data(), buf, clip->samples.size() * 2);
  } else {
    // SDL converts in place and needs len * len_mult bytes to work in, which may exceed the final
    // size.
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) < 0) {
      SDL_FreeWAV(buf);
      error = SDL_GetError();
      return nullptr;
    }
    // len_cvt counts bytes after conversion: 1000 bytes of 8-bit sound become 2000, so 1000
    // samples.
    clip->samples.resize(static_cast<size_t>(cvt.len_cvt) / 2);
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * 2);
  }
  SDL_FreeWAV(buf);
  // A partial last frame of a stereo file is dropped.
  clip->samples.resize(clip->frameCount() * static_cast<size_t>(clip->channels));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromOgg(const std::string& bytes, std::string& error) {
  if (bytes.size() > kMaxBytes || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "the file is too large";
    return nullptr;
  }
  int channels = 0, rate = 0;
  short* out = nullptr;
  // The result counts frames, not single samples, and is negative on failure. `out` is allocated
  // with malloc and is freed here on each path.
  int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &channels, &rate, &out);
  if (frames < 0 || !out) {
    std::free(out);
    error = "not an Ogg Vorbis stream";
    return nullptr;
  }
  if (channels < 1 || channels > 2 || rate <= 0) {
    std::free(out);
    error = "only mono and stereo sounds are played";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(out);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::silence(float seconds, int sampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = sampleRate;
  clip->channels = 1;
  // Half a second at 22050 gives 11025 samples. A negative length gives an empty clip, which both
  // back ends decline to start.
  clip->samples.assign(static_cast<size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(sampleRate))), 0);
  return clip;
}

}  // namespace kelto
