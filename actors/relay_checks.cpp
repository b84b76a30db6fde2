// `kelto check` for the scene relays: a push button's control must be one of
// the control set's keys, a trigger's mask must match something in the scene
// that can enter it, and an animator relay's parameter must be declared.
#include "actors/kelto_game_pad_inputs.h"
#include "actors/kelto_relays.h"
#include "engine/anim/animator.h"
#include "engine/core/closest_name.h"
#include "engine/physics/collider.h"
#include "engine/scene/check_rules.h"
#include "engine/scene/layer_table.h"

namespace kelto {
namespace {

// The key fields of the control-set record: what KeltoPushButton.buttonName may name.
std::vector<std::string> controlNames() {
  std::vector<std::string> names;
  for (const FieldInfo* f : typeInfoStorage<KeltoGamePadInputs::controls>().allFields())
    if (f->type->kind == FieldKind::Key) names.push_back(f->name);
  return names;
}

KELTO_CHECK_MEANING(meaning::kControlName, ctx, name, object) {
  std::vector<std::string> names = controlNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) return {};
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  return "'" + name + "' is not a control of the control sets (" + list + ")" + didYouMean(name, names);
}

// The layers of every object in the scene that has a collider: what can
// enter a trigger volume at all.
LayerSet collidingLayers(CheckContext& ctx) {
  LayerSet s;
  for (SceneObject* o : ctx.objects())
    if (o->get<Collider>()) s = s.with(o->layer());
  return s;
}

KELTO_CHECK_COMPONENT(KeltoTriggerEvent, ctx, trigger) {
  if (trigger.enterEvent.bindings().empty() && trigger.exitEvent.bindings().empty()) return;
  if (trigger.layerMask == LayerSet::none()) {
    ctx.report(trigger, "layerMask", "KeltoTriggerEvent.layerMask is empty, so its hooks never fire (relays listen for Player)");
    return;
  }
  LayerSet used = collidingLayers(ctx);
  if ((trigger.layerMask.bits & used.bits) != 0) return;
  const LayerTable& layers = ctx.layers();
  ctx.report(trigger, "layerMask",
             "KeltoTriggerEvent.layerMask " + layers.describe(trigger.layerMask) +
                 " matches no object with a collider in this scene (colliders are on " + layers.describe(used) +
                 "), so its hooks never fire");
}

KELTO_CHECK_COMPONENT(KeltoAnimatorParam, ctx, relay) {
  Animator* animator = relay.m_animator.get();
  if (!animator || !animator->controller || relay.targetParameter.empty()) return;
  const auto& params = animator->controller->parameters;
  std::vector<std::string> names;
  for (const auto& p : params) names.push_back(p.name);
  if (std::find(names.begin(), names.end(), relay.targetParameter) != names.end()) return;
  ctx.report(relay, "targetParameter",
             "the animator's controller " + animator->controller->path() + " has no parameter '" + relay.targetParameter +
                 "'" + didYouMean(relay.targetParameter, names));
}

}  // namespace
}  // namespace kelto
