// The build list: assets/build_list.yaml, the scene names in build order, each
// a file assets/Scenes/<Name>.yaml. The first is the scene the game starts with.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene_error.h"

namespace kelto {

struct BuildList {
  std::vector<std::string> names;
  std::vector<int> lines;  // where each name is written, for messages
  std::string file;
  SceneErrors errors;
};

BuildList readBuildList(const std::string& assetsDir);
std::string buildListPath(const std::string& assetsDir);
std::string scenePathFor(const std::string& assetsDir, const std::string& sceneName);

}  // namespace kelto
