// Leaves a trail of still copies of a sprite behind a moving actor, at a
// fixed interval, reusing copies that have switched themselves off.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

namespace kelto {

class KeltoAfterImageGenerator : public Script {
 public:
  Handle<SpriteRenderer> source;
  Handle<SpriteRenderer> instanceMaster;
  std::vector<Handle<SpriteRenderer>> imagePool;
  bool emitting = false;
  // x: seconds until the next image; y: the interval x restarts from.
  Vec2 timeToEmit{};

  void emit();
  void onUpdate() override;

 private:
  void dress(SpriteRenderer& image) const;
};

}  // namespace kelto
