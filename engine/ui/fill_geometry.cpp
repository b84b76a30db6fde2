/*
 * Builds the filled part of an image as a plain triangle list. Straight fills shrink the rectangle
 * and emit two triangles; the radial fill walks the outline clockwise from the top and emits a fan
 * around the centre. Texture coordinates are taken relative to the full rectangle, so a partial
 * fill cuts the picture off rather than squeezing it.
 */
#include "engine/ui/fill_geometry.h"

#include <cmath>

namespace kelto {

namespace {

// A side of zero length maps to the start of uv instead of dividing by zero.
UIVertex at(const UIRectF& r, const UIRectF& uv, Vec2 p) {
  float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {p, {uv.x + tx * uv.width, uv.y + ty * uv.height}};
}

// Splits the part along the diagonal from a to c. An empty part adds nothing, so an amount of 0
// yields no vertices.
void quad(std::vector<UIVertex>& out, const UIRectF& r, const UIRectF& uv, UIRectF part) {
  if (part.width <= 0 || part.height <= 0) return;
  UIVertex a = at(r, uv, {part.x, part.y});
  UIVertex b = at(r, uv, {part.x + part.width, part.y});
  UIVertex c = at(r, uv, {part.x + part.width, part.y + part.height});
  UIVertex d = at(r, uv, {part.x, part.y + part.height});
  out.insert(out.end(), {a, b, c, a, c, d});
}

// Where the ray from the centre at `angle` (radians, clockwise from up) leaves the rectangle.
Vec2 boundaryPoint(const UIRectF& r, float angle) {
  Vec2 c = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float dx = std::sin(angle), dy = std::cos(angle);
  // Distances along the ray to the left or right side and to the top or bottom side; the nearer
  // one is where it leaves. A ray almost parallel to a pair of sides gets infinity, so the other
  // pair decides.
  float tx = std::fabs(dx) > 1e-7f ? hw / std::fabs(dx) : INFINITY;
  float ty = std::fabs(dy) > 1e-7f ? hh / std::fabs(dy) : INFINITY;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

std::vector<UIVertex> fillGeometry(const UIRectF& rect, const UIRectF& uv, FillMethod method, float amount) {
  std::vector<UIVertex> out;
  // NaN compares false with both limits, so clamp would let it through.
  if (std::isnan(amount)) amount = 0;
  amount = std::clamp(amount, 0.0f, 1.0f);
  switch (method) {
    case FillMethod::None:
      quad(out, rect, uv, rect);
      break;
    case FillMethod::Horizontal:
      quad(out, rect, uv, {rect.x, rect.y, rect.width * amount, rect.height});
      break;
    case FillMethod::Vertical:
      quad(out, rect, uv, {rect.x, rect.y, rect.width, rect.height * amount});
      break;
    case FillMethod::Radial: {
      if (amount <= 0 || rect.width <= 0 || rect.height <= 0) break;
      constexpr float kTwoPi = 6.28318530717958647692f;
      float end = amount * kTwoPi;
      // The corners are where the outline bends; the fan passes through each one reached.
      float corner = std::atan2(rect.width * 0.5f, rect.height * 0.5f);
      // Angles of the top right, bottom right, bottom left and top left corners, in the same order
      // as the corners array. On a square, half a turn passes those at 45 and 135 degrees, giving
      // four outline points and three triangles.
      float bends[4] = {corner, kTwoPi * 0.5f - corner, kTwoPi * 0.5f + corner, kTwoPi - corner};
      std::vector<Vec2> outline{boundaryPoint(rect, 0)};
      Vec2 corners[4] = {{rect.x + rect.width, rect.y + rect.height},
                         {rect.x + rect.width, rect.y},
                         {rect.x, rect.y},
                         {rect.x, rect.y + rect.height}};
      for (int i = 0; i < 4; ++i)
        if (bends[i] < end) outline.push_back(corners[i]);
      // A full turn reuses the first point, so rounding in sine and cosine cannot leave a gap.
      outline.push_back(amount >= 1 ? outline.front() : boundaryPoint(rect, end));
      UIVertex c = at(rect, uv, rect.center());
      for (size_t i = 0; i + 1 < outline.size(); ++i)
        out.insert(out.end(), {c, at(rect, uv, outline[i]), at(rect, uv, outline[i + 1])});
      break;
    }
  }
  return out;
}

float trianglesArea(const std::vector<UIVertex>& t) {
  float area = 0;
  // Takes half the absolute cross product, so winding does not matter, and overlapping triangles
  // are counted separately.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Vec2 a = t[i].pos, b = t[i + 1].pos, c = t[i + 2].pos;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

}  // namespace kelto
