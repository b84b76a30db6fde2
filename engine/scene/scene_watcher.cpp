/*
 * Reloads the active scene while the game runs, by comparing file times and sizes with the last
 * ones seen. A hook in the input phase calls pollNow, which scans the files, runs the check on the
 * scene file, makes the resource cache forget what changed, remembers placements and asks for the
 * load. When that load is reported, the listener puts the placements back by object path. scene_,
 * stamps_ and kept_ carry the state from one step to the next.
 */
#include "engine/scene/scene_watcher.h"

#include <sstream>

#include "engine/reflect/type_info.h"
#include "engine/scene/scene_check.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// The folders whose files a scene reads while it loads and plays.
const char* const kWatchedFolders[] = {"Prefabs", "Text", "Data", "Anim", "Settings"};

// Gathers the objects themselves, each parent before its children.
void collectPaths(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Node* c : o.node().children()) collectPaths(c->object(), out);
}

// The active scene's objects, depth first; objects kept across loads are no part of it.
std::vector<SceneObject*> sceneObjects(World& world) {
  std::vector<SceneObject*> out;
  for (SceneObject* r : world.roots())
    if (!r->persistent() && !r->destroyPending() && r->scene() == world.activeScene()) collectPaths(*r, out);
  return out;
}

std::vector<const TypeInfo*>& keptTypes() {
  // Built on first use, because keepPlacementOnReload runs from static initialisers whose order
  // across source files is not fixed.
  static std::vector<const TypeInfo*> types;
  return types;
}

}  // namespace

bool keepPlacementOnReload(const TypeInfo& type) {
  keptTypes().push_back(&type);
  return true;
}

SceneWatcher& SceneWatcher::install(World& world, Check check) {
  // A second install returns the running watcher and ignores the check it was given.
  if (auto* w = world.service<SceneWatcher>()) return *w;
  SceneManager* scenes = world.service<SceneManager>();
  if (!check) {
    std::string assets = scenes ? scenes->assetsDir() : std::string();
    check = [assets](const std::string& file, std::ostream& out) { return runSceneCheck(assets, {file}, out); };
  }
  return world.setService(std::make_unique<SceneWatcher>(world, *scenes, std::move(check)));
}

SceneWatcher::SceneWatcher(World& world, SceneManager& scenes, Check check)
    : world_(world), scenes_(scenes), check_(std::move(check)) {
  hookId_ = world_.addPhaseHook(FramePhase::Input, [this] {
    auto now = std::chrono::steady_clock::now();
    // With the last poll at 1000 ms and an interval of 250 ms, a frame at 1240 ms does nothing and
    // one at 1256 ms polls.
    if (now - lastPoll_ < interval_) return;
    lastPoll_ = now;
    pollNow();
  });
  loadListener_ = scenes_.addLoadListener([this](const std::string& name) {
    // If a different scene came in, the placements are dropped unused.
    if (name == scene_) restorePlacements();
    kept_.clear();
  });
}

SceneWatcher::~SceneWatcher() {
  // Both callbacks hold this object's address, so they must be gone before it is.
  world_.removePhaseHook(hookId_);
  scenes_.removeLoadListener(loadListener_);
}

std::map<std::string, SceneWatcher::Stamp> SceneWatcher::scan() const {
  std::map<std::string, Stamp> out;
  auto stamp = [&](const fs::path& p) {
    std::error_code ec;
    Stamp s;
    // The error_code overloads keep a file that vanishes mid-scan from throwing; it is left out of
    // the result and so counts as removed.
    s.time = fs::last_write_time(p, ec);
    if (ec) return;
    s.size = fs::file_size(p, ec);
    if (!ec) out[p.string()] = s;
  };
  if (!scene_.empty()) stamp(scenes_.scenePath(scene_));
  for (const char* folder : kWatchedFolders) {
    std::error_code ec;
    fs::path dir = fs::path(scenes_.assetsDir()) / folder;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec)) stamp(it->path());
  }
  return out;
}

std::vector<std::string> SceneWatcher::watchedFiles() const {
  std::vector<std::string> out;
  for (const auto& [file, s] : stamps_) out.push_back(file);
  return out;
}

bool SceneWatcher::pollNow() {
  std::string name = scenes_.activeSceneName();
  if (name.empty()) return false;
  if (name != scene_) {
    // A new scene came in (the game changed scenes): its files as they are now.
    scene_ = name;
    stamps_ = scan();
    return false;
  }
  std::map<std::string, Stamp> now = scan();
  std::vector<std::string> changed;
  // New files and files with another time or size; the next loop adds the removed ones.
  for (const auto& [file, s] : now)
    if (auto it = stamps_.find(file); it == stamps_.end() || !(it->second == s)) changed.push_back(file);
  for (const auto& [file, s] : stamps_)
    if (!now.count(file)) changed.push_back(file);
  // Replaced before the check runs, so a save that fails it is reported once and not again at each
  // poll.
  stamps_ = std::move(now);
  if (changed.empty()) return false;

  Log& log = world_.log();
  std::string what;
  for (const auto& f : changed) what += (what.empty() ? "" : ", ") + fs::path(f).filename().string();
  std::string sceneFile = scenes_.scenePath(scene_);
  std::ostringstream out;
  int status = check_(sceneFile, out);
  if (status != 0) {
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("kelto check:", 0) != 0) log.error(line);
    log.warningf("Hot reload: {} changed; the scene '{}' does not pass the check and keeps running as it was", what,
                 scene_);
    return false;
  }
  if (auto* resources = world_.service<Resources>())
    for (const auto& f : changed) {
      // The cache is addressed by path without extension: "Anim/run.clip.json" is forgotten as
      // "Anim/run.clip" and then as "Anim/run".
      fs::path rel = fs::path(f).lexically_relative(scenes_.assetsDir());
      rel.replace_extension();
      resources->forget(rel.generic_string());
      rel.replace_extension();  // "Sprites/x.sprite" is "Sprites/x"
      resources->forget(rel.generic_string());
    }
  // Must come before the load, while the old objects can still be read.
  remember(scene_);
  log.infof("Hot reload: {} changed; reloading the scene '{}'", what, scene_);
  return scenes_.loadScene(scene_);
}

void SceneWatcher::remember(const std::string& scene) {
  kept_.clear();
  scene_ = scene;
  for (SceneObject* o : sceneObjects(world_)) {
    bool keep = false;
    for (const Keep& k : keeps_) keep = keep || k(*o);
    for (const TypeInfo* t : keptTypes()) keep = keep || o->getByType(*t);
    if (!keep) continue;
    // Ancestors are stored too. An object reached twice just gets the same entry again.
    for (Node* n = &o->node(); n; n = n->parent()) kept_[n->object().path()] = {n->position(), n->rotation()};
  }
}

// Walks the new scene's objects, so a remembered path that no longer exists is skipped.
void SceneWatcher::restorePlacements() {
  if (kept_.empty()) return;
  // Parents first (their paths sort first), so a child lands where it was.
  for (SceneObject* o : sceneObjects(world_))
    if (auto it = kept_.find(o->path()); it != kept_.end())
      o->node().setPositionAndRotation(it->second.position, it->second.rotation);
}

}  // namespace kelto
