#include "engine/scene/scene_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

#include "engine/core/closest_name.h"
#include "engine/core/log.h"
#include "engine/json/json_reader.h"
#include "engine/scene/build_list.h"
#include "engine/scene/check_rules.h"
#include "engine/scene/content_checks.h"
#include "engine/scene/layer_table.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_settings.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

bool isYaml(const fs::path& p) { return p.extension() == ".yaml" || p.extension() == ".yml"; }

// A YAML map that names a key twice keeps the first for lookups and hands
// both to whoever walks it, so one of the two is always silently ignored.
// A map or list reached again through an alias is looked at once: aliases
// that repeat an anchor would otherwise make the walk grow with every level.
void findDuplicateKeys(const YamlNode& n, const std::string& file, SceneErrors& out,
                       std::unordered_set<const void*>& seenNodes, int depth = 0) {
  if (depth > 64 || out.size() > 100) return;
  if ((n.IsMap() || n.IsSequence()) && !seenNodes.insert(n.identity()).second) return;
  if (n.IsMap()) {
    std::map<std::string, int> seen;
    for (const auto& kv : n) {
      if (kv.first.IsScalar()) {
        auto [it, fresh] = seen.emplace(kv.first.Scalar(), yamlLine(kv.first));
        if (!fresh)
          out.push_back({file, yamlLine(kv.first),
                         "the key '" + kv.first.Scalar() + "' is written twice in one map (first at line " +
                             std::to_string(it->second) + "); only one of them counts"});
      }
      findDuplicateKeys(kv.second, file, out, seenNodes, depth + 1);
    }
  } else if (n.IsSequence()) {
    for (const auto& e : n) findDuplicateKeys(e, file, out, seenNodes, depth + 1);
  }
}

void findDuplicateKeys(const YamlNode& root, const std::string& file, SceneErrors& out) {
  std::unordered_set<const void*> seenNodes;
  findDuplicateKeys(root, file, out, seenNodes);
}

class Checker {
 public:
  Checker(const std::string& assetsDir, std::ostream& out)
      : resources_(assetsDir, log_), out_(out), buildList_(readBuildList(assetsDir)) {
    log_.setStderr(false);
  }

  void problem(const std::string& line) {
    // A prefab used many times reports its problems once.
    if (printed_.insert(line).second) {
      out_ << line << "\n";
      ++problems_;
    }
  }
  void report(const SceneErrors& errors) {
    for (const auto& e : errors) problem(e.text());
  }

  void checkScene(const std::string& file) {
    ++scenes_;
    SceneDocument doc = parseSceneFile(file);
    SceneErrors duplicates;
    if (doc.ok()) findDuplicateKeys(doc.root, doc.file, duplicates);
    report(duplicates);
    SceneUsage usage;
    usage.componentChecks = true;
    SceneErrors errors = validateScene(doc, resources_, &usage);
    report(errors);
    checkUses(usage);
    if (errors.empty() && doc.ok()) runRules(doc);
  }

  void checkPrefabFile(const std::string& file) {
    fs::path rel = fs::path(file).lexically_relative(resources_.assetsDir());
    rel.replace_extension();
    if (!rel.empty() && rel.begin()->string() != "..") {
      checkPrefab({Prefab::kKind, rel.generic_string(), "", 0});
      return;
    }
    // A prefab outside the assets folder: checked on its own.
    checkPrefabDocument(file);
  }

  void checkAllPrefabs() {
    for (const auto& path : filesUnder("Prefabs")) checkPrefab({Prefab::kKind, path, "", 0});
  }

  // Resource paths ("Scenes/Name") of every YAML file under an assets folder.
  std::vector<std::string> filesUnder(const std::string& folder) const {
    fs::path dir = fs::path(resources_.assetsDir()) / folder;
    std::error_code ec;
    std::vector<std::string> paths;
    if (!fs::is_directory(dir, ec)) return paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || !isYaml(it->path())) continue;
      fs::path rel = it->path().lexically_relative(resources_.assetsDir());
      rel.replace_extension();
      paths.push_back(rel.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  void summary() {
    std::string what = std::to_string(scenes_) + (scenes_ == 1 ? " scene" : " scenes") + ", " +
                       std::to_string(prefabs_) + (prefabs_ == 1 ? " prefab" : " prefabs");
    if (problems_ == 0) out_ << "kelto check: " << what << ": no problems\n";
    else out_ << "kelto check: " << problems_ << (problems_ == 1 ? " problem" : " problems") << " in " << what << "\n";
  }

  bool failed() const { return problems_ > 0; }
  Resources& resources() { return resources_; }
  const BuildList& buildList() const { return buildList_; }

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
    checkPrefabDocument(file);
  }

