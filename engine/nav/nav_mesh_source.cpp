/*
 * Gathers the bake's input by walking the scene tree and letting each enabled source append its
 * box or its OBJ triangles. A source whose mesh is not found is left out with a warning, and the
 * walk goes on to the others.
 */
#include "engine/nav/nav_mesh_source.h"

#include <filesystem>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/store/resources.h"

namespace kelto {

KELTO_COMPONENT(NavMeshSource, Component) {
  t.field("obstacle", &NavMeshSource::obstacle, "the geometry is in the way of walkers (walls) rather than walkable ground");
  t.field("size", &NavMeshSource::size, "the box's size for the bake before the node's scale (when no mesh is named)");
  t.field("center", &NavMeshSource::center, "the box's centre relative to the node");
  t.field("mesh", &NavMeshSource::mesh, "an OBJ file (path in the assets folder, .obj may be left off) baked instead of the box");
}

namespace {

// Tries the name with .obj added before the name as given. An empty result is what the caller
// takes as not found.
std::string resolveMeshFile(const std::string& mesh, World& world) {
  namespace fs = std::filesystem;
  if (fs::path(mesh).is_absolute()) return mesh;
  if (Resources* res = world.service<Resources>()) return res->findFile(mesh, {".obj", ""});
  return mesh;
}

void collect(SceneObject& obj, NavBakeInput& input, Log& log) {
  // Returns before the children, so an inactive object cuts off its whole subtree; a merely
  // disabled source skips only itself.
  if (!obj.activeInHierarchy()) return;
  for (auto& c : obj.components())
    if (auto* src = dynamic_cast<NavMeshSource*>(c.get()); src && src->enabled()) src->appendTo(input, log);
  for (Node* child : obj.node().children()) collect(child->object(), input, log);
}

}  // namespace

bool NavMeshSource::appendTo(NavBakeInput& input, Log& log) const {
  // A named mesh replaces the box entirely, and `size` and `center` then have no effect.
  if (mesh.empty()) {
    input.addBox(node(), center, size, obstacle);
    return true;
  }
  std::string file = resolveMeshFile(mesh, world());
  if (file.empty()) {
    log.warningf("Navigation: mesh \"{}\" of {} not found; it is left out of the bake{}", mesh, object().path(),
                 object().whereInFile());
    return false;
  }
  return input.addObj(file, &node(), obstacle, log);
}

NavBakeInput gatherNavBakeInput(World& world, const NavSettings& settings) {
  NavBakeInput input;
  input.settings = settings;
  for (SceneObject* root : world.roots()) collect(*root, input, world.log());
  return input;
}

}  // namespace kelto
