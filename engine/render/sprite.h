// A picture loaded from a PNG in the assets folder: pixel size, pivot (0..1 from
// the bottom left) and pixels per world unit. The GPU texture is made by the
// renderer on first use; headless runs only keep the size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resource.h"

namespace kelto {

class Sprite : public Resource {
 public:
  static constexpr const char* kKind = "Sprite";
  const char* kind() const override { return kKind; }

  int width = 0;
  int height = 0;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  // RGBA8, row 0 at the top; kept for the renderer's upload.
  std::vector<uint8_t> pixels;
  // Set by the renderer (0 = not uploaded).
  uint32_t textureId = 0;
};

}  // namespace kelto
