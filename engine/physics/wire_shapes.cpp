// The colliders as wire shapes for the developer overlay.
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"

namespace kelto {

std::vector<WireShape> Physics::wireShapes() const {
  std::vector<WireShape> out;
  out.reserve(impl_->colliders.size());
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
    out.push_back(std::move(w));
  }
  // A stable order, so the overlay does not flicker between frames.
  std::sort(out.begin(), out.end(), [](const WireShape& a, const WireShape& b) {
    return a.collider->object().path() < b.collider->object().path();
  });
  return out;
}

}  // namespace kelto
