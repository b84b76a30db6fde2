/*
 * Turns a Detour mesh into plain point lists for drawing. Each ground polygon gives its detail
 * triangles, and its sides are sorted into shared edges and outer boundary by their neighbour
 * entries. Paths become separate two-point segments.
 */
#include "engine/nav/nav_debug.h"

#include <DetourNavMesh.h>

namespace kelto {

namespace {
Vec3 at(const float* v) { return {v[0], v[1], v[2]}; }
}  // namespace

NavDebugGeometry navDebugGeometry(const dtNavMesh& mesh) {
  NavDebugGeometry g;
  for (int ti = 0; ti < mesh.getMaxTiles(); ++ti) {
    const dtMeshTile* tile = mesh.getTile(ti);
    // Tile slots not in use have no header.
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        for (int k = 0; k < 3; ++k) {
          // Detail indices count the polygon's own corners first, then its extra vertices: with 5
          // corners, index 6 is the extra vertex at vertBase + 1.
          const float* v = t[k] < poly.vertCount ? &tile->verts[poly.verts[t[k]] * 3]
                                                 : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
          g.triangles.push_back(at(v));
        }
      }
      for (int j = 0; j < poly.vertCount; ++j) {
        Vec3 a = at(&tile->verts[poly.verts[j] * 3]);
        Vec3 b = at(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]);
        // 0 means no neighbour, otherwise the neighbour's index plus one. If polygons 2 and 5
        // share a side, polygon 2 reads 6 and keeps it (5 > 2), while polygon 5 reads 3 and skips
        // it.
        const unsigned short nei = poly.neis[j];
        if (nei == 0) {
          g.boundaryEdges.insert(g.boundaryEdges.end(), {a, b});
        } else if ((nei & DT_EXT_LINK) || nei - 1 > i) {
          // Shared edges are listed by both polygons; keep one.
          g.edges.insert(g.edges.end(), {a, b});
        }
      }
    }
  }
  return g;
}

std::vector<Vec3> navPathSegments(const NavPath& path) {
  std::vector<Vec3> s;
  for (size_t i = 1; i < path.corners.size(); ++i) s.insert(s.end(), {path.corners[i - 1], path.corners[i]});
  return s;
}

}  // namespace kelto
