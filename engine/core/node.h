// The placement of a scene object: local position, rotation and scale, a
// parent and ordered children; world position, rotation and axes.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/small_blocks.h"

namespace kelto {

class SceneObject;
class Node;

// A node's children, kept in the small-block slabs.
using ChildList = std::vector<Node*, blocks::Allocator<Node*>>;

class Node {
 public:
  explicit Node(SceneObject& owner) : object_(&owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  SceneObject& object() const { return *object_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::fromEuler(degrees)); }
  Vec3 localEulerAngles() const { return localRotation_.toEuler(); }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(Vec3 worldPosition);
  void setRotation(Quat worldRotation);
  void setPositionAndRotation(Vec3 p, Quat q);

  Vec3 right() const { return rotation().rotate(Vec3::right()); }
  Vec3 up() const { return rotation().rotate(Vec3::up()); }
  Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
  // Local point to world and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  Node* parent() const { return parent_; }
  // keepWorld: keep the world placement (as an editor does); otherwise keep the local values.
  void setParent(Node* newParent, bool keepWorld = true);
  const ChildList& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  // Room for n children, for a copy that knows how many it will get.
  void reserveChildren(size_t n) { children_.reserve(n); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  size_t siblingIndex() const;
  // A child path such as "Canvas/Panel/Text", relative to this node.
  Node* find(std::string_view path) const;
  bool isChildOf(const Node& ancestor) const;  // true for itself as well

  // Set when the world placement changed since the physics world last read it.
  bool transformDirty() const { return dirty_; }
  void clearTransformDirty() { dirty_ = false; }

 private:
  void markDirty();
  void forgetPosition() { positionKnown_ = false; }
  void addChild(Node* c) { children_.push_back(c); }
  void removeChild(Node* c);
  friend class World;

  // The links walks follow first, the placement after them.
  SceneObject* object_;
  Node* parent_ = nullptr;
  ChildList children_;
  bool dirty_ = true;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  // The world position, kept once worked out until this node or one above it
  // moves (a move marks every node below it, so the kept one is never stale):
  // scripts ask for it many times a frame, and working it out reads every
  // node up to the root.
  mutable bool positionKnown_ = false;
  mutable Vec3 position_{};
};

}  // namespace kelto
