// A parsed scene or prefab file: its YAML tree and the syntax errors found.
// Parsing touches no World, so it may run on a background thread.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/yaml_tree.h"

#include "engine/scene/scene_error.h"

namespace kelto {

struct SceneDocument {
  std::string file;  // as messages name it
  YamlNode root;
  // The source, for messages about what YAML dropped (comments).
  std::shared_ptr<const std::string> text;
  SceneErrors errors;
  bool ok() const { return errors.empty(); }
};

// Parses text; `file` is only used for messages.
SceneDocument parseSceneText(const std::string& text, std::string file);
// Reads and parses a file; a missing or unreadable file is an error of the document.
SceneDocument parseSceneFile(const std::string& path);

// 1-based line of a node, or `fallback` when the node has no position.
int yamlLine(const YamlNode& node, int fallback = 0);

}  // namespace kelto