  // One prefab file: its keys, its fields and what it names.
  void checkPrefabDocument(const std::string& file) {
    ++prefabs_;
    SceneDocument doc = parseSceneFile(file);
    SceneErrors duplicates;
    if (doc.ok()) findDuplicateKeys(doc.root, doc.file, duplicates);
    report(duplicates);
    SceneUsage nested;
    nested.componentChecks = true;
    report(validatePrefab(doc, resources_, &nested));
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
    bool json = fs::path(file).extension() == ".json" ||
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

  // The scene built dormant in a world of its own, and every rule run over it.
  void runRules(const SceneDocument& doc) {
    World world{World::Isolated{}};
    world.log().setStderr(false);
    world.setService(std::make_unique<Resources>(resources_.assetsDir(), world.log()));
    SceneSources sources;
    SceneBuildOptions options;
    options.bringToLife = false;
    options.sources = &sources;
    SceneLoadResult r = buildScene(world, doc, options);
    if (!r.ok) {
      report(r.errors);
      return;
    }
    SceneSettings::of(world).replace(r.settings, fs::path(doc.file).stem().string());
    CheckContext ctx(world, doc.file, *world.service<Resources>(), buildList_, sources, r.roots);
    runCheckRules(ctx);
    printProblems(ctx.problems());
  }

  // A problem inside a prefab shows once, with the first instance it was
  // found in and how many more share it.
  void printProblems(const std::vector<CheckProblem>& problems) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> instances;
    for (const CheckProblem& p : problems) {
      std::string line = p.at.text() + ": " + p.message;
      auto [it, fresh] = instances.try_emplace(line);
      if (fresh) order.push_back(line);
      if (!p.instance.empty()) it->second.push_back(p.instance);
    }
    for (const std::string& line : order) {
      const auto& in = instances[line];
      if (in.empty()) problem(line);
      else if (in.size() == 1) problem(line + " (in " + in[0] + ")");
      else problem(line + " (in " + in[0] + ", and " + std::to_string(in.size() - 1) + " more)");
    }
  }

  Log log_;
  Resources resources_;
  std::ostream& out_;
  BuildList buildList_;
  std::set<std::string> printed_;
  std::set<std::string> seen_;
  std::set<std::string> checkedPrefabs_;
  int scenes_ = 0;
  int prefabs_ = 0;
  int problems_ = 0;
};

// A prefab file is one object at the top; a scene has objects: (or is a list).
bool looksLikePrefab(const std::string& file, const std::string& assetsDir) {
  fs::path rel = fs::path(file).lexically_relative(assetsDir);
  if (!rel.empty() && rel.begin()->string() == "Prefabs") return true;
  SceneDocument doc = parseSceneFile(file);
  return doc.ok() && doc.root.IsMap() && !doc.root["objects"] && doc.root["name"];
}

}  // namespace

std::optional<std::string> findSceneFile(const std::string& assetsDir, const std::string& nameOrPath) {
  std::error_code ec;
  if (fs::is_regular_file(nameOrPath, ec)) return nameOrPath;
  // A scene of the build list (or any file under Scenes/) by name.
  std::string byName = scenePathFor(assetsDir, nameOrPath);
  if (nameOrPath.find_first_of("/\\") == std::string::npos && fs::is_regular_file(byName, ec)) return byName;
  // A path inside the assets folder, with or without ".yaml".
  for (const char* ext : {"", ".yaml", ".yml"}) {
    fs::path p = fs::path(assetsDir) / (nameOrPath + ext);
    if (Resources::checkPath(nameOrPath).empty() && fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

int runSceneCheck(const std::string& assetsDir, const std::vector<std::string>& files, std::ostream& out) {
  Checker check(assetsDir, out);
  check.report(LayerTable::of(&check.resources())->errors());
  std::vector<std::string> scenes, prefabs;
  if (files.empty()) {
    const BuildList& list = check.buildList();
    check.report(list.errors);
    std::set<std::string> listed;
    for (size_t i = 0; i < list.names.size(); ++i) {
      std::string path = scenePathFor(assetsDir, list.names[i]);
      std::error_code ec;
      if (!fs::is_regular_file(path, ec)) {
        check.problem(list.file + ":" + std::to_string(list.lines[i]) + ": the scene '" + list.names[i] +
                      "' has no file Scenes/" + list.names[i] + ".yaml");
        continue;
      }
      listed.insert("Scenes/" + list.names[i]);
      scenes.push_back(path);
    }
    // Scenes kept beside the build list (templates, scenes for tests) are content too.
    for (const std::string& path : check.filesUnder("Scenes"))
      if (!listed.count(path)) scenes.push_back((fs::path(assetsDir) / (path + ".yaml")).string());
  } else {
    for (const std::string& f : files) {
      std::optional<std::string> file = findSceneFile(assetsDir, f);
      if (!file) {
        std::vector<std::string> names = check.buildList().names;
        check.problem(f + ": no such scene file, and no scene of that name in " + buildListPath(assetsDir) +
                      didYouMean(f, names));
        continue;
      }
      (looksLikePrefab(*file, assetsDir) ? prefabs : scenes).push_back(*file);
    }
  }
  for (const auto& f : scenes) check.checkScene(f);
  for (const auto& f : prefabs) check.checkPrefabFile(f);
  // Scripts load prefabs by path too (templates copied at run time), so a
  // whole-game check reads every prefab, named by a scene or not.
  if (files.empty()) check.checkAllPrefabs();
  check.summary();
  return check.failed() ? 1 : 0;
}

}  // namespace kelto
