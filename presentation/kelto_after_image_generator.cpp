#include "presentation/kelto_after_image_generator.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/scene/clone.h"

namespace kelto {

KELTO_COMPONENT(KeltoAfterImageGenerator, Script) {
  t.field("source", &KeltoAfterImageGenerator::source, "the sprite whose picture and facing each image copies");
  t.field("instanceMaster", &KeltoAfterImageGenerator::instanceMaster, "the sprite (with its object) copied when no image of the pool is free");
  t.field("imagePool", &KeltoAfterImageGenerator::imagePool, "the images reused once they have switched themselves off; copies join it");
  t.field("emitting", &KeltoAfterImageGenerator::emitting, "leaves images while set");
  t.field("timeToEmit", &KeltoAfterImageGenerator::timeToEmit, "seconds to the next image (x) and the interval between images (y)");
  t.op("emit", &KeltoAfterImageGenerator::emit);
}

void KeltoAfterImageGenerator::onUpdate() {
  if (!emitting) return;
  // The test and the countdown fall in different frames, so the gap between
  // images is the interval plus up to one frame.
  if (timeToEmit.x <= 0)
    emit();
  else
    timeToEmit.x -= world().clock().deltaTime();
}

void KeltoAfterImageGenerator::dress(SpriteRenderer& image) const {
  if (SpriteRenderer* s = source.get()) {
    image.sprite = s->sprite;
    image.flipX = s->flipX;
  }
}

void KeltoAfterImageGenerator::emit() {
  for (auto& h : imagePool) {
    SpriteRenderer* image = h.get();
    // An image destroyed by something else is skipped, not reused.
    if (!image || image->object().activeInHierarchy()) continue;
    image->object().setActive(true);
    image->node().setPosition(node().position());
    dress(*image);
    timeToEmit.x = timeToEmit.y;
    return;
  }
  timeToEmit.x = timeToEmit.y;
  SpriteRenderer* master = instanceMaster.get();
  if (!master) return;
  SceneObject& copy = cloneObject(world(), master->object(), node().position(), node().rotation(), nullptr);
  // The master's renderer may sit on a child of the object that is copied.
  auto renderers = copy.getInChildren<SpriteRenderer>(true);
  SpriteRenderer* image = renderers.empty() ? nullptr : renderers.front();
  if (image) dress(*image);
  copy.setActive(true);
  if (image) imagePool.emplace_back(image);
}

}  // namespace kelto
