/*
 * Draws the navigation mesh and the trigger volumes as lines, anew in each late update while the
 * debug view is on. Only the start hook switches that view on; the drawing just follows its state.
 */
#include "actors/level_debug_view.h"

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"
#include "engine/render/debug_draw.h"

namespace kelto {
namespace {

// Lifted a little, so the lines are not lost in the floor they lie on.
constexpr Vec3 kLift{0, 0.03f, 0};

}  // namespace

void LevelDebugView::onStart() {
  if (showAtStart) DebugDraw::of(world()).setEnabled(true);
}

void LevelDebugView::onLateUpdate() {
  DebugDraw* dd = world().service<DebugDraw>();
  if (!dd || !dd->enabled()) return;
  // Without a mesh only this part is skipped; the triggers below are still drawn.
  if (const Navigation* nav = world().service<Navigation>(); nav && nav->hasMesh()) {
    NavDebugGeometry g = nav->debugGeometry();
    Rgba inner = meshColor;
    // Inner edges are fainter so the outline stands out: an alpha of 1 becomes 0.45.
    inner.a *= 0.45f;
    // Points come in pairs, two to a line; the `i + 1` bound keeps a leftover point from being
    // read past the end.
    for (size_t i = 0; i + 1 < g.edges.size(); i += 2) dd->line(g.edges[i] + kLift, g.edges[i + 1] + kLift, inner);
    for (size_t i = 0; i + 1 < g.boundaryEdges.size(); i += 2)
      dd->line(g.boundaryEdges[i] + kLift, g.boundaryEdges[i + 1] + kLift, meshColor);
  }
  for (const WireShape& s : Physics::of(world()).wireShapes()) {
    if (!s.trigger) continue;
    if (s.kind == WireShape::Kind::Box)
      dd->wireBox(s.position, s.halfExtents, s.rotation, triggerColor);
    else
      dd->wireSphere(s.position, s.radius, triggerColor);
  }
}

KELTO_COMPONENT(LevelDebugView, Script) {
  t.field("showAtStart", &LevelDebugView::showAtStart);
  t.field("meshColor", &LevelDebugView::meshColor);
  t.field("triggerColor", &LevelDebugView::triggerColor);
}

}  // namespace kelto
