// Decoding of the render module's resources, shared by the "Sprite" and
// "Mesh" loaders and by tools: PNG bytes to a Sprite, OBJ text to a Mesh.
#pragma once

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace kelto {

// Null (with an error naming `what`) when the bytes are not a readable image.
std::shared_ptr<Sprite> decodeSprite(const std::string& bytes, const std::string& what, Log& log);
// Applies "pivot: [x, y]" and "pixelsPerUnit: n" from a sidecar; bad values
// are reported and leave the defaults in place.
void applySpriteSettings(Sprite& sprite, const std::string& yamlText, const std::string& what, Log& log);
// Null (with an error) when the text has no triangles or does not parse.
std::shared_ptr<Mesh> decodeObjMesh(const std::string& objText, const std::string& what, Log& log);

}  // namespace kelto
