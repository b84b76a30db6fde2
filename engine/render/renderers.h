// The opaque geometry components: boxes, ground planes and OBJ meshes, each
// with a colour and an optional texture, lit by the scene's directional light.
#pragma once

#include <memory>

#include "engine/render/renderable.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace kelto {

// A box centred on its node, `size` before the node's scale. Its texture
// repeats every `tileSize` world units on each face, so a long wall shows more
// bricks rather than longer ones; 0 stretches the texture once over each face.
class BoxRenderer : public Renderable {
 public:
  Vec3 size{1, 1, 1};
  Rgba color{1, 1, 1, 1};
  std::shared_ptr<Sprite> texture;
  float tileSize = 1;
};

// A flat rectangle in the node's x/z plane facing up, centred on the node.
// With `tileSize` above 0 the texture repeats every tileSize world units;
// otherwise it repeats `tiling` times across the plane.
class PlaneRenderer : public Renderable {
 public:
  Vec2 size{10, 10};
  Rgba color{1, 1, 1, 1};
  std::shared_ptr<Sprite> texture;
  Vec2 tiling{1, 1};
  float tileSize = 0;
};

class MeshRenderer : public Renderable {
 public:
  std::shared_ptr<Mesh> mesh;
  Rgba color{1, 1, 1, 1};
  std::shared_ptr<Sprite> texture;
};

// Sunlight along the node's forward axis. Without one, a default light from
// above and behind the usual camera keeps geometry readable.
class DirectionalLight : public Renderable {
 public:
  Rgba color{1, 0.97f, 0.92f, 1};
  // Ambient plus full intensity stays near 1, so lit faces keep their colour
  // instead of washing out to white.
  float intensity = 0.68f;
  Rgba ambient{0.36f, 0.38f, 0.44f, 1};
};

}  // namespace kelto
