/*
 * Registers a callback on start that runs before a camera renders and moves the node to that
 * camera's scaled position; destruction unregisters it again.
 */
#include "presentation/kelto_parallax_object.h"

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/rendering.h"

namespace kelto {

KELTO_COMPONENT(KeltoParallaxObject, Script) {
  t.field("positionMultiplier", &KeltoParallaxObject::positionMultiplier, "the camera's position times this is where the layer stands (1 moves with the camera, 0 stays put)");
}

void KeltoParallaxObject::placeFor(const Camera& camera) {
  // With a multiplier of 0.5 on x, a camera at x = 10 puts the layer at x = 5.
  node().setPosition(scale(camera.node().position(), positionMultiplier));
}

void KeltoParallaxObject::onStart() {
  // Kept while the object is inactive too: only destruction removes it.
  Handle<KeltoParallaxObject> self(this);
  callback_ = Rendering::of(world()).onBeforeCameraRenders([self](Camera& cam) {
    if (KeltoParallaxObject* p = self.get()) p->placeFor(cam);
  });
}

void KeltoParallaxObject::onDestroy() {
  // 0 means no callback was registered, as when onStart has not run.
  if (callback_ == 0) return;
  if (auto* r = world().service<Rendering>()) r->removeBeforeCameraRenders(callback_);
  callback_ = 0;
}

}  // namespace kelto
