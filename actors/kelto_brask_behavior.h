// A character who is not the player: the sprite turns to face the side the
// player stands on, and now and then shows one of its emotes, unless a latch
// object (a conversation, say) is switched on.
#pragma once

#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace kelto {

class SpriteRenderer;

class KeltoBraskBehavior : public Script {
 public:
  Handle<SpriteRenderer> sprite;
  Handle<Node> pimsel;
  Handle<SceneObject> latch;
  // Shortest and longest pause between two emotes, in seconds.
  Vec2 emoteDelays;
  float emoteTimeLeft = 0;
  // Each switches itself off once it has shown.
  std::vector<Handle<SceneObject>> emotes;

  void onUpdate() override;

 private:
  // Fixed seed: a replayed run shows the same emotes.
  std::minstd_rand rng_{90210u};
};

}  // namespace kelto
