// The triangles of an image filled to an amount: horizontal (left to right),
// vertical (bottom to top) or radial (clockwise from the top). Kept free of GL
// so the shapes can be checked headless.
#pragma once

#include <vector>

#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_image.h"

namespace kelto {

// Triangles (three vertices each) covering the filled part of `rect`; texture
// coordinates follow the position across `uv` (u left to right, v bottom to
// top). The amount is clamped to [0, 1]; NaN counts as 0. None fills fully.
std::vector<UIVertex> fillGeometry(const UIRectF& rect, const UIRectF& uv, FillMethod method, float amount);

// Area of a triangle list (for tests and sanity checks).
float trianglesArea(const std::vector<UIVertex>& tris);

}  // namespace kelto
