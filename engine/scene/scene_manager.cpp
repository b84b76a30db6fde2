#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/scene/build_list.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_settings.h"
#include "engine/store/resources.h"

namespace kelto {

namespace {

// A background parse: the thread only reads and parses the file; the objects
// are built on the game thread when the load is activated.
struct AsyncJob {
  std::shared_ptr<AsyncSceneLoad> load;
  std::string path;
  uint64_t startFrame = 0;
  std::atomic<float> stage{0};
  std::atomic<bool> parsed{false};
  SceneDocument doc;  // written by the thread before `parsed`
  std::thread thread;
};

}  // namespace

struct SceneManager::Impl {
  std::vector<int> hookIds;
  bool inFrame = false;
  // Set while a new scene comes to life: a load its scripts ask for then
  // waits until this one is in, instead of tearing it down half-woken.
  bool activating = false;
  bool deferred = false;
  std::string deferredName;
  SceneDocument deferredDoc;
  std::vector<std::unique_ptr<AsyncJob>> jobs;

  ~Impl() {
    for (auto& j : jobs)
      if (j->thread.joinable()) j->thread.join();
  }
};

SceneManager::SceneManager(World& world, std::string assetsDir)
    : impl_(std::make_unique<Impl>()), world_(world), assetsDir_(std::move(assetsDir)) {
  BuildList list = readBuildList(assetsDir_);
  logSceneErrors(world_.log(), list.errors);
  buildList_ = list.names;
  // Prefabs and resources in scene files load through Resources.
  if (!world_.service<Resources>()) world_.setService(std::make_unique<Resources>(assetsDir_, world_.log()));
  impl_->hookIds.push_back(world_.addPhaseHook(FramePhase::Input, [this] { impl_->inFrame = true; }));
  impl_->hookIds.push_back(world_.addPhaseHook(FramePhase::EndOfFrame, [this] {
    endOfFrame();
    impl_->inFrame = false;
  }));
}

SceneManager::~SceneManager() {
  for (int id : impl_->hookIds) world_.removePhaseHook(id);
}

bool SceneManager::canLoad(const std::string& name) const { return buildIndexOf(name).has_value(); }

std::optional<int> SceneManager::buildIndexOf(const std::string& name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  if (it == buildList_.end()) return std::nullopt;
  return static_cast<int>(it - buildList_.begin());
}

std::string SceneManager::scenePath(const std::string& name) const { return scenePathFor(assetsDir_, name); }

int SceneManager::addLoadListener(std::function<void(const std::string& name)> listener) {
  loadListeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void SceneManager::removeLoadListener(int id) {
  std::erase_if(loadListeners_, [id](const auto& l) { return l.first == id; });
}

std::string SceneManager::activeSceneName() const {
  Scene* s = world_.activeScene();
  return s ? s->name : std::string();
}

bool SceneManager::fail(const std::string& message) {
  world_.log().error(message);
  lastLoadFailed_ = true;
  return false;
}

bool SceneManager::loadScene(const std::string& name) { return request(name, !impl_->inFrame); }

bool SceneManager::request(const std::string& name, bool atOnce) {
  if (!canLoad(name)) return fail("SceneManager: no scene named '" + name + "' in the build list");
  SceneDocument doc = parseSceneFile(scenePath(name));
  if (!doc.ok()) {
    logSceneErrors(world_.log(), doc.errors);
    return fail("SceneManager: the scene '" + name + "' was not loaded");
  }
  if (atOnce && !impl_->activating) return activate(name, doc);
  // Checked now so that the caller hears of a broken file; built later (and
  // checked again then, against the world of that moment).
  SceneErrors errors = validateScene(doc, world_);
  if (!errors.empty()) {
    logSceneErrors(world_.log(), errors);
    return fail("SceneManager: the scene '" + name + "' was not loaded");
  }
  // The last request wins.
  impl_->deferred = true;
  impl_->deferredName = name;
  impl_->deferredDoc = std::move(doc);
  return true;
}

bool SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()))
    return fail("SceneManager: no scene at build index " + std::to_string(buildIndex));
  return loadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::loadSceneNow(const std::string& name) { return request(name, true); }

