/*
 * Builds a NavSettings from the scene's own settings: warns about unknown names under
 * "navigation", reads the numbers through NavSettings::fromLookup and then the one vector.
 */
#include "engine/nav/nav_scene_settings.h"

#include "engine/scene/scene_settings.h"

namespace kelto {

NavSettings navSettingsOfScene(World& world) {
  const SceneSettings* scene = world.service<SceneSettings>();
  if (!scene) return {};
  // A misspelt key would otherwise be dropped without a word.
  YamlNode map = scene->node("navigation");
  if (map.IsMap())
    for (const auto& kv : map)
      if (kv.first.IsScalar() && !NavSettings::isKnownKey("navigation." + kv.first.Scalar()))
        world.log().warningf("Scene settings of {}: unknown navigation setting \"{}\"", scene->sceneName(),
                             kv.first.Scalar());
  NavSettings s = NavSettings::fromLookup([scene](std::string_view key) { return scene->text(key); }, world.log());
  // The extents are a vector, so the float table behind fromLookup cannot carry them.
  s.pathSearchExtents = scene->getVec3("navigation.pathSearchExtents", s.pathSearchExtents);
  return s;
}

}  // namespace kelto
