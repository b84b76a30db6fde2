// Scenes by name from the build list: loading at once or in the background,
// the active scene's name, objects kept across loads. Scene changes happen at
// the end of the frame in which they are requested.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace kelto {

struct SceneDocument;

// A background load: progress rises to 0.9 while loading and holds there while
// activation is not allowed; done once the new scene is in.
class AsyncSceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // Done without a new scene: the name was unknown or the file broken (logged).
  bool failed() const { return failed_; }
  bool allowActivation = true;
  const std::string& sceneName() const { return name_; }

  // Internal, for SceneManager.
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager : public Service {
 public:
  SceneManager(World& world, std::string assetsDir);
  ~SceneManager() override;

  // The build list: assets/build_list.yaml, scene names in order.
  const std::vector<std::string>& buildList() const { return buildList_; }
  // Whether a scene of this name is in the build list.
  bool canLoad(const std::string& name) const;
  // Adds a scene to the end of this run's build list (tests play the level
  // template this way; the shipped list leaves it out). Its file must exist
  // as for any listed scene.
  void addToBuildList(const std::string& name) {
    if (!canLoad(name)) buildList_.push_back(name);
  }
  std::optional<int> buildIndexOf(const std::string& name) const;
  // The scene file of a build-list name.
  std::string scenePath(const std::string& name) const;

  // Replaces the current scene at the end of this frame (at once when called
  // outside a frame). Returns false, with an error in the log, for unknown names
  // or broken files.
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  // Loads immediately, whatever the frame; used at start-up and by tests.
  // (Asked for by a script of a scene that is just coming to life, either
  // load waits until that scene is in.)
  bool loadSceneNow(const std::string& name);
  // Starts a background load that replaces the current scene when done.
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);

  // A change of scene is asked for and not yet in: one due at the end of this
  // frame, or a background load that has not finished.
  bool changePending() const;

  std::string activeSceneName() const;
  // Called after each scene has come in (built and brought to life), with its
  // name; returns an id for removeLoadListener.
  int addLoadListener(std::function<void(const std::string& name)> listener);
  void removeLoadListener(int id);
  bool lastLoadFailed() const { return lastLoadFailed_; }
  const std::string& assetsDir() const { return assetsDir_; }
  // Blocks until every background parse has finished (tests and tools; the
  // game never waits).
  void waitForBackgroundWork();
  // Headless runs step frames far faster than a parse takes, so a background
  // load would end after a different number of frames each run. With this on,
  // each frame's end waits for the parses under way: a run with a fixed delta
  // and an input script then replays frame for frame.
  void setReproducibleLoads(bool on) { reproducibleLoads_ = on; }

 private:
  void endOfFrame();
  bool request(const std::string& name, bool atOnce);
  bool activate(const std::string& name, const SceneDocument& doc);
  bool fail(const std::string& message);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  World& world_;
  std::string assetsDir_;
  std::vector<std::string> buildList_;
  bool lastLoadFailed_ = false;
  bool reproducibleLoads_ = false;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> loadListeners_;
  int nextListener_ = 1;
};

}  // namespace kelto
