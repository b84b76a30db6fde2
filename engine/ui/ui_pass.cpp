#include "engine/ui/ui_pass.h"

#include "engine/render/gl/renderer.h"
#include "engine/ui/ui_draw.h"

namespace kelto {

void UIPass::ensure(World& world) {
  UIPass* p = world.service<UIPass>();
  if (p && p->renderer_) return;
  Renderer* r = world.service<Renderer>();
  if (!r) return;
  if (!p) p = &world.setService(std::make_unique<UIPass>(world));
  p->renderer_ = r;
  p->id_ = r->addOverlayPass([&world](int w, int h) { drawCanvases(world, w, h); });
}

UIPass::~UIPass() {
  // A renderer made after this service is gone already when the world ends;
  // only take the pass off one that is still there.
  if (renderer_ && world_.service<Renderer>() == renderer_) renderer_->removeOverlayPass(id_);
}

}  // namespace kelto
