// Builds scene files into a World: objects dormant first, components from the
// registry, fields, then references and hook bindings (which may point
// forward), and only then the lifecycle calls. A file with any error builds
// nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/yaml_tree.h"

#include "engine/core/source_spot.h"
#include "engine/core/world.h"
#include "engine/scene/scene_document.h"
#include "engine/scene/scene_error.h"

namespace kelto {

class Resources;

// Where each value of the built components was written: "field",
// "record.field" or "list[2]" per component, each with its file and line.
struct SceneSources {
  struct Value {
    std::string path;
    SourceSpot spot;
  };
  std::unordered_map<const Component*, std::vector<Value>> values;
  // The spot of a value (the last one written, for a prefab's field that the
  // scene overrides), or nothing.
  std::optional<SourceSpot> find(const Component& c, std::string_view path) const;
};

struct SceneBuildOptions {
  // The roots go under this node (null: roots of the active scene).
  Node* parent = nullptr;
  // false leaves the objects dormant (tools, fuzzing); the caller then brings
  // them to life or destroys them.
  bool bringToLife = true;
  // Filled with the line of every value the file sets (tools that report
  // problems at the line of a field); null keeps no such record.
  SceneSources* sources = nullptr;
};

struct SceneLoadResult {
  bool ok = false;
  std::vector<SceneObject*> roots;
  SceneErrors errors;
  // The file's `settings:` map (undefined when it has none).
  YamlNode settings;
};

// What validation saw besides errors, for `kelto check`.
struct SceneUsage {
  struct ResourceUse {
    std::string kind, path, file;
    int line = 0;
    // The field that names it, "Type.field" ("KeltoLevelManager.rankingSheet");
    // empty for a prefab instance.
    std::string field;
  };
  std::vector<ResourceUse> resources;
  // Also run the checks components register (component_check.h).
  bool componentChecks = false;
};

// Builds a parsed scene document (a map with `settings:` and `objects:`) into
// the world's active scene, loading resources through the world's Resources.
SceneLoadResult buildScene(World& world, const SceneDocument& doc, const SceneBuildOptions& options = {});
// Parses and builds; every error is also logged as "FILE:LINE: message".
SceneLoadResult loadSceneFile(World& world, const std::string& path, const SceneBuildOptions& options = {});
SceneLoadResult loadSceneText(World& world, const std::string& text, const std::string& file,
                              const SceneBuildOptions& options = {});

// Checks a scene document against the registry without a World: nothing is
// built and no script runs. Resources are loaded to see that they exist.
SceneErrors validateScene(const SceneDocument& doc, Resources& resources, SceneUsage* usage = nullptr);
// The same against a running World: its Resources, and ids of the objects it
// already holds (kept from earlier scenes). Still builds nothing.
SceneErrors validateScene(const SceneDocument& doc, World& world);
// The same for a prefab document (one object at the top).
SceneErrors validatePrefab(const SceneDocument& doc, Resources& resources, SceneUsage* usage = nullptr);

}  // namespace kelto
