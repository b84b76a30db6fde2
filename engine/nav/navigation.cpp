/*
 * Holds one Detour mesh with a query object over it and answers path and nearest-point questions
 * from the pair. A bake drops the old mesh, tries the disk cache under the input's key and builds
 * anew only when that yields nothing usable; both routes end in install, which puts mesh and query
 * in place together. followScenes hooks this to the start of a frame, where a change of active
 * scene brings in that scene's settings and bakes. Paths search with the settings the mesh was
 * made from, not with ones set since.
 */
#include "engine/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/nav/nav_builder.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_scene_settings.h"

namespace kelto {

namespace {

constexpr int kMaxSearchNodes = 4096;
// A route through more polygons than this is cut short; its last polygon is then not the target's,
// which calculatePath reports as Partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 512;

// Finds the polygon point nearest to a centre by true distance, over every
// polygon the search box touches (Detour's own nearest-polygon search favours
// polygons under the point, which is not the nearest point in space).
class NearestPointQuery : public dtPolyQuery {
 public:
  NearestPointQuery(const dtNavMeshQuery& q, const float* center) : q_(q), center_(center) {}
  // Detour may hand over the polygons in several batches, so the best point so far lives in
  // members between calls.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float pt[3];
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], center_, pt, nullptr))) continue;
      float d = dtVdistSqr(center_, pt);
      // `found` lets the first point in: bestSq starts at 0, and no squared distance is below
      // that.
      if (!found || d < bestSq) {
        found = true;
        bestSq = d;
        dtVcopy(best, pt);
      }
    }
  }
  bool found = false;
  float bestSq = 0;
  float best[3] = {0, 0, 0};

 private:
  // Both are borrowed: the query and the centre's three floats must outlive this object, as they
  // do in samplePosition.
  const dtNavMeshQuery& q_;
  const float* center_;
};

const dtQueryFilter& allAreas() {
  // Every polygon flag included, every area at cost 1.
  static const dtQueryFilter filter;
  return filter;
}

// Whether the counts in a tile header describe exactly `size` bytes, laid out
// as Detour lays them out. Detour trusts these counts when it adds a tile, so
// a file that passed its checksum but was written by another build (or made by
// hand) must not reach it with counts that point past the end.
bool tileSizeMatches(const unsigned char* data, size_t size) {
  if (size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  // Copied out instead of cast, since a plain byte buffer need not be aligned for the header.
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // Checked before the counts become size_t: a negative one would turn into a huge value, and the
  // sizes summed below could wrap round to a false match.
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return false;
  // Rounds up to a multiple of 4, as Detour does for each section: 5 becomes 8, and 8 stays 8.
  auto a4 = [](size_t n) { return (n + 3) & ~size_t(3); };
  auto u = [](int v) { return static_cast<size_t>(v); };
  const size_t expected =
      a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * u(h.vertCount)) + a4(sizeof(dtPoly) * u(h.polyCount)) +
      a4(sizeof(dtLink) * u(h.maxLinkCount)) + a4(sizeof(dtPolyDetail) * u(h.detailMeshCount)) +
      a4(sizeof(float) * 3 * u(h.detailVertCount)) + a4(4 * u(h.detailTriCount)) +
      a4(sizeof(dtBVNode) * u(h.bvNodeCount)) + a4(sizeof(dtOffMeshConnection) * u(h.offMeshConCount));
  return expected == size;
}

Vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Navigation::MeshFree::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void Navigation::QueryFree::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

Navigation::Navigation(Log& log, std::string cacheFolder) : log_(log), cache_(std::move(cacheFolder)) {}

Navigation::~Navigation() {
  // The hook's callback holds `this`, so it has to go before the object does.
  if (followed_) followed_->removePhaseHook(hookId_);
}

void Navigation::followScenes(World& world) {
  // The first world stays the followed one; a later call does nothing, even with another world.
  if (followed_) return;
  followed_ = &world;
  hookId_ = world.addPhaseHook(FramePhase::BeforeStart, [this, &world] { onFrameStart(world); });
}

