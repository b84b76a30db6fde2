// Plays a footstep that matches the ground under the actor: the ground
// collider's name ends in a two-digit surface number that picks the sounds.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/layer_set.h"

namespace kelto {

class AudioClip;
class AudioSource;

class KeltoFSSystem : public Script {
 public:
  struct surfaceTypes {
    std::string name;
    std::vector<std::shared_ptr<AudioClip>> soundEffects;
  };

  Handle<AudioSource> source;
  std::vector<surfaceTypes> m_surfaceTypes;
  LayerSet layerMask;

  void checkSurface();
  // The surface number a ground object's name carries (0 when it carries none).
  static int32_t surfaceNumberOf(const std::string& objectName);

 private:
  // Each walker draws its own steps, so a replayed run sounds the same.
  std::minstd_rand rng_{20240611u};
};

}  // namespace kelto
