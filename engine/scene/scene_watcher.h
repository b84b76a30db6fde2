// Hot reload (`kelto --watch`): watches the active scene's file and the files
// scenes draw on (prefabs, text banks and sheets, clips, settings). When one is
// saved, the active scene is checked as `kelto check` would; a scene that
// passes is reloaded in place at the end of the frame, with the objects the
// game asks to keep (the camera, the player) left where they were. One that
// does not pass keeps running, and the check's lines go to the log.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace kelto {

class SceneManager;
class TypeInfo;

// Components whose objects stay where they are when the scene reloads (the
// player, so the designer keeps looking at what they edit). Registered next
// to the class; returns true to initialise a static.
bool keepPlacementOnReload(const TypeInfo& type);

class SceneWatcher : public Service {
 public:
  // Checks one scene file, printing its problems; returns 0 when it passes.
  using Check = std::function<int(const std::string& sceneFile, std::ostream& out)>;
  // Whether an object keeps its placement across a reload.
  using Keep = std::function<bool(const SceneObject&)>;

  // Installs the watcher on the world (it needs the world's SceneManager).
  static SceneWatcher& install(World& world, Check check = {});
  SceneWatcher(World& world, SceneManager& scenes, Check check);
  ~SceneWatcher() override;

  // Objects for which `keep` holds, and their parents, keep their placement
  // when the scene reloads (matched by path).
  void keepPlacementOf(Keep keep) { keeps_.push_back(std::move(keep)); }
  // How often the files are looked at (wall-clock time).
  void setInterval(std::chrono::milliseconds interval) { interval_ = interval; }

  // Looks at the files now; returns whether a reload was asked for. The frame
  // hook calls it at each interval; tests call it directly.
  bool pollNow();
  // The files being watched, for messages and tests.
  std::vector<std::string> watchedFiles() const;

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> scan() const;
  void remember(const std::string& scene);
  void restorePlacements();

  World& world_;
  SceneManager& scenes_;
  Check check_;
  std::vector<Keep> keeps_;
  std::chrono::milliseconds interval_{250};
  std::chrono::steady_clock::time_point lastPoll_{};
  std::string scene_;                   // the active scene the stamps belong to
  std::map<std::string, Stamp> stamps_;  // file -> when it last changed
  // Placements to put back once the reloaded scene is in, by object path.
  struct Placement {
    Vec3 position;
    Quat rotation;
  };
  std::map<std::string, Placement> kept_;
  int hookId_ = 0;
  int loadListener_ = 0;
};

}  // namespace kelto
