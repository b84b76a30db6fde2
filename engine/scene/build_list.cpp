/*
 * Reads the list of scene names and builds the file paths that belong to it. Problems are gathered
 * in the result instead of stopping the caller, so errors must be looked at before the names are
 * relied on.
 */
#include "engine/scene/build_list.h"

#include "engine/scene/scene_document.h"

namespace kelto {

std::string buildListPath(const std::string& assetsDir) { return assetsDir + "/build_list.yaml"; }

std::string scenePathFor(const std::string& assetsDir, const std::string& sceneName) {
  return assetsDir + "/Scenes/" + sceneName + ".yaml";
}

BuildList readBuildList(const std::string& assetsDir) {
  BuildList list;
  list.file = buildListPath(assetsDir);
  SceneDocument doc = parseSceneFile(list.file);
  list.errors = doc.errors;
  // A file that fails to parse gives its errors and no names.
  if (!doc.ok()) return list;
  if (!doc.root.IsSequence()) {
    list.errors.push_back({list.file, yamlLine(doc.root, 1), "the build list is a list of scene names (- Boot)"});
    return list;
  }
  for (const auto& n : doc.root) {
    std::string name = n.IsScalar() ? n.Scalar() : std::string();
    // A name becomes part of a file path: keep it to one plain file name.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
      list.errors.push_back({list.file, yamlLine(n), "a scene name is a plain name such as Boot"});
      // A bad entry costs only itself; later names are still read.
      continue;
    }
    list.names.push_back(name);
    // Pushed together with the name, so lines[i] belongs to names[i].
    list.lines.push_back(yamlLine(n));
  }
  return list;
}

}  // namespace kelto
