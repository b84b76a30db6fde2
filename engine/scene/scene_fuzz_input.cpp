/*
 * Runs one byte string through parsing, both validators and the builder, even when an earlier step
 * has reported errors, so each must cope with a broken document.
 */
#include "engine/scene/scene_fuzz_input.h"

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/resources.h"

namespace kelto {

void runSceneFuzzInput(const uint8_t* data, size_t size, const std::string& assetsDir) {
  std::string text(reinterpret_cast<const char*>(data), size);
  World world;
  world.log().setStderr(false);
  auto& resources = world.setService(std::make_unique<Resources>(assetsDir, world.log()));
  SceneDocument doc = parseSceneText(text, "fuzz.yaml");
  validateScene(doc, resources);
  validatePrefab(doc, resources);
  // Dormant: the point is the loader, not whatever scripts do on load.
  SceneBuildOptions options;
  options.bringToLife = false;
  SceneLoadResult r = buildScene(world, doc, options);
  // The roots were left dormant, so destroying them falls to this function, while the World still
  // exists.
  for (SceneObject* root : r.roots) world.destroyImmediate(*root);
}

}  // namespace kelto
