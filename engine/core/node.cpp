/*
 * Keeps a tree of placements: local values are stored, world values are worked out through the
 * parents. The world setters convert to local values and go through the local setters, which end
 * in markDirty. That call drops the kept world positions of the whole subtree and reports newly
 * dirty objects to the world. Rotation and scale are computed afresh on each call.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace kelto {

void Node::markDirty() {
  positionKnown_ = false;
  // The world hears of a node once until its flag is cleared. The walk below still goes on for a
  // dirty node, since a child may have worked out its position again in the meantime.
  if (!dirty_) {
    dirty_ = true;
    object_->world().noteTransformChanged(*object_);
  }
  for (Node* c : children_) c->markDirty();
}

void Node::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markDirty();
}
void Node::setLocalRotation(Quat q) {
  localRotation_ = q;
  markDirty();
}
void Node::setLocalScale(Vec3 s) {
  localScale_ = s;
  markDirty();
}

Vec3 Node::position() const {
  if (!parent_) return localPosition_;
  if (!positionKnown_) {
    position_ = parent_->transformPoint(localPosition_);
    positionKnown_ = true;
  }
  return position_;
}

Quat Node::rotation() const {
  if (!parent_) return localRotation_;
  return parent_->rotation() * localRotation_;
}

Vec3 Node::lossyScale() const {
  if (!parent_) return localScale_;
  return scale(parent_->lossyScale(), localScale_);
}

Vec3 Node::transformPoint(Vec3 local) const {
  return position() + rotation().rotate(scale(lossyScale(), local));
}

Vec3 Node::inverseTransformPoint(Vec3 world) const {
  // Undoes transformPoint backwards: offset, rotation, then scale. With an unrotated parent at x =
  // 1 and scale 2, world x = 5 gives 4, then local 2.
  Vec3 d = rotation().inverse().rotate(world - position());
  Vec3 s = lossyScale();
  // An axis scaled to zero cannot be undone; it gives 0 instead of infinity or NaN.
  auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Node::setPosition(Vec3 worldPosition) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(worldPosition) : worldPosition);
}

void Node::setRotation(Quat worldRotation) {
  setLocalRotation(parent_ ? parent_->rotation().inverse() * worldRotation : worldRotation);
}

void Node::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

void Node::removeChild(Node* c) {
  auto it = std::find(children_.begin(), children_.end(), c);
  if (it != children_.end()) children_.erase(it);
}

void Node::setParent(Node* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
  // Read before the links change, as both depend on the old parent. Scale is not carried over: the
  // local scale stays, so the world scale may change.
  Vec3 wp = position();
  Quat wr = rotation();
  if (parent_) parent_->removeChild(this);
  parent_ = newParent;
  if (parent_) parent_->addChild(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
  } else {
    markDirty();
  }
  object_->world().onReparented(*object_);
}

size_t Node::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

Node* Node::find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Skipping these makes "/Panel//Text" equal to "Panel/Text"; an empty path returns this node
    // itself.
    if (part.empty() || part == ".") continue;
    const Node* next = nullptr;
    // The first child of that name wins and the search never backs up: if it lacks the next part,
    // a later sibling with the same name is not tried.
    for (Node* c : cur->children_)
      if (c->object().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Node*>(cur);
}

bool Node::isChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

}  // namespace kelto
