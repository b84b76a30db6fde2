// The colliders as wire shapes for the developer overlay.
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"

#include <string>
#include <utility>

namespace kelto {

std::vector<WireShape> Physics::wireShapes() const {
  std::vector<std::pair<std::string, WireShape>> keyed;
  keyed.reserve(impl_->colliders.size());
  for (auto& [c, e] : impl_->colliders) {
    if (!e->inWorld) continue;
    WireShape w;
    e->collider->describe(w, e->scale);
    const btTransform& t = e->co->getWorldTransform();
    w.position = kv(t.getOrigin());
    w.rotation = kq(t.getRotation());
    w.trigger = e->trigger;
    w.layer = e->object->layer();
    w.collider = e->collider;
    keyed.emplace_back(e->object->path(), std::move(w));
  }
  // A stable order, so the overlay does not flicker between frames.
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<WireShape> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

}  // namespace kelto
