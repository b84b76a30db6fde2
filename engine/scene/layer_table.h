// The game's collision layers by name (assets/Settings/layers.yaml), so scene
// and prefab files write `layer: Player` and `layerMask: [Player]` instead of
// numbers that mean different things in different files. Default (0) and
// IgnoreRaycast (2) are always known; numbers are still accepted.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/yaml_tree.h"

#include "engine/core/layer_set.h"
#include "engine/core/resource.h"
#include "engine/scene/scene_error.h"

namespace kelto {

class Resources;

class LayerTable : public Resource {
 public:
  static constexpr const char* kKind = "LayerTable";
  static constexpr const char* kPath = "Settings/layers";
  const char* kind() const override { return kKind; }

  // Only the built-in names.
  LayerTable();
  // Reads "layers: {Name: number, ...}"; problems go to errors() with their lines.
  static std::shared_ptr<LayerTable> parse(const std::string& yamlText, const std::string& file);
  // The table of an assets folder, or the built-in one when it has none.
  static std::shared_ptr<const LayerTable> of(Resources* resources);

  std::optional<int> numberOf(const std::string& name) const;
  // The name of a layer, or its number as text when it has none.
  std::string nameOf(int layer) const;
  bool named(int layer) const;
  // Every name, in table order.
  std::vector<std::string> names() const;
  const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }
  const SceneErrors& errors() const { return errors_; }
  const std::string& file() const { return file_; }

  // A layer written as a name or a number 0 to 31; false when it is neither.
  bool decodeLayer(const YamlNode& n, int& out) const;
  // A list of layers (names or numbers), a mask number, or all / none / defaultRaycast.
  bool decodeLayerSet(const YamlNode& n, LayerSet& out) const;
  // Why `n` is not a layer, for messages: names the nearest layer and the table.
  std::string whyNotALayer(const YamlNode& n) const;
  // "[Player, Walls]" for a set (names where there are any).
  std::string describe(LayerSet s) const;

 private:
  void add(std::string name, int number);
  std::vector<std::pair<std::string, int>> entries_;
  SceneErrors errors_;
  std::string file_;
};

}  // namespace kelto
