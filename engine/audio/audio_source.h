// A component that plays a clip (once or looping), plays one-shot sounds over
// it, stops, mutes without stopping, and reports whether its clip plays.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace kelto {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1;
  // Silences every voice of this source; playback runs on and is heard again
  // from where it has got to when unmuted.
  bool mute = false;
  bool playOnActivate = false;
  // The player's volume this source follows (music, effects or voice).
  AudioBus bus = AudioBus::Effects;

  // Plays `clip` from its start (restarting it when it already plays).
  void play();
  // Stops the clip and every one-shot.
  void stop();
  // Plays a sound once over whatever plays; it does not count for isPlaying
  // and is not stopped by play().
  void playOneShot(const std::shared_ptr<AudioClip>& sound, float volumeScale = 1);
  // Whether the main clip is playing (one-shots aside).
  bool isPlaying() const;
  // Assigning a different clip stops the one playing, as a source holds one clip.
  void setClip(std::shared_ptr<AudioClip> c);
  void setMute(bool on);
  void setVolume(float v);
  void setLoop(bool on);
  // Seconds into the main clip; 0 when it does not play.
  float time() const;
  size_t oneShotsPlaying() const;
  // The gain the main clip plays at now: volume, mute and the player's mix together.
  float playingGain() const;

  void onActivate() override;
  void onDeactivate() override;
  void onDestroy() override;

  // Internal, for Audio: pushes volume, mute and loop to the voices and drops finished one-shots.
  void sync();

 private:
  float gain(float scale = 1) const;
  Audio& audio() const;

  int voice_ = 0;
  struct OneShot {
    int voice;
    float scale;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace kelto
