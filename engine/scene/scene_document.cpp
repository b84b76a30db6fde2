/*
 * Reads and parses scene text into a SceneDocument, turning failures into entries of its error
 * list. parseSceneFile hands what it read to parseSceneText, and SceneError::text formats the
 * entries for the log.
 */
#include "engine/scene/scene_document.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace kelto {

std::string SceneError::text() const {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
  return file + ": " + message;
}

void logSceneErrors(Log& log, const SceneErrors& errors) {
  for (const SceneError& e : errors) log.error(e.text());
}

int yamlLine(const YamlNode& node, int fallback) {
  if (!node.IsDefined()) return fallback;
  int l = node.Mark().line;
  return l >= 0 ? l + 1 : fallback;
}

SceneDocument parseSceneText(const std::string& text, std::string file) {
  SceneDocument doc;
  doc.file = std::move(file);
  doc.text = std::make_shared<const std::string>(text);
  YamlLoad load = loadYamlText(text);
  if (load.ok) doc.root = std::move(load.root);
  else doc.errors.push_back({doc.file, load.line, std::move(load.message)});
  return doc;
}

SceneDocument parseSceneFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SceneDocument doc;
    doc.file = path;
    doc.errors.push_back({path, 0, "cannot read the file"});
    return doc;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return parseSceneText(ss.str(), path);
}

}  // namespace kelto
