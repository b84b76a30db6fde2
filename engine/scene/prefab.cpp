/*
 * Makes live objects out of parsed prefab files. The overloads all lead to one routine, which
 * reads the document into a builder, resolves it, builds the tree, places the root and only then
 * brings it to life. A prefab that does not resolve is logged and gives null before anything is
 * built.
 */
#include "engine/scene/prefab.h"

#include "engine/core/world.h"
#include "engine/scene/scene_builder.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

std::shared_ptr<Resource> loadPrefab(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".yaml", ".yml"});
  if (file.empty()) return nullptr;
  // A file with syntax errors still loads: whoever uses it reports them with
  // their lines, which "missing prefab" would hide.
  return std::make_shared<Prefab>(parseSceneFile(file));
}

const ResourceLoaderRegistrar prefabRegistrar{Prefab::kKind, loadPrefab};

SceneObject* instantiate(World& world, const Prefab& prefab, Node* parent, const Vec3* position, const Quat* rotation) {
  scene_detail::SceneBuilder builder(world.service<Resources>(), &world);
  builder.readPrefabRoot(prefab);
  if (!builder.resolve()) {
    logSceneErrors(world.log(), builder.errors());
    return nullptr;
  }
  auto roots = builder.build(parent);
  if (roots.empty()) return nullptr;
  SceneObject* root = roots.front();
  // Placed before bringToLife, so what runs there finds the root at the requested position.
  // Overloads without a position pass null for both, and this step is skipped.
  if (position && rotation) root->node().setPositionAndRotation(*position, *rotation);
  // Taken before bringToLife and read after it, so the result comes from the handle and not from a
  // raw pointer held across that call.
  Handle<SceneObject> h(root);
  world.bringToLife(*root);
  return h.get();
}

}  // namespace

SceneObject* instantiatePrefab(World& world, const Prefab& prefab, Node* parent) {
  return instantiate(world, prefab, parent, nullptr, nullptr);
}

SceneObject* instantiatePrefab(World& world, const Prefab& prefab, Vec3 position, Quat rotation, Node* parent) {
  return instantiate(world, prefab, parent, &position, &rotation);
}

SceneObject* instantiatePrefab(World& world, const std::string& path, Node* parent) {
  auto* resources = world.service<Resources>();
  if (!resources) {
    world.log().errorf("cannot instantiate the prefab '{}': no Resources service", path);
    return nullptr;
  }
  auto prefab = resources->load<Prefab>(path);
  if (!prefab) {
    world.log().errorf("missing prefab '{}'", path);
    return nullptr;
  }
  return instantiatePrefab(world, *prefab, parent);
}

}  // namespace kelto
