#include "engine/nav/nav_scene_settings.h"

#include "engine/scene/scene_settings.h"

namespace kelto {

NavSettings navSettingsOfScene(World& world) {
  const SceneSettings* scene = world.service<SceneSettings>();
  if (!scene) return {};
  NavSettings s = NavSettings::fromLookup([scene](std::string_view key) { return scene->text(key); }, world.log());
  s.pathSearchExtents = scene->getVec3("navigation.pathSearchExtents", s.pathSearchExtents);
  return s;
}

}  // namespace kelto
