#include "engine/render/renderers.h"

#include "engine/reflect/register.h"
#include "engine/render/fan_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace kelto {

KELTO_COMPONENT(BoxRenderer, Component) {
  t.field("size", &BoxRenderer::size);
  t.field("color", &BoxRenderer::color);
  t.field("texture", &BoxRenderer::texture);
  t.field("tileSize", &BoxRenderer::tileSize, "world units one repeat of the texture covers; 0 stretches it over each face");
}

KELTO_COMPONENT(PlaneRenderer, Component) {
  t.field("size", &PlaneRenderer::size);
  t.field("color", &PlaneRenderer::color);
  t.field("texture", &PlaneRenderer::texture);
  t.field("tiling", &PlaneRenderer::tiling);
  t.field("tileSize", &PlaneRenderer::tileSize, "world units one repeat of the texture covers; 0 uses tiling");
}

KELTO_COMPONENT(MeshRenderer, Component) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("color", &MeshRenderer::color);
  t.field("texture", &MeshRenderer::texture);
}

KELTO_COMPONENT(FanRenderer, Component) {
  t.field("centerColor", &FanRenderer::centerColor, "colour at the fan's centre");
  t.field("rimColor", &FanRenderer::rimColor, "colour along its rim (fades toward it)");
}

KELTO_COMPONENT(DirectionalLight, Component) {
  t.field("color", &DirectionalLight::color);
  t.field("intensity", &DirectionalLight::intensity);
  t.field("ambient", &DirectionalLight::ambient);
}

KELTO_COMPONENT(SpriteRenderer, Component) {
  t.field("sprite", &SpriteRenderer::sprite);
  t.field("flipX", &SpriteRenderer::flipX);
  t.field("color", &SpriteRenderer::color);
  t.field("sortingOrder", &SpriteRenderer::sortingOrder);
  t.field("billboard", &SpriteRenderer::billboard);
}

}  // namespace kelto
