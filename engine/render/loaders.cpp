/*
 * Turns image bytes and OBJ text into Sprite and Mesh resources. The two loaders at the end find
 * and read a file, then pass its contents to the decoders, which need only the contents, a name
 * for log messages and a Log. A failed decode logs an error and yields null, while bad sprite
 * settings only log a warning and the sprite is still returned.
 */
#include "engine/render/loaders.h"

#include <stb_image.h>
#include <tiny_obj_loader.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/store/resources.h"

namespace kelto {

std::shared_ptr<Sprite> decodeSprite(const std::string& bytes, const std::string& what, Log& log) {
  // stb_image takes the length as an int, so a larger buffer would have its size mangled by the
  // cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    log.errorf("Sprite: {} is empty or too large", what);
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA output whatever the file holds. channels still receives the file's
  // own count, so the size below must use 4 instead.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    log.errorf("Sprite: cannot decode {}: {}", what, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->width = w;
  s->height = h;
  // A 2 by 3 image copies 2 * 3 * 4 = 24 bytes. Both factors are widened first so the product is
  // not computed in int.
  s->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return s;
}

// Values go straight into the sprite, pivot first. One that is not a number throws out of
// as<float>() and ends the reading, so a pivot already set stays when pixelsPerUnit throws.
void applySpriteSettings(Sprite& sprite, const std::string& yamlText, const std::string& what, Log& log) {
  YAML::Node doc;
  try {
    doc = YAML::Load(yamlText);
  } catch (const YAML::Exception& e) {
    log.warningf("Sprite: {}:{}: {}; using the default pivot and pixels per unit", what, e.mark.line + 1, e.msg);
    return;
  }
  // An empty file parses to a null node, which means no settings and earns no warning.
  if (!doc || doc.IsNull()) return;
  if (!doc.IsMap()) {
    log.warningf("Sprite: {} is not a map of settings; using the defaults", what);
    return;
  }
  try {
    if (auto p = doc["pivot"]) {
      if (p.IsSequence() && p.size() == 2) {
        float x = p[0].as<float>(), y = p[1].as<float>();
        // YAML can spell infinity and NaN as floats, so a successful conversion does not rule them
        // out.
        if (std::isfinite(x) && std::isfinite(y)) sprite.pivot = {x, y};
        else log.warningf("Sprite: {}:{}: pivot must be finite", what, p.Mark().line + 1);
      } else {
        log.warningf("Sprite: {}:{}: pivot must be [x, y]", what, p.Mark().line + 1);
      }
    }
    if (auto ppu = doc["pixelsPerUnit"]) {
      float v = ppu.as<float>();
      if (std::isfinite(v) && v > 0) sprite.pixelsPerUnit = v;
      else log.warningf("Sprite: {}:{}: pixelsPerUnit must be above 0", what, ppu.Mark().line + 1);
    }
  } catch (const YAML::Exception& e) {
    log.warningf("Sprite: {}:{}: {}", what, e.mark.line + 1, e.msg);
  }
}

std::shared_ptr<Mesh> decodeObjMesh(const std::string& objText, const std::string& what, Log& log) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  // Parsing from text keeps "mtllib" lines from reading files outside the assets folder.
  if (!reader.ParseFromString(objText, "", config)) {
    log.errorf("Mesh: cannot read {}: {}", what, reader.Error());
    return nullptr;
  }
  const auto& attrib = reader.GetAttrib();
  auto mesh = std::make_shared<Mesh>();
  const size_t nv = attrib.vertices.size() / 3, nn = attrib.normals.size() / 3, nt = attrib.texcoords.size() / 2;
  bool bad = false;
  for (const auto& shape : reader.GetShapes()) {
    const auto& idx = shape.mesh.indices;
    // Triangulation makes each run of three indices one triangle. Testing i + 2 keeps an
    // incomplete last run from being read.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      Mesh::Vertex tri[3];
      bool haveNormals = true;
      for (size_t k = 0; k < 3; ++k) {
        const auto& ix = idx[i + k];
        // The break leaves only the corner loop, so bad is tested again after it and after the
        // triangle loop to give up the whole mesh.
        if (ix.vertex_index < 0 || static_cast<size_t>(ix.vertex_index) >= nv) {
          bad = true;
          break;
        }
        auto vi = static_cast<size_t>(ix.vertex_index);
        // Attributes are flat float arrays: vertex 2 occupies elements 6, 7 and 8.
        tri[k].position = {attrib.vertices[3 * vi], attrib.vertices[3 * vi + 1], attrib.vertices[3 * vi + 2]};
        if (ix.normal_index >= 0 && static_cast<size_t>(ix.normal_index) < nn) {
          auto ni = static_cast<size_t>(ix.normal_index);
          tri[k].normal = {attrib.normals[3 * ni], attrib.normals[3 * ni + 1], attrib.normals[3 * ni + 2]};
        } else {
          // One corner without a normal is enough for all three to get the face normal below.
          haveNormals = false;
        }
        // A corner without a texture coordinate keeps the uv its Vertex started with.
        if (ix.texcoord_index >= 0 && static_cast<size_t>(ix.texcoord_index) < nt) {
          auto ti = static_cast<size_t>(ix.texcoord_index);
          tri[k].uv = {attrib.texcoords[2 * ti], attrib.texcoords[2 * ti + 1]};
        }
      }
      if (bad) break;
      if (!haveNormals) {
        // Files without normals get flat shading; OBJ winds counter-clockwise
        // seen from outside, so this cross product points outward.
        Vec3 n = cross(tri[1].position - tri[0].position, tri[2].position - tri[0].position).normalized();
        for (auto& v : tri) v.normal = n;
      }
      for (auto& v : tri) mesh->vertices.push_back(v);
    }
    if (bad) break;
  }
  if (bad) {
    log.errorf("Mesh: {} refers to a vertex it does not define", what);
    return nullptr;
  }
  if (mesh->vertices.empty()) {
    log.errorf("Mesh: {} has no triangles", what);
    return nullptr;
  }
  // Starting from a real vertex keeps the origin out of the box: x values from 2 to 5 give 2 to 5,
  // not 0 to 5. The empty check above makes front() valid.
  Vec3 lo = mesh->vertices.front().position, hi = lo;
  for (const auto& v : mesh->vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  mesh->boundsMin = lo;
  mesh->boundsMax = hi;
  return mesh;
}

