/*
 * Works out how many pixels a canvas unit covers in a given window and finds the canvas an object
 * belongs to. An object's scale comes from the outermost canvas above it, whose mode picks a fixed
 * factor, a blend of the width and height ratios, or the smaller of the two. Activating a canvas
 * also sets up the world's selection and drawing pass.
 */
#include "engine/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_pass.h"
#include "engine/ui/ui_selection.h"

namespace kelto {

float UICanvas::scaleFor(Vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // The smaller ratio fits both sides: 800x900 against 1280x720 gives 0.625 and 1.25, so 0.625 is
  // used.
  if (scaleMode == CanvasScaleMode::ScaleToFit)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  float t = clamp01(matchWidthOrHeight);
  // Blending exponents makes opposite changes cancel: 2560x360 against 1280x720 gives logs of 1
  // and -1, which at t 0.5 blend to 0, a scale of 1.
  return std::exp2(logW + (logH - logW) * t);
}

void UICanvas::onActivate() {
  UISelection::of(world());
  UIPass::ensure(world());
}

void UICanvas::onGui(const GuiEvent& e) { UISelection::of(world()).handleEventOnce(e); }

UICanvas* rootCanvasOf(const SceneObject& obj) {
  UICanvas* found = nullptr;
  for (const SceneObject* o = &obj; o; o = o->node().parent() ? &o->node().parent()->object() : nullptr)
    if (auto* c = o->get<UICanvas>()) found = c;
  // The walk does not stop at the first canvas, so a nested one is overwritten by those above it.
  return found;
}

float canvasScaleOf(const SceneObject& obj, Vec2 screen) {
  UICanvas* c = rootCanvasOf(obj);
  return c ? c->scaleFor(screen) : 1.0f;
}

KELTO_COMPONENT(UICanvas, Component) {
  t.field("scaleMode", &UICanvas::scaleMode, "0 a constant pixel size (scaleFactor), 1 scales with the window from the reference resolution, 2 scales so "
          "the whole reference resolution fits in the window");
  t.field("referenceResolution", &UICanvas::referenceResolution, "the window size the layout is made for");
  t.field("matchWidthOrHeight", &UICanvas::matchWidthOrHeight, "0 scales with the window's width, 1 with its height, between blends the two");
  t.field("scaleFactor", &UICanvas::scaleFactor, "canvas units to pixels in the constant pixel size mode");
  t.field("sortOrder", &UICanvas::sortOrder, "canvases draw in rising order; the last drawn is on top for the pointer");
}

}  // namespace kelto
