// The spoken lines of a dialogue: loaded from "Audio/<lang>/<loadPath> <lang>"
// followed by -01, -02, ... (or that base path alone for a single line), and
// played one at a time on one audio source, which portraits watch to move
// their mouths.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class KeltoVoiceClipManager : public Script {
 public:
  // The voice language of every manager; the text banks' language does not change it.
  static std::string lang;
  static constexpr const char* kDefaultLang = "ENG";

  std::string loadPath;
  std::vector<std::shared_ptr<AudioClip>> loadedClips;
  Handle<AudioSource> source;

  void onStart() override { loadClips(); }

  // Stops the line that plays, then plays line `voiceIndex` (from 0) when it exists.
  void playVoice(int32_t voiceIndex);
  // Stops the line that plays, then plays one of the lines chosen at random.
  void playRandomVoice();

  // The clip path without its sequence suffix: Audio/ENG/intro ENG.
  static std::string basePath(const std::string& loadPath);
  // A sequence suffix: -01 ... -99, -100.
  static std::string sequenceSuffix(int number);
  void loadClips();

 private:
  void playLine(size_t index);
  std::minstd_rand rng_{20250311u};
};

}  // namespace kelto
