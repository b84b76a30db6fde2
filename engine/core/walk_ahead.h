// Walks over a large tree (copying, bringing to life, switching off, freeing)
// ask for the next objects' memory a step or two before they reach them: a
// tree of thousands of objects is not in the cache, and waiting for each
// object, then its component list, then its components in turn is most of
// such a walk's time. These are hints only: they never change what a walk
// does, and asking for memory that is never read costs nothing but the ask.
#pragma once

#include <cstddef>

#include "engine/core/prefetch.h"
#include "engine/core/scene_object.h"

namespace kelto::ahead {

// The first two lines of the object a node belongs to (what the walks read
// first: flags, components, life token, the node's links), asked for from the
// node alone, so nothing of the object is read yet. The node follows the
// object's first line.
inline void objectOf(const Node* n) {
  prefetch::forRead(n);
  prefetch::forRead(reinterpret_cast<const char*>(n) - 64);
}

// Once its first lines are in: the object's component list, its life token and its child list.
inline void partsOf(const SceneObject& o) {
  if (!o.components().empty()) prefetch::forRead(o.components().data());
  prefetch::forRead(o.lifeToken().get());
  if (o.node().childCount()) prefetch::forRead(o.node().children().data());
}

// Once its component list is in: the components' first lines.
inline void componentsOf(const SceneObject& o) {
  for (const auto& c : o.components()) prefetch::forRead(c.get());
}

// Calls f on each node of a list, asking for the objects two steps ahead and
// their parts one step ahead. The list must not change while it is walked
// (walk a copy of a list that callbacks may change).
template <class List, class F>
void walk(const List& nodes, F&& f) {
  const size_t n = nodes.size();
  if (n > 0) objectOf(nodes[0]);
  if (n > 1) objectOf(nodes[1]);
  if (n > 0) partsOf(nodes[0]->object());
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 < n) objectOf(nodes[i + 2]);
    if (i + 1 < n) partsOf(nodes[i + 1]->object());
    componentsOf(nodes[i]->object());
    f(nodes[i]);
  }
}

}  // namespace kelto::ahead
