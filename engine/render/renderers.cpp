/*
 * Registers six drawing and light components with the reflection registry, tying a field name and
 * a help text to a class member. Code that walks a type's fields sees these entries and not the
 * C++ class: cloning copies the listed fields, and the scene checks search them for values with a
 * meaning. A member left out here therefore keeps its default in a clone. The defaults themselves
 * stand in the class headers.
 */
#include "engine/render/renderers.h"

#include "engine/reflect/register.h"
#include "engine/render/fan_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace kelto {

KELTO_COMPONENT(BoxRenderer, Component) {
  t.field("size", &BoxRenderer::size, "the box's width, height and depth before the node's scale, centred on the node");
  t.field("color", &BoxRenderer::color, "multiplies the texture (or is the colour without one)");
  t.field("texture", &BoxRenderer::texture, "the picture on every face");
  // A new box starts at 1 and a new plane at 0, so only the plane falls back on another field, its
  // tiling.
  t.field("tileSize", &BoxRenderer::tileSize, "world units one repeat of the texture covers; 0 stretches it over each face");
}

KELTO_COMPONENT(PlaneRenderer, Component) {
  t.field("size", &PlaneRenderer::size, "the plane's width (x) and depth (z), centred on the node, facing up");
  t.field("color", &PlaneRenderer::color, "multiplies the texture (or is the colour without one)");
  t.field("texture", &PlaneRenderer::texture, "the picture on the plane");
  t.field("tiling", &PlaneRenderer::tiling, "how many times the texture repeats across the plane in x and z, while tileSize is 0");
  t.field("tileSize", &PlaneRenderer::tileSize, "world units one repeat of the texture covers; 0 uses tiling");
}

KELTO_COMPONENT(MeshRenderer, Component) {
  t.field("mesh", &MeshRenderer::mesh, "the OBJ model drawn at the node");
  t.field("color", &MeshRenderer::color, "multiplies the texture (or is the colour without one)");
  t.field("texture", &MeshRenderer::texture, "the picture wrapped on the model by its texture coordinates");
}

KELTO_COMPONENT(FanRenderer, Component) {
  t.field("centerColor", &FanRenderer::centerColor, "colour at the fan's centre");
  t.field("rimColor", &FanRenderer::rimColor, "colour along its rim (fades toward it)");
}

KELTO_COMPONENT(DirectionalLight, Component) {
  t.field("color", &DirectionalLight::color, "the colour of the light");
  // Intensity times colour plus ambient, with the defaults, gives 0.68 * 1 + 0.36 = 1.04 in red
  // and 0.68 * 0.92 + 0.44, about 1.07, in blue.
  t.field("intensity", &DirectionalLight::intensity, "how strongly it lights faces turned to it (with ambient, near 1 keeps colours true)");
  t.field("ambient", &DirectionalLight::ambient, "the light every face gets, turned to it or not");
}

KELTO_COMPONENT(SpriteRenderer, Component) {
  // While this is null, collectSprites leaves the renderer out of the drawing list.
  t.field("sprite", &SpriteRenderer::sprite, "the picture drawn");
  t.field("flipX", &SpriteRenderer::flipX, "draws the picture mirrored left to right (walkers set it by the way they walk)");
  t.field("color", &SpriteRenderer::color, "multiplies the picture; its alpha fades it");
  t.field("sortingOrder", &SpriteRenderer::sortingOrder, "sprites of a higher order draw over those of a lower one; within one order, far before near");
  t.field("billboard", &SpriteRenderer::billboard, "stands upright and turns to face the camera; off: faces the node's -z");
}

}  // namespace kelto
