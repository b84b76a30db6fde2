// The active scene's `settings:` map (navigation agent size, ambient colour,
// ...), free-form values that services read by dotted key: "navigation.agentRadius".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/yaml_tree.h"

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace kelto {

class SceneSettings : public Service {
 public:
  // The world's settings service, created empty on first use.
  static SceneSettings& of(World& world);

  void replace(const YamlNode& settings, std::string sceneName);
  const std::string& sceneName() const { return scene_; }

  bool has(std::string_view key) const;
  std::optional<std::string> text(std::string_view key) const;
  float getFloat(std::string_view key, float fallback) const;
  int getInt(std::string_view key, int fallback) const;
  bool getBool(std::string_view key, bool fallback) const;
  std::string getString(std::string_view key, std::string fallback) const;
  Vec3 getVec3(std::string_view key, Vec3 fallback) const;
  // [r, g, b(, a)] or "#rrggbb(aa)".
  Rgba getColor(std::string_view key, Rgba fallback) const;
  // The raw node (undefined when missing), for values of other shapes.
  YamlNode node(std::string_view key) const;

 private:
  YamlNode root_;
  std::string scene_;
};

}  // namespace kelto
