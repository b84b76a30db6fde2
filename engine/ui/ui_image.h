// An image on the UI canvas: sprite, colour and a fill amount from 0 to 1
// (horizontal, vertical or radial), clamped when set.
#pragma once

#include <algorithm>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

class Sprite;

enum class FillMethod : int32_t { None, Horizontal, Vertical, Radial };

class UIImage : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Rgba color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

  // Kept public for the registry; always within [0, 1] once set through setFillAmount.
  float fillAmount_ = 1;
};

}  // namespace kelto
