/*
 * Bakes a scene's navigation mesh the first time a rule asks for it and keeps it in the check
 * context for later calls. The rule below uses it to report points where an actor would stand off
 * the mesh. It samples twice: a small radius decides whether the point passes, a larger one only
 * words the message.
 */
#include "engine/nav/nav_check.h"

#include <fmt/format.h>

#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_scene_settings.h"
#include "engine/scene/check_rules.h"

namespace kelto {
namespace {

// `baked` is separate from `nav` so that a scene without sources, or with a failed bake, is not
// tried again by the next rule.
struct CheckNavigation {
  bool baked = false;
  std::unique_ptr<Navigation> nav;
};

// A place the player returns to (a spawn point, a checkpoint) must be where
// actors stand: on the mesh, or about as close as an actor's own recovery reaches.
constexpr float kStandRadius = 1.0f;
constexpr float kSearchRadius = 5.0f;

}  // namespace

const Navigation* checkNavigation(CheckContext& ctx) {
  CheckNavigation& c = ctx.shared<CheckNavigation>();
  if (c.baked) return c.nav && c.nav->hasMesh() ? c.nav.get() : nullptr;
  // Set before the work, so every early return below also counts as the one attempt and a bake
  // error is reported once.
  c.baked = true;
  NavBakeInput input;
  input.settings = navSettingsOfScene(ctx.world());
  for (SceneObject* o : ctx.objects()) {
    if (!ctx.activeInFile(*o)) continue;
    for (auto& comp : o->components())
      if (auto* src = dynamic_cast<NavMeshSource*>(comp.get()); src && src->enabled())
        src->appendTo(input, ctx.world().log());
  }
  if (input.empty()) return nullptr;
  c.nav = std::make_unique<Navigation>(ctx.world().log());
  NavBakeResult r = c.nav->bake(input);
  if (!r.ok) ctx.report(SourceSpot{}, "the navigation mesh does not bake: " + r.error);
  return r.ok ? c.nav.get() : nullptr;
}

std::string distanceToMesh(const Navigation& nav, Vec3 point) {
  auto near = nav.samplePosition(point, kSearchRadius);
  if (!near) return fmt::format("nothing walkable within {:g} units", kSearchRadius);
  return fmt::format("the nearest walkable point is {:.1f} units away", (*near - point).length());
}

namespace {

KELTO_CHECK_MEANING(meaning::kNavPoint, ctx, path, object) {
  if (!object) return {};
  const Navigation* nav = checkNavigation(ctx);
  // Without a mesh there is nothing to measure against; a failed bake has its own report.
  if (!nav) return {};
  Vec3 p = object->node().position();
  if (nav->samplePosition(p, kStandRadius)) return {};
  return fmt::format("'{}' at {} is off the navigation mesh ({}): whoever is put there "
                     "stands where the pursuers cannot walk",
                     path, positionText(p), distanceToMesh(*nav, p));
}

}  // namespace
}  // namespace kelto
