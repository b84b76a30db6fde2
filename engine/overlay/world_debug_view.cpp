#include "engine/overlay/world_debug_view.h"

#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/debug_draw.h"

namespace kelto {
namespace {

// Lines float a little above the surfaces they outline so the floor does not hide them.
constexpr Vec3 kLift{0, 0.03f, 0};

void drawShape(DebugDraw& dd, const WireShape& s) {
  Rgba c = s.trigger ? WorldDebugView::kTrigger : WorldDebugView::kSolid;
  switch (s.kind) {
    case WireShape::Kind::Box: dd.wireBox(s.position, s.halfExtents, s.rotation, c); break;
    case WireShape::Kind::Sphere: dd.wireSphere(s.position, s.radius, c); break;
    case WireShape::Kind::Capsule: {
      // Drawn as its end spheres joined by lines: enough to see where it reaches.
      Vec3 axis = s.axis == 0 ? Vec3::right() : (s.axis == 2 ? Vec3::forward() : Vec3::up());
      Vec3 half = s.rotation.rotate(axis) * std::max(0.0f, s.height * 0.5f - s.radius);
      dd.wireSphere(s.position + half, s.radius, c);
      dd.wireSphere(s.position - half, s.radius, c);
      dd.line(s.position + half, s.position - half, c);
      break;
    }
    case WireShape::Kind::Mesh: break;  // level meshes would drown everything else
  }
}

}  // namespace

WorldDebugView::WorldDebugView(World& world) : world_(world) {
  // Before the Render phase: the renderer draws (and then drops) this frame's lines there.
  hook_ = world_.addPhaseHook(FramePhase::Physics, [this] { draw(); });
}

WorldDebugView::~WorldDebugView() {
  if (hook_) world_.removePhaseHook(hook_);
}

WorldDebugView& WorldDebugView::install(World& world) {
  if (auto* v = world.service<WorldDebugView>()) return *v;
  return world.setService(std::make_unique<WorldDebugView>(world));
}

void WorldDebugView::draw() {
  DebugDraw& dd = DebugDraw::of(world_);
  if (!dd.enabled()) return;
  if (auto* nav = world_.service<Navigation>()) {
    if (nav->revision() != navRevision_) {
      NavDebugGeometry g = nav->debugGeometry();
      navEdges_ = std::move(g.edges);
      navBoundary_ = std::move(g.boundaryEdges);
      navRevision_ = nav->revision();
    }
    for (size_t i = 0; i + 1 < navEdges_.size(); i += 2) dd.line(navEdges_[i] + kLift, navEdges_[i + 1] + kLift, kNavEdge);
    for (size_t i = 0; i + 1 < navBoundary_.size(); i += 2)
      dd.line(navBoundary_[i] + kLift, navBoundary_[i + 1] + kLift, kNavBoundary);
  }
  if (auto* physics = world_.service<Physics>())
    for (const WireShape& s : physics->wireShapes()) drawShape(dd, s);
}

}  // namespace kelto
