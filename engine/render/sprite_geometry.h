// The headless geometry of sprites: their size in world units, the four
// corners of their quad, and the order in which they are drawn.
#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace kelto {

class SpriteRenderer;

// Width and height in world units before the node's scale; zero without a sprite.
Vec2 spriteWorldSize(const Sprite* sprite);

// Bottom left, bottom right, top right, top left, in world space. `right` and
// `up` are unit axes of the quad's plane.
std::array<Vec3, 4> spriteCorners(const Sprite& sprite, Vec3 position, Vec3 right, Vec3 up, Vec2 scale);

// The plane of a sprite: upright and square to the camera's horizontal view
// direction when billboarded, otherwise the node's own axes.
void spriteAxes(const SpriteRenderer& r, Vec3 cameraForward, Vec3& right, Vec3& up);

struct SpriteDrawItem {
  const SpriteRenderer* renderer = nullptr;
  int32_t sortingOrder = 0;
  float distance = 0;  // from the camera
  size_t submitted = 0;  // keeps equal items in a stable order
};

// Lower sorting orders first (behind), then far before near.
void sortForDrawing(std::vector<SpriteDrawItem>& items);

// Every active sprite renderer with a sprite, in drawing order for a camera at `cameraPosition`.
std::vector<SpriteDrawItem> collectSprites(const std::vector<SpriteRenderer*>& renderers, Vec3 cameraPosition);

}  // namespace kelto
