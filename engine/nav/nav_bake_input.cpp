/*
 * Collects boxes and OBJ meshes as one world-space triangle soup and hashes it, together with the
 * bake settings, into a key. Each source places its points, corrects the winding for mirrored
 * placements, then passes a local vertex and index list to addTriangles, which appends them to the
 * shared arrays. Since the key covers those arrays in order, it should be taken after the last
 * addition, and adding the same shapes in another order changes it.
 */
#include "engine/nav/nav_bake_input.h"

#include <tiny_obj_loader.h>

#include "engine/core/node.h"
#include "engine/nav/nav_hash.h"

namespace kelto {

namespace {

// Bumped whenever the bake pipeline changes, so old cache files stop matching.
constexpr uint64_t kBakeFormat = 2;

// Corners run around the face's edge, so corners 0 and 2 are diagonal: their average is the face's
// middle, and the quad splits along that line.
struct BoxFace {
  int corners[4];
  Vec3 outward;
};

// Corner i has x from bit 0, y from bit 1, z from bit 2 (0 = minus, 1 = plus).
constexpr BoxFace kFaces[6] = {
    {{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 5, 7, 3}, {1, 0, 0}},  {{0, 4, 5, 1}, {0, -1, 0}},
    {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 6, 7, 5}, {0, 0, 1}},
};

template <class ToWorld>
void appendBox(NavBakeInput& in, Vec3 center, Vec3 size, bool isObstacle, ToWorld toWorld) {
  std::vector<Vec3> verts(8);
  for (int i = 0; i < 8; ++i) {
    // Corner 5 (binary 101) of a box of size 2 at the origin is (1, -1, 1).
    Vec3 local{center.x + size.x * ((i & 1) ? 0.5f : -0.5f), center.y + size.y * ((i & 2) ? 0.5f : -0.5f),
               center.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
    verts[static_cast<size_t>(i)] = toWorld(local);
  }
  Vec3 worldCenter = toWorld(center);
  std::vector<int32_t> idx;
  for (const BoxFace& f : kFaces) {
    const int* c = f.corners;
    // Recast reads a triangle's up side from its winding; check it against the
    // face's outward direction after placement, which a mirroring scale flips.
    Vec3 faceMid = (verts[c[0]] + verts[c[2]]) * 0.5f;
    Vec3 n = cross(verts[c[1]] - verts[c[0]], verts[c[2]] - verts[c[0]]);
    // For that box the first face (corners 0, 2, 6) gives n = (4, 0, 0) and a middle at (-1, 0,
    // 0): the dot is -4, so its triangles are flipped to face outward. Mirrored in x, the middle
    // is at (1, 0, 0), the dot is 4 and the order stays.
    bool flip = dot(n, faceMid - worldCenter) < 0;
    int tris[2][3] = {{c[0], c[1], c[2]}, {c[0], c[2], c[3]}};
    for (auto& t : tris) {
      if (flip) std::swap(t[1], t[2]);
      idx.insert(idx.end(), {t[0], t[1], t[2]});
    }
  }
  in.addTriangles(verts, idx, isObstacle);
}

}  // namespace

void NavBakeInput::addTriangles(const std::vector<Vec3>& verts, const std::vector<int32_t>& indices, bool isObstacle) {
  // Must be read before the vertices are appended: indices count from the start of this batch, so
  // with 8 vertices present, index 3 is stored as 11.
  const auto base = static_cast<int32_t>(vertexCount());
  for (Vec3 v : verts) vertices.insert(vertices.end(), {v.x, v.y, v.z});
  const auto n = static_cast<int32_t>(verts.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    int32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with a bad index is dropped whole, before either array grows, which keeps one
    // obstacle entry per stored triangle. Its vertices stay.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    triangles.insert(triangles.end(), {base + a, base + b, base + c});
    obstacle.push_back(isObstacle ? 1 : 0);
  }
}

void NavBakeInput::addBox(const Node& node, Vec3 center, Vec3 size, bool isObstacle) {
  appendBox(*this, center, size, isObstacle, [&node](Vec3 p) { return node.transformPoint(p); });
}

void NavBakeInput::addBox(Vec3 center, Vec3 size, bool isObstacle) {
  appendBox(*this, center, size, isObstacle, [](Vec3 p) { return p; });
}

// Without a node the file's coordinates are taken as world space. A failed parse adds nothing; a
// mesh without faces still returns true.
bool NavBakeInput::addObj(const std::string& file, const Node* node, bool isObstacle, Log& log) {
  tinyobj::ObjReaderConfig config;
  // The index loop below steps by three and relies on every face being a triangle.
  config.triangulate = true;
  config.vertex_color = false;
  config.mtl_search_path = "";
  tinyobj::ObjReader reader;
  if (!reader.ParseFromFile(file, config)) {
    std::string why = reader.Error();
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    log.warningf("Navigation: cannot read mesh {}: {}", file, why.empty() ? "unreadable file" : why);
    return false;
  }
  const auto& attrib = reader.GetAttrib();
  std::vector<Vec3> verts;
  verts.reserve(attrib.vertices.size() / 3);
  for (size_t i = 0; i + 2 < attrib.vertices.size(); i += 3) {
    Vec3 p{static_cast<float>(attrib.vertices[i]), static_cast<float>(attrib.vertices[i + 1]),
           static_cast<float>(attrib.vertices[i + 2])};
    verts.push_back(node ? node->transformPoint(p) : p);
  }
  // A mirroring placement turns every triangle over; turn them back.
  bool flip = false;
  if (node) {
    Vec3 s = node->lossyScale();
    // One negative axis mirrors, two amount to a rotation: (-1, 1, 1) gives -1 and flips, (-1, -1,
    // 1) gives 1 and does not.
    flip = (s.x * s.y * s.z) < 0;
  }
  std::vector<int32_t> idx;
  for (const auto& shape : reader.GetShapes()) {
    const auto& ids = shape.mesh.indices;
    for (size_t i = 0; i + 2 < ids.size(); i += 3) {
      // Shapes in an OBJ file index one common vertex list, so their triangles can be merged
      // without an offset per shape.
      int32_t a = ids[i].vertex_index, b = ids[i + 1].vertex_index, c = ids[i + 2].vertex_index;
      if (flip) std::swap(b, c);
      idx.insert(idx.end(), {a, b, c});
    }
  }
  addTriangles(verts, idx, isObstacle);
  return true;
}

uint64_t NavBakeInput::key() const {
  Fnv1a64 h;
  h.addU64(kBakeFormat);
  const NavSettings& s = settings;
  // A setting left out of this list could change without changing the key.
  for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight, s.regionMinSize,
                  s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
    h.addFloat(f);
  // Hashing each count before its data keeps the boundary between vertices and triangles part of
  // the key.
  h.addU64(vertices.size());
  for (float f : vertices) h.addFloat(f);
  h.addU64(triangles.size());
  for (int32_t i : triangles) h.addU64(static_cast<uint32_t>(i));
  h.add(obstacle.data(), obstacle.size());
  return h.value();
}

}  // namespace kelto