namespace {

std::shared_ptr<Resource> loadSprite(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".png"});
  if (file.empty()) return nullptr;
  std::string bytes;
  if (!Resources::readFile(file, bytes)) {
    self.log().errorf("Sprite: cannot read {}", file);
    return nullptr;
  }
  auto sprite = decodeSprite(bytes, file, self.log());
  if (!sprite) return nullptr;
  // The sidecar is named after the requested path, not the file found: "hero" looks for
  // "hero.sprite.yaml". Having none is normal and logs nothing here.
  std::string sidecar = self.findFile(path + ".sprite.yaml", {""});
  if (!sidecar.empty()) {
    std::string text;
    if (Resources::readFile(sidecar, text)) applySpriteSettings(*sprite, text, sidecar, self.log());
    else self.log().warningf("Sprite: cannot read {}; using the defaults", sidecar);
  }
  return sprite;
}

std::shared_ptr<Resource> loadMesh(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".obj"});
  if (file.empty()) return nullptr;
  std::string text;
  if (!Resources::readFile(file, text)) {
    self.log().errorf("Mesh: cannot read {}", file);
    return nullptr;
  }
  return decodeObjMesh(text, file, self.log());
}

const ResourceLoaderRegistrar spriteRegistrar{Sprite::kKind, loadSprite};
const ResourceLoaderRegistrar meshRegistrar{Mesh::kKind, loadMesh};

}  // namespace
}  // namespace kelto
