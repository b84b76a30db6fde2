/*
 * Runs SceneBuilder in the order its callers need: read the document, resolve it, and build only
 * if that succeeded. The validate functions stop after resolving and return the errors collected;
 * the load functions parse first and log what went wrong.
 */
#include "engine/scene/scene_loader.h"

#include "engine/scene/prefab.h"
#include "engine/scene/scene_builder.h"
#include "engine/store/resources.h"

namespace kelto {

using scene_detail::SceneBuilder;

std::optional<SourceSpot> SceneSources::find(const Component& c, std::string_view path) const {
  auto it = values.find(&c);
  if (it == values.end()) return std::nullopt;
  // Searches backwards so that the value written last wins when a path was recorded twice.
  for (auto v = it->second.rbegin(); v != it->second.rend(); ++v)
    if (v->path == path) return v->spot;
  return std::nullopt;
}

SceneLoadResult buildScene(World& world, const SceneDocument& doc, const SceneBuildOptions& options) {
  SceneLoadResult result;
  SceneBuilder builder(world.service<Resources>(), &world);
  builder.recordSources(options.sources);
  builder.readScene(doc);
  // Nothing has been built at this point, so a failed result carries errors, no roots and ok left
  // false.
  if (!builder.resolve()) {
    result.errors = builder.errors();
    return result;
  }
  result.roots = builder.build(options.parent);
  result.settings.reset(builder.settings());
  result.ok = true;
  if (options.bringToLife) {
    // Waking one root can run scripts that destroy another, so the roots are held by handle and
    // looked up again just before each is woken.
    std::vector<Handle<SceneObject>> roots(result.roots.begin(), result.roots.end());
    for (auto& h : roots)
      if (SceneObject* o = h.get()) world.bringToLife(*o);
  }
  return result;
}

SceneLoadResult loadSceneText(World& world, const std::string& text, const std::string& file,
                              const SceneBuildOptions& options) {
  SceneLoadResult r = buildScene(world, parseSceneText(text, file), options);
  logSceneErrors(world.log(), r.errors);
  return r;
}

SceneLoadResult loadSceneFile(World& world, const std::string& path, const SceneBuildOptions& options) {
  SceneLoadResult r = buildScene(world, parseSceneFile(path), options);
  logSceneErrors(world.log(), r.errors);
  return r;
}

SceneErrors validateScene(const SceneDocument& doc, Resources& resources, SceneUsage* usage) {
  // The null world is what lets this overload run without one; the overload below passes its world
  // to the builder instead.
  SceneBuilder builder(&resources, nullptr, usage);
  builder.readScene(doc);
  builder.resolve();
  // Component checks run only on request, and after resolve(), even if that found errors.
  if (usage && usage->componentChecks) builder.checkComponents(false);
  return builder.errors();
}

SceneErrors validateScene(const SceneDocument& doc, World& world) {
  SceneBuilder builder(world.service<Resources>(), &world);
  builder.readScene(doc);
  builder.resolve();
  return builder.errors();
}

SceneErrors validatePrefab(const SceneDocument& doc, Resources& resources, SceneUsage* usage) {
  Prefab prefab(doc);
  SceneBuilder builder(&resources, nullptr, usage);
  // Must be set before the root is read: a prefab on its own may name ids that it does not define
  // itself.
  builder.idsFromOutside();
  builder.readPrefabRoot(prefab);
  builder.resolve();
  if (usage && usage->componentChecks) builder.checkComponents(true);
  return builder.errors();
}

}  // namespace kelto
