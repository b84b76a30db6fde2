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

int yamlLine(const YAML::Node& node, int fallback) {
  if (!node.IsDefined()) return fallback;
  int l = node.Mark().line;
  return l >= 0 ? l + 1 : fallback;
}

SceneDocument parseSceneText(const std::string& text, std::string file) {
  SceneDocument doc;
  doc.file = std::move(file);
  doc.text = std::make_shared<const std::string>(text);
  try {
    doc.root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    int line = e.mark.line >= 0 ? e.mark.line + 1 : 0;
    doc.errors.push_back({doc.file, line, "YAML syntax error: " + e.msg});
    doc.root = YAML::Node();
  } catch (const std::exception& e) {
    // yaml-cpp reports some malformed input (bad escapes, huge numbers) this way.
    doc.errors.push_back({doc.file, 0, std::string("YAML syntax error: ") + e.what()});
    doc.root = YAML::Node();
  }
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
