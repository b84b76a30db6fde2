// The world's audio: one back end (an OpenAL device, or headless bookkeeping
// when there is none) and the sources that use it, updated once a frame.
//
// Play state runs on real time, not game time: a paused game (time scale 0)
// keeps its music and sounds going, as a player hears it on a device.
//
// The player's mix is kept here too: a volume for each bus (music, effects,
// voice) and whether the game falls silent while its window is in the
// background. With a preferences store attached, the mix is read back at
// start and every change is stored.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace kelto {

class AudioSource;
class PreferencesStore;

// Which of the player's volumes a source follows.
enum class AudioBus : int32_t { Effects = 0, Music = 1, Voice = 2 };
constexpr int kAudioBusCount = 3;

class Audio : public Service {
 public:
  Audio(World& world, std::unique_ptr<AudioBackend> backend);
  ~Audio() override;

  // The world's Audio; created headless on first use when none was installed.
  static Audio& of(World& world);
  // Installs the world's Audio: with wantDevice, the OpenAL device, falling
  // back (with a warning) to headless when it cannot be opened.
  static Audio& install(World& world, bool wantDevice);

  AudioBackend& backend() { return *backend_; }
  bool headless() const { return headless_; }

  // Once a frame (FramePhase::BeforeStart, after the clock advanced).
  void update(float realDelta);

  // The player's volume of a bus, 0 to 100 (100 by default); values outside
  // are clamped. A change is heard at once.
  int32_t volume(AudioBus bus) const;
  void setVolume(AudioBus bus, int32_t percent);
  // On by default: no sound while the window does not have the focus.
  bool muteOnFocusLoss() const { return muteOnFocusLoss_; }
  void setMuteOnFocusLoss(bool on);
  // Told by the platform whenever the window gains or loses the focus.
  void setFocused(bool focused);
  bool silencedForFocus() const { return muteOnFocusLoss_ && !focused_; }
  // What a voice on `bus` is multiplied by: its volume, or 0 while silenced.
  float busGain(AudioBus bus) const;
  // Full volumes and muting in the background, as a new player has them.
  void restoreDefaults();

  // Reads the stored mix (keys below) and stores every later change; null detaches.
  void persistTo(PreferencesStore* store);
  static constexpr int32_t kDefaultVolume = 100;
  static constexpr const char* kMusicVolumeKey = "kelto.audio.musicVolume";
  static constexpr const char* kEffectsVolumeKey = "kelto.audio.effectsVolume";
  static constexpr const char* kVoiceVolumeKey = "kelto.audio.voiceVolume";
  static constexpr const char* kMuteOnFocusLossKey = "kelto.audio.muteOnFocusLoss";
  static const char* volumeKey(AudioBus bus);

  // Internal, for AudioSource.
  void addSource(AudioSource& s);
  void removeSource(AudioSource& s);

 private:
  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  bool headless_ = true;
  int hook_ = 0;
  std::vector<Handle<AudioSource>> sources_;
  std::array<int32_t, kAudioBusCount> volumes_{kDefaultVolume, kDefaultVolume, kDefaultVolume};
  bool muteOnFocusLoss_ = true;
  bool focused_ = true;
  PreferencesStore* store_ = nullptr;

  // Pushes a changed mix to every voice now rather than at the next frame.
  void syncAll();
};

}  // namespace kelto
