// The sound page of the options screen: a volume for music, effects and
// voice (0 to 100) and muting while the window is in the background. Each
// change is heard at once and kept in the preferences store.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class AudioClip;
class AudioSource;
class UISlider;
class UIToggle;

class KeltoSoundOptions : public Script {
 public:
  Handle<UISlider> musicVolume;
  Handle<UISlider> effectsVolume;
  Handle<UISlider> voiceVolume;
  Handle<UIToggle> muteInBackground;
  // Played after an effects or voice change, so the new level can be heard.
  Handle<AudioSource> m_source;
  std::shared_ptr<AudioClip> effectsSample;
  std::shared_ptr<AudioClip> voiceSample;

  void setMusicVolume(int32_t percent);
  void setEffectsVolume(int32_t percent);
  void setVoiceVolume(int32_t percent);
  void setMuteOnFocusLoss(bool on);
  void resetToDefaults();

  // Shows the live mix.
  void onActivate() override;
};

}  // namespace kelto
