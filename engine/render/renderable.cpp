/*
 * Ties render list membership to activation; leaving does nothing when the world has no Rendering
 * service.
 */
#include "engine/render/renderable.h"

#include "engine/core/world.h"
#include "engine/render/rendering.h"

namespace kelto {

void Renderable::onActivate() { Rendering::of(world()).renderables().add(*this); }

void Renderable::onDeactivate() {
  if (auto* r = world().service<Rendering>()) r->renderables().remove(*this);
}

}  // namespace kelto
