// Plays the calm music while nobody chases the player and the chase music as
// soon as any enemy does; mutes (without stopping) while the game is stopped.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class AudioClip;
class AudioSource;

class KeltoStageMusic : public Script {
 public:
  Handle<AudioSource> source;
  std::shared_ptr<AudioClip> safeMusic;
  std::shared_ptr<AudioClip> chaseMusic;

  void onUpdate() override;
  bool chasing() const { return aggro_; }

 private:
  bool aggro_ = false;
};

}  // namespace kelto
