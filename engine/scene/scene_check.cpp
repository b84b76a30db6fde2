#include "engine/scene/scene_check.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "engine/json/json_reader.h"
#include "engine/scene/content_checks.h"
#include "engine/scene/build_list.h"
#include "engine/scene/layer_table.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

class Checker {
 public:
  Checker(const std::string& assetsDir, std::ostream& out) : resources_(assetsDir, log_), out_(out) {
    log_.setStderr(false);
  }

  void problem(const std::string& line) {
    // A prefab used many times reports its problems once.
    if (printed_.insert(line).second) out_ << line << "\n";
  }
  void report(const SceneErrors& errors) {
    for (const auto& e : errors) problem(e.text());
  }

  void checkScene(const std::string& file) {
    SceneUsage usage;
    usage.componentChecks = true;
    report(validateScene(parseSceneFile(file), resources_, &usage));
    checkUses(usage);
  }

  void checkAllPrefabs() {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(resources_.assetsDir()) / "Prefabs";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      fs::path p = it->path();
      if (!it->is_regular_file(ec) || (p.extension() != ".yaml" && p.extension() != ".yml")) continue;
      fs::path rel = p.lexically_relative(resources_.assetsDir());
      rel.replace_extension();
      paths.push_back(rel.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) checkPrefab({Prefab::kKind, path, "", 0});
  }

  bool failed() const { return !printed_.empty(); }
  Resources& resources() { return resources_; }

 private:
  void checkUses(const SceneUsage& usage) {
    for (const auto& use : usage.resources) {
      // A text bound to a field with a check of its own is checked once per field.
      std::string key = use.kind + "\n" + use.path;
      if (use.kind == TextResource::kKind && textResourceCheckFor(use.field)) key += "\n" + use.field;
      if (!seen_.insert(key).second) continue;
      if (use.kind == Prefab::kKind) checkPrefab(use);
      else if (use.kind == TextResource::kKind) checkText(use);
    }
  }

  void checkPrefab(const SceneUsage::ResourceUse& use) {
    if (!checkedPrefabs_.insert(use.path).second) return;
    std::string file = resources_.findFile(use.path, {".yaml", ".yml"});
    if (file.empty()) return;  // reported as missing where it is named
    SceneUsage nested;
    nested.componentChecks = true;
    report(validatePrefab(parseSceneFile(file), resources_, &nested));
    checkUses(nested);
  }

  void checkText(const SceneUsage::ResourceUse& use) {
    std::string file = resources_.findFile(use.path, {".txt", ".json", ".yaml", ".yml", ".csv", ".md", ""});
    if (file.empty()) return;
    std::string text;
    if (!Resources::readFile(file, text)) {
      problem(file + ": cannot read the file");
      return;
    }
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    size_t first = text.find_first_not_of(" \t\r\n");
    bool json = std::filesystem::path(file).extension() == ".json" ||
                (first != std::string::npos && (text[first] == '{' || text[first] == '['));
    JsonParseResult r = json ? parseJson(text) : JsonParseResult{};
    if (r.ok()) {
      if (const TextResourceCheck* check = textResourceCheckFor(use.field))
        for (const ContentProblem& p : (*check)(text)) problem(file + ":" + std::to_string(p.line) + ": " + p.message);
      return;
    }
    problem(file + ":" + std::to_string(r.error->line) + ": invalid JSON (column " +
            std::to_string(r.error->column) + "): " + r.error->message + " (used at " + use.file + ":" +
            std::to_string(use.line) + ")");
  }

  Log log_;
  Resources resources_;
  std::ostream& out_;
  std::set<std::string> printed_;
  std::set<std::string> seen_;
  std::set<std::string> checkedPrefabs_;
};

}  // namespace

int runSceneCheck(const std::string& assetsDir, const std::vector<std::string>& files, std::ostream& out) {
  Checker check(assetsDir, out);
  check.report(LayerTable::of(&check.resources())->errors());
  std::vector<std::string> targets = files;
  if (targets.empty()) {
    BuildList list = readBuildList(assetsDir);
    check.report(list.errors);
    for (size_t i = 0; i < list.names.size(); ++i) {
      std::string path = scenePathFor(assetsDir, list.names[i]);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path, ec)) {
        check.problem(list.file + ":" + std::to_string(list.lines[i]) + ": the scene '" + list.names[i] +
                      "' has no file Scenes/" + list.names[i] + ".yaml");
        continue;
      }
      targets.push_back(path);
    }
  }
  for (const auto& f : targets) check.checkScene(f);
  // Scripts load prefabs by path too (templates copied at run time), so a
  // whole-game check reads every prefab, named by a scene or not.
  if (files.empty()) check.checkAllPrefabs();
  return check.failed() ? 1 : 0;
}

}  // namespace kelto
