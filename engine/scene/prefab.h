// A prefab: one object tree in a YAML file (assets/Prefabs/*.yaml), loaded
// through Resources as kind "Prefab" and instanced into scenes or by scripts.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/resource.h"
#include "engine/scene/scene_document.h"

namespace kelto {

class World;
class Node;
class SceneObject;

class Prefab : public Resource {
 public:
  static constexpr const char* kKind = "Prefab";
  explicit Prefab(SceneDocument doc) : doc_(std::move(doc)) {}
  const char* kind() const override { return kKind; }
  // The parsed file; its errors hold any syntax error, reported where it is used.
  const SceneDocument& document() const { return doc_; }
  const std::string& file() const { return doc_.file; }

 private:
  SceneDocument doc_;
};

// Builds a copy of the prefab as a new live object (under `parent`, or a root
// of the active scene). Null, with the errors logged, when the prefab is broken.
SceneObject* instantiatePrefab(World& world, const Prefab& prefab, Node* parent = nullptr);
SceneObject* instantiatePrefab(World& world, const Prefab& prefab, Vec3 position, Quat rotation,
                               Node* parent = nullptr);
// Loads "Prefabs/Name" through the world's Resources first.
SceneObject* instantiatePrefab(World& world, const std::string& path, Node* parent = nullptr);

}  // namespace kelto
