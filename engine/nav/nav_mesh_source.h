// Marks an object's geometry as part of the navigation bake: a box of `size`
// centred on the node (plus `center`), or the OBJ file named by `mesh`, either
// walkable ground or an obstacle that agents go around.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_bake_input.h"

namespace kelto {

class World;

class NavMeshSource : public Component {
 public:
  bool obstacle = false;
  Vec3 size = Vec3::one();
  Vec3 center{};
  // An OBJ file: absolute, or a path in the assets folder (".obj" may be left
  // off). Empty: the box.
  std::string mesh;

  // Adds this source's triangles, placed by its node. False, with a warning,
  // when its mesh file cannot be read.
  bool appendTo(NavBakeInput& input, Log& log) const;
};

// Every active, enabled NavMeshSource in the world, in scene order (roots in
// creation order, children depth first), so identical scenes give identical
// input and hit the same cache entry.
NavBakeInput gatherNavBakeInput(World& world, const NavSettings& settings);

}  // namespace kelto
