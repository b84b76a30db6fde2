#include "engine/nav/nav_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace kelto {

namespace {

// Keeps Recast's first error so a failed bake can say why.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
  }
};

struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// A grid larger than this would take gigabytes; the cell size is wrong for the level.
constexpr long long kMaxCells = 16LL * 1024 * 1024;

constexpr unsigned short kWalkFlag = 1;

NavBuildResult fail(BuildContext& ctx, const char* what) {
  NavBuildResult r;
  r.error = what;
  if (!ctx.firstError.empty()) r.error += ": " + ctx.firstError;
  return r;
}

}  // namespace

NavBuildResult buildNavMeshData(const NavBakeInput& in) {
  BuildContext ctx;
  const NavSettings& s = in.settings;
  if (std::string p = s.problem(); !p.empty()) return {NavMeshData(), 0, "bad settings: " + p};
  if (in.empty()) return {NavMeshData(), 0, "no geometry"};
  for (float f : in.vertices)
    if (!std::isfinite(f)) return {NavMeshData(), 0, "geometry has a vertex that is not a finite number"};

  const int nv = static_cast<int>(in.vertexCount());
  float bmin[3], bmax[3];
  rcCalcBounds(in.vertices.data(), nv, bmin, bmax);
  // Recast rounds every surface up to the next cell boundary, and a floor at a
  // whole number of cells sits right on one, where float noise decides. Start
  // the grid half a cell off the boundaries instead: every such surface lands
  // half a cell high, exactly, and the finished mesh is moved down by that half.
  const float ch = s.cellHeight;
  bmin[1] = (std::floor(bmin[1] / ch) - 1) * ch - 0.5f * ch;
  // A flat level still needs room above the floor for the agent.
  bmax[1] = std::max(bmax[1], bmin[1] + s.agentHeight);
  int w = 0, h = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &w, &h);
  if (static_cast<long long>(w) * h > kMaxCells || w <= 0 || h <= 0)
    return {NavMeshData(), 0, "the level is too large for the cell size"};

  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  const int walkableClimb = static_cast<int>(std::floor(s.maxClimb / ch));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));

  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, w, h, bmin, bmax, s.cellSize, ch))
    return fail(ctx, "out of memory for the heightfield");

  // Walkable geometry first, so that the low-obstacle filter (which lets agents
  // step onto curbs and stairs) runs before obstacles exist and can never turn
  // an obstacle into floor.
  std::vector<int> walkTris, blockTris;
  for (size_t t = 0; t < in.triangleCount(); ++t) {
    auto& dst = in.obstacle[t] ? blockTris : walkTris;
    dst.insert(dst.end(), {in.triangles[t * 3], in.triangles[t * 3 + 1], in.triangles[t * 3 + 2]});
  }
  const int nWalk = static_cast<int>(walkTris.size() / 3);
  const int nBlock = static_cast<int>(blockTris.size() / 3);
  std::vector<unsigned char> areas(static_cast<size_t>(std::max(nWalk, nBlock)), RC_NULL_AREA);
  if (nWalk > 0) {
    rcMarkWalkableTriangles(&ctx, s.maxSlope, in.vertices.data(), nv, walkTris.data(), nWalk, areas.data());
    if (!rcRasterizeTriangles(&ctx, in.vertices.data(), nv, walkTris.data(), areas.data(), nWalk, *solid,
                              walkableClimb))
      return fail(ctx, "rasterising the walkable geometry failed");
  }
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  if (nBlock > 0) {
    std::fill(areas.begin(), areas.end(), RC_NULL_AREA);
    // A merge threshold of 0: an obstacle span only takes a floor's walkable
    // mark when both tops are at exactly the same height.
    if (!rcRasterizeTriangles(&ctx, in.vertices.data(), nv, blockTris.data(), areas.data(), nBlock, *solid, 0))
      return fail(ctx, "rasterising the obstacles failed");
  }
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf))
    return fail(ctx, "building the compact heightfield failed");
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) return fail(ctx, "eroding by the agent radius failed");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail(ctx, "building the distance field failed");
  const int minRegion = static_cast<int>(s.regionMinSize * s.regionMinSize);
  const int mergeRegion = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  if (!rcBuildRegions(&ctx, *chf, 0, minRegion, mergeRegion)) return fail(ctx, "building regions failed");

  std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, s.edgeMaxError, static_cast<int>(s.edgeMaxLength / s.cellSize), *cset))
    return fail(ctx, "building contours failed");
  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh))
    return fail(ctx, "building polygons failed");
  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  const float sampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, sampleDist, ch * s.detailSampleMaxError, *dmesh))
    return fail(ctx, "building the detail surface failed");

  if (pmesh->npolys == 0) return {NavMeshData(), 0, "no walkable area"};
  // Down by the half cell of the grid's offset; the detail surface by one cell
  // more, which Recast adds on top of the voxel tops. Points on the mesh then
  // sit on the level's floor and agree with the polygon corners.
  const float drop = 0.5f * ch;
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= ch + drop;
  if (pmesh->nverts >= 0xffff) return {NavMeshData(), 0, "too many vertices for one tile; raise the cell size"};
  // One area for all ground; every polygon walkable, so "all areas" is one filter.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->areas[i] = 0;
    pmesh->flags[i] = kWalkFlag;
  }

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.bmin[1] -= drop;  // polygon corners are stored as cells above bmin
  params.bmax[1] -= drop;
  params.cs = s.cellSize;
  params.ch = s.cellHeight;
  params.buildBvTree = true;

  unsigned char* bytes = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &bytes, &size) || !bytes)
    return {NavMeshData(), 0, "packing the navigation mesh failed"};
  NavBuildResult r;
  r.data = NavMeshData(bytes, static_cast<size_t>(size));
  r.polygons = pmesh->npolys;
  return r;
}

}  // namespace kelto
