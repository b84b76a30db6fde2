// A named set of pictures (a walk cycle, eyes half shut) with a drawing-order
// offset and a factor that stretches the clip driving whoever shows it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace kelto {

class KeltoSpriteSequence : public Script {
 public:
  std::vector<std::shared_ptr<Sprite>> sprites;
  int32_t sortingOffset = 0;
  float durationMultiplier = 1;
};

}  // namespace kelto
