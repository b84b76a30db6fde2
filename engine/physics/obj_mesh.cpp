/*
 * Turns Wavefront OBJ data into a plain list of positions and triangle indices. File and in-memory
 * text are both parsed by tinyobj and then pass through one conversion, which checks the data
 * before a mesh is handed out. A registered loader connects the file path to the resource system
 * and logs failures.
 */
#include "engine/physics/obj_mesh.h"

#include <cmath>
#include <filesystem>

#include <tiny_obj_loader.h>

#include "engine/store/resources.h"

namespace kelto {
namespace {

// Reports failure as null plus a reason in `error`, when given; on success `error` is left
// untouched. One non-finite position rejects the whole mesh, whereas a bad face is merely skipped.
std::shared_ptr<TriangleMesh> fromReader(const tinyobj::ObjReader& reader, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<TriangleMesh> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!reader.Valid()) {
    // Trailing line breaks are trimmed so the reason fits into a single log line.
    std::string why = reader.Error();
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    return fail(why.empty() ? "not a readable OBJ file" : why);
  }
  // tinyobj stores positions as one flat x, y, z array, so nine floats make three vertices.
  const auto& v = reader.GetAttrib().vertices;
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices.reserve(v.size() / 3);
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    if (!std::isfinite(v[i]) || !std::isfinite(v[i + 1]) || !std::isfinite(v[i + 2]))
      return fail("a vertex position is not a finite number");
    mesh->vertices.push_back({v[i], v[i + 1], v[i + 2]});
  }
  const auto count = static_cast<int>(mesh->vertices.size());
  for (const auto& shape : reader.GetShapes()) {
    const auto& idx = shape.mesh.indices;
    size_t at = 0;
    for (unsigned char n : shape.mesh.num_face_vertices) {
      // Triangulation is on, so every face has three corners; anything else
      // (a line or point element) is not collision geometry.
      if (n == 3 && at + 3 <= idx.size()) {
        int a = idx[at].vertex_index, b = idx[at + 1].vertex_index, c = idx[at + 2].vertex_index;
        // This check is what keeps the indices in range for code that later reads the vertices
        // through them.
        if (a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count) {
          mesh->indices.push_back(static_cast<uint32_t>(a));
          mesh->indices.push_back(static_cast<uint32_t>(b));
          mesh->indices.push_back(static_cast<uint32_t>(c));
        }
      }
      // Advances past skipped faces too, or later ones would read the wrong corners: faces of 3, 2
      // and 3 corners start at 0, 3 and 5.
      at += n;
    }
  }
  if (mesh->indices.empty()) return fail("the file holds no triangle");
  return mesh;
}

tinyobj::ObjReaderConfig readerConfig() {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  return config;
}

std::shared_ptr<Resource> loadMeshResource(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".obj", ""});
  // An unresolved path returns null without logging here; only a file that was found but failed to
  // load is logged.
  if (file.empty()) return nullptr;
  std::string why;
  auto mesh = loadObjTriangles(file, &why);
  if (!mesh) self.log().errorf("TriangleMesh: cannot load {}: {}", file, why);
  return mesh;
}

// Constructed during static initialisation, which registers the loader under the mesh kind without
// an explicit call.
const ResourceLoaderRegistrar meshRegistrar{TriangleMesh::kKind, loadMeshResource};

}  // namespace

std::shared_ptr<TriangleMesh> loadObjTriangles(const std::string& file, std::string* error) {
  std::error_code ec;
  // The error_code overload reports filesystem trouble as false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = "no such file";
    return nullptr;
  }
  tinyobj::ObjReaderConfig config = readerConfig();
  // Materials are looked up beside the mesh; a missing one only costs a warning.
  config.mtl_search_path = std::filesystem::path(file).parent_path().string();
  tinyobj::ObjReader reader;
  // The return value can be ignored because fromReader asks the reader whether parsing succeeded.
  reader.ParseFromFile(file, config);
  return fromReader(reader, error);
}

std::shared_ptr<TriangleMesh> parseObjTriangles(const std::string& text, std::string* error) {
  tinyobj::ObjReader reader;
  reader.ParseFromString(text, "", readerConfig());
  return fromReader(reader, error);
}

}  // namespace kelto
