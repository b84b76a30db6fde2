// Shared helpers of the scene tests: the fixture assets folder and a world
// with Resources over it.
#pragma once

#include <string>

#include "engine/scene/scene_loader.h"
#include "engine/store/resources.h"
#include "tests/support/test_world.h"

namespace kelto::test {

inline std::string sceneFixtures() { return KELTO_SCENE_FIXTURES; }
inline std::string shippedAssets() { return KELTO_SCENE_SHIPPED_ASSETS; }

// A TestWorld whose Resources read the scene fixtures.
struct SceneWorld : TestWorld {
  SceneWorld() { world().setService(std::make_unique<Resources>(sceneFixtures(), world().log())); }
  SceneLoadResult load(const std::string& yaml, const std::string& file = "inline.yaml") {
    return loadSceneText(world(), yaml, file);
  }
};

}  // namespace kelto::test