void Navigation::onFrameStart(World& world) {
  Scene* scene = world.activeScene();
  if (!scene) return;
  // A scene's token dies with it, so a reload of the same scene bakes again.
  if (auto seen = sceneSeen_.lock(); seen && seen == scene->life) return;
  // Noted before the bake, so a scene whose bake fails or that has no geometry is not tried again
  // every frame.
  sceneSeen_ = scene->life;
  // Must come before bakeFromWorld, which gathers its input with settings_.
  setSettings(navSettingsOfScene(world));
  bakeFromWorld(world);
}

void Navigation::clear() {
  // Clearing when there is no mesh leaves the revision alone, so nobody rebuilds debug geometry
  // for nothing.
  if (mesh_) ++revision_;
  // The query keeps a plain pointer to the mesh, so it goes first.
  query_.reset();
  mesh_.reset();
  polygons_ = 0;
  key_ = 0;
}

// Works on local objects and touches the members only once nothing can fail any more, so a refusal
// leaves the service as it was. On success `data` is empty, its bytes now owned by the mesh.
bool Navigation::install(NavMeshData& data, std::string& error) {
  std::unique_ptr<dtNavMesh, MeshFree> mesh(dtAllocNavMesh());
  if (!mesh) {
    error = "out of memory";
    return false;
  }
  if (!tileSizeMatches(data.bytes(), data.size())) {
    error = "the mesh data does not add up";
    return false;
  }
  // The flag makes the mesh free the bytes, but only once init has accepted them; until then
  // `data` still owns them.
  dtStatus st = mesh->init(data.bytes(), static_cast<int>(data.size()), DT_TILE_FREE_DATA);
  if (dtStatusFailed(st)) {
    error = "Detour refused the mesh data";
    return false;
  }
  data.release();  // the mesh frees it now
  std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) {
    error = "cannot set up path queries";
    return false;
  }
  int polys = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    // The cast picks the const getTile, since Detour keeps the other overload private. Slots
    // without a tile have no header and are skipped.
    const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh.get())->getTile(i);
    if (t && t->header) polys += t->header->polyCount;
  }
  // Any old query goes before the mesh it points to is replaced.
  query_.reset();
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  polygons_ = polys;
  ++revision_;
  return true;
}

NavBakeResult Navigation::bake(const NavBakeInput& input) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto elapsedMs = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  NavBakeResult r;
  // Done up front, so each failing return below leaves no mesh. Replacing a mesh therefore raises
  // revision_ twice, here and in install.
  clear();
  const uint64_t key = input.key();

  NavCache::Entry cached = cache_.load(key);
  if (cached.status == NavCache::Status::Loaded) {
    std::string why;
    if (install(cached.data, why)) {
      key_ = key;
      meshSettings_ = input.settings;
      r.ok = true;
      r.fromCache = true;
      r.polygons = polygons_;
      r.milliseconds = elapsedMs();
      log_.infof("Navigation mesh loaded from cache in {:.1f} ms ({} polygons)", r.milliseconds, r.polygons);
      return r;
    }
    // A file that loaded but was refused by install is treated like a damaged one: one warning,
    // then a fresh build.
    cached.status = NavCache::Status::Damaged;
    cached.problem = why;
  }
  if (cached.status == NavCache::Status::Damaged)
    log_.warningf("Navigation cache file {} is damaged ({}); baking again", cache_.fileFor(key), cached.problem);

  NavBuildResult built = buildNavMeshData(input);
  // Empty data is how the builder signals failure; its reason goes into the result.
  if (built.data.empty()) {
    r.error = built.error;
    log_.warningf("Navigation mesh not baked: {}", r.error);
    return r;
  }
  // The cache gets its own copy: once installed, the bytes belong to Detour.
  NavMeshData copy = cache_.enabled() ? NavMeshData::allocate(built.data.size()) : NavMeshData();
  if (!copy.empty()) std::copy(built.data.bytes(), built.data.bytes() + built.data.size(), copy.bytes());
  if (!install(built.data, r.error)) {
    log_.errorf("Navigation mesh not baked: {}", r.error);
    return r;
  }
  key_ = key;
  meshSettings_ = input.settings;
  r.ok = true;
  r.polygons = polygons_;
  // Measured before the cache is written, so the time covers the cache lookup and the build but
  // not the write.
  r.milliseconds = elapsedMs();
  log_.infof("Navigation mesh baked in {:.1f} ms ({} polygons)", r.milliseconds, r.polygons);
  // A failed write is only a warning: the mesh is in place and the result stays ok.
  if (!copy.empty())
    if (std::string err = cache_.store(key, copy); !err.empty()) log_.warningf("Navigation cache not written: {}", err);
  return r;
}