bool SceneManager::changePending() const { return impl_->deferred || !impl_->jobs.empty(); }

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
  auto load = std::make_shared<AsyncSceneLoad>();
  load->name_ = name;
  if (!canLoad(name)) {
    fail("SceneManager: no scene named '" + name + "' in the build list");
    // Done, so that nobody waits for it forever; failed says why.
    load->failed_ = true;
    load->done_ = true;
    return load;
  }
  auto job = std::make_unique<AsyncJob>();
  job->load = load;
  job->path = scenePath(name);
  job->startFrame = world_.clock().frameCount();
  AsyncJob* raw = job.get();
  raw->thread = std::thread([raw] {
    raw->stage = 0.1f;
    std::string text;
    if (!Resources::readFile(raw->path, text)) {
      raw->doc = parseSceneFile(raw->path);  // reports the unreadable file
    } else {
      raw->stage = 0.3f;
      raw->doc = parseSceneText(text, raw->path);
    }
    raw->stage = 0.9f;
    raw->parsed = true;
  });
  impl_->jobs.push_back(std::move(job));
  return load;
}

void SceneManager::waitForBackgroundWork() {
  for (auto& j : impl_->jobs)
    if (j->thread.joinable()) j->thread.join();
}

void SceneManager::endOfFrame() {
  if (reproducibleLoads_) waitForBackgroundWork();
  if (impl_->deferred) {
    impl_->deferred = false;
    SceneDocument doc = std::move(impl_->deferredDoc);
    activate(impl_->deferredName, doc);
  }
  // Jobs in start order; one activated job replaces the scene, so a later
  // one still loads after it.
  uint64_t frame = world_.clock().frameCount();
  for (size_t i = 0; i < impl_->jobs.size();) {
    AsyncJob& j = *impl_->jobs[i];
    AsyncSceneLoad& load = *j.load;
    load.progress_ = std::max(load.progress_, j.stage.load());
    // A background load never completes in the frame that started it.
    if (!j.parsed || frame == j.startFrame || !load.allowActivation) {
      ++i;
      continue;
    }
    if (j.thread.joinable()) j.thread.join();
    SceneDocument doc = std::move(j.doc);
    std::shared_ptr<AsyncSceneLoad> keep = j.load;
    impl_->jobs.erase(impl_->jobs.begin() + static_cast<long>(i));
    if (!doc.ok()) {
      logSceneErrors(world_.log(), doc.errors);
      fail("SceneManager: the scene '" + keep->name_ + "' was not loaded");
      keep->failed_ = true;
    } else if (!activate(keep->name_, doc)) {
      keep->failed_ = true;
    } else {
      keep->progress_ = 1.0f;
    }
    keep->done_ = true;
  }
}

bool SceneManager::activate(const std::string& name, const SceneDocument& doc) {
  Scene* previous = world_.activeScene();
  Scene& next = world_.createScene(name, scenePath(name), buildIndexOf(name).value_or(-1));
  world_.setActiveScene(&next);
  SceneBuildOptions options;
  options.bringToLife = false;
  SceneLoadResult r = buildScene(world_, doc, options);
  if (!r.ok) {
    logSceneErrors(world_.log(), r.errors);
    world_.setActiveScene(previous);
    world_.unloadScene(next);
    return fail("SceneManager: the scene '" + name + "' was not loaded");
  }
  // Every other scene goes; objects kept across loads belong to none.
  std::vector<Scene*> old;
  for (auto& s : world_.scenes())
    if (s.get() != &next) old.push_back(s.get());
  for (Scene* s : old) world_.unloadScene(*s);
  world_.setActiveScene(&next);
  SceneSettings::of(world_).replace(r.settings, name);
  std::vector<Handle<SceneObject>> roots(r.roots.begin(), r.roots.end());
  world_.log().infof("SceneManager: loaded the scene '{}'", name);
  lastLoadFailed_ = false;
  bool wasActivating = impl_->activating;
  impl_->activating = true;
  for (auto& h : roots)
    if (SceneObject* o = h.get()) world_.bringToLife(*o);
  impl_->activating = wasActivating;
  auto listeners = loadListeners_;
  for (auto& [id, listener] : listeners) listener(name);
  // A load asked for while waking up, outside a frame, follows at once.
  if (!impl_->activating && !impl_->inFrame && impl_->deferred) {
    impl_->deferred = false;
    SceneDocument next = std::move(impl_->deferredDoc);
    std::string nextName = impl_->deferredName;
    activate(nextName, next);
  }
  return true;
}

}  // namespace kelto
