// An image on the UI canvas: sprite, colour and a fill amount from 0 to 1
// (horizontal, vertical or radial), clamped when set.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

class Sprite;

// Horizontal fills left to right, vertical bottom to top, radial a full turn
// clockwise from the top.
enum class FillMethod : int32_t { None, Horizontal, Vertical, Radial };

class UIImage : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Rgba color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::None;
  // Scene data may write fillAmount_ directly, so reading clamps as well.
  float fillAmount() const { return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f); }
  void setFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

  // Kept public for the registry; always within [0, 1] once set through setFillAmount.
  float fillAmount_ = 1;

  // Multiplied into color when drawn; buttons and toggles write their state
  // colours here so the designer's own colour is kept.
  Rgba tint{1, 1, 1, 1};
  // Whether the pointer can hit this image (a panel background blocks the
  // buttons behind it).
  bool raycastTarget = true;
  // Keeps the sprite's proportions inside the rectangle.
  bool preserveAspect = false;

  void setColor(Rgba c) { color = c; }
};

}  // namespace kelto