// An empty scene still gives a result that is not ok, with a reason, but unlike a failed bake it
// logs nothing.
NavBakeResult Navigation::bakeFromWorld(World& world) {
  NavBakeInput input = gatherNavBakeInput(world, settings_);
  if (input.empty()) {
    // Menus and other scenes without navigation: nothing to say.
    clear();
    NavBakeResult r;
    r.error = "no navigation geometry in the scene";
    return r;
  }
  return bake(input);
}

// Snaps both ends to their nearest polygons, finds the chain of polygons between them and pulls a
// line tight through it to get the corners. Each early return gives the NavPath as constructed,
// without corners.
NavPath Navigation::calculatePath(Vec3 from, Vec3 to) const {
  NavPath path;
  if (!query_ || !finite(from) || !finite(to)) return path;
  const dtQueryFilter& filter = allAreas();
  // Half-extents, so with the default (1, 2, 1) a start 1.5 above the floor still finds it, while
  // one 1.5 to the side of the mesh does not.
  const Vec3 e = meshSettings_.pathSearchExtents;
  const float ext[3] = {e.x, e.y, e.z};
  const float a[3] = {from.x, from.y, from.z};
  const float b[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, endRef = 0;
  float startPt[3], endPt[3];
  // Detour reports success with a zero reference when the box holds no polygon, so both have to be
  // checked.
  if (dtStatusFailed(query_->findNearestPoly(a, ext, &filter, &startRef, startPt)) || !startRef) return path;
  if (dtStatusFailed(query_->findNearestPoly(b, ext, &filter, &endRef, endPt)) || !endRef) return path;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int n = 0;
  dtStatus st = query_->findPath(startRef, endRef, startPt, endPt, &filter, polys.data(), &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return path;
  bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[static_cast<size_t>(n - 1)] != endRef;
  float goal[3];
  dtVcopy(goal, endPt);
  // A partial path ends on its last polygon, at the point closest to the target.
  if (partial && dtStatusFailed(query_->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], endPt, goal, nullptr)))
    return path;

  std::vector<float> corners(kMaxCorners * 3);
  int count = 0;
  st = query_->findStraightPath(startPt, goal, polys.data(), n, corners.data(), nullptr, nullptr, &count, kMaxCorners);
  if (dtStatusFailed(st) || count == 0) return path;
  // The corner list is full before the goal is reached, so the path stops short and cannot count
  // as complete.
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) partial = true;
  path.corners.reserve(static_cast<size_t>(count));
  // Corners lie as three floats in a row: corner 2 starts at index 6.
  for (int i = 0; i < count; ++i) path.corners.push_back(toVec(&corners[static_cast<size_t>(i) * 3]));
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path;
}

std::optional<Vec3> Navigation::samplePosition(Vec3 point, float maxDistance) const {
  // The negated comparison also refuses a NaN distance.
  if (!query_ || !finite(point) || !(maxDistance >= 0) || !std::isfinite(maxDistance)) return std::nullopt;
  const float c[3] = {point.x, point.y, point.z};
  // A cube around the search sphere: for a distance of 1 its corners lie about 1.73 away, so a hit
  // still has to pass the radius check below.
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  NearestPointQuery q(*query_, c);
  if (dtStatusFailed(query_->queryPolygons(c, ext, &allAreas(), &q)) || !q.found) return std::nullopt;
  // The box reaches farther along its diagonals than the radius does.
  if (q.bestSq > maxDistance * maxDistance) return std::nullopt;
  return toVec(q.best);
}

NavDebugGeometry Navigation::debugGeometry() const {
  if (!mesh_) return {};
  return navDebugGeometry(*mesh_);
}

// A service added here stays in the world and is reused by later calls. The bake uses that
// service's current settings; the scene's own are not read on this route.
NavBakeResult bakeFromWorld(World& world) {
  Navigation* nav = world.service<Navigation>();
  if (!nav) nav = &world.setService(std::make_unique<Navigation>(world.log()));
  return nav->bakeFromWorld(world);
}

}  // namespace kelto
