// The world's navigation service: a Detour navigation mesh baked from the
// level's geometry (or loaded from the disk cache), with paths, straight-path
// corners and the nearest mesh point.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_bake_input.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_debug.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_settings.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace kelto {

struct NavBakeResult {
  bool ok = false;         // a mesh is in place
  bool fromCache = false;  // it was loaded, not baked
  int polygons = 0;
  double milliseconds = 0;
  std::string error;  // why there is no mesh
};

class Navigation : public Service {
 public:
  // `cacheFolder` holds baked meshes between runs (the game passes
  // "<prefs-dir>/navcache"); empty bakes every time.
  explicit Navigation(Log& log, std::string cacheFolder = {});
  ~Navigation() override;

  void setCacheFolder(std::string folder) { cache_ = NavCache(std::move(folder)); }
  const std::string& cacheFolder() const { return cache_.folder(); }
  // The settings bakeFromWorld uses (a scene's settings map sets them).
  void setSettings(const NavSettings& s) { settings_ = s; }
  const NavSettings& settings() const { return settings_; }

  // Replaces the mesh by one for `input`, from the cache when an identical
  // input was baked before. On failure the old mesh is dropped, so queries
  // never answer for a level that is gone.
  NavBakeResult bake(const NavBakeInput& input);
  // Bakes from every active NavMeshSource in the world, with settings().
  NavBakeResult bakeFromWorld(World& world);
  void clear();

  // From now on, bakes whenever a new scene has become the active one: at the
  // start of the next frame, before any script's first frame step, with the
  // scene's "navigation." settings. Call once, on the world that owns this.
  void followScenes(World& world);

  bool hasMesh() const { return query_ != nullptr; }
  int polygonCount() const { return polygons_; }
  // The key of the current mesh's inputs (0 without a mesh).
  uint64_t inputKey() const { return key_; }
  // Changes whenever the mesh is replaced or dropped, so the overlay can keep
  // its debugGeometry() until then.
  uint64_t revision() const { return revision_; }

  // A path over all areas. See NavPath for what the status means.
  NavPath calculatePath(Vec3 from, Vec3 to) const;
  // The mesh point nearest to `point` within `maxDistance`, measured as a true
  // 3D distance (not per axis), or nothing.
  std::optional<Vec3> samplePosition(Vec3 point, float maxDistance) const;

  NavDebugGeometry debugGeometry() const;
  const dtNavMesh* detourMesh() const { return mesh_.get(); }

 private:
  struct MeshFree {
    void operator()(dtNavMesh* m) const;
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* q) const;
  };
  // Takes over `data`; false when Detour refuses it.
  bool install(NavMeshData& data, std::string& error);

  void onFrameStart(World& world);

  Log& log_;
  World* followed_ = nullptr;
  int hookId_ = 0;
  std::weak_ptr<int> sceneSeen_;  // the life token of the scene last baked for
  NavCache cache_;
  NavSettings settings_;
  // What the current mesh was made with: paths search with these extents.
  NavSettings meshSettings_;
  std::unique_ptr<dtNavMesh, MeshFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  int polygons_ = 0;
  uint64_t key_ = 0;
  uint64_t revision_ = 0;
};

// Bakes the world's Navigation service (adding one without a disk cache when
// the world has none) from the active NavMeshSources.
NavBakeResult bakeFromWorld(World& world);

}  // namespace kelto
