#include "actors/kelto_guard_attention.h"

#include <cmath>
#include <optional>
#include <vector>

#include "actors/kelto_entity.h"
#include "actors/kelto_pursuer_behavior.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"
#include "engine/render/fan_renderer.h"
#include "engine/store/preferences_store.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_game_manager.h"

namespace kelto {
namespace {

// Read once per run: every guard asks every frame.
std::optional<bool> gConesShown;
KELTO_STATIC_RESET({ gConesShown.reset(); });

constexpr float kPi = 3.14159265f;
// Just above the floor, so the cone lies on it without fighting its depth.
constexpr float kConeLift = 0.03f;

}  // namespace

bool KeltoGuardAttention::conesShown(World& world) {
  if (!gConesShown) {
    auto* prefs = world.service<PreferencesStore>();
    gConesShown = !prefs || prefs->getStringOr(kConesKey, "1") != "0";
  }
  return *gConesShown;
}

void KeltoGuardAttention::setConesShown(World& world, bool shown) {
  gConesShown = shown;
  if (auto* prefs = world.service<PreferencesStore>()) prefs->setString(kConesKey, shown ? "1" : "0");
}

void KeltoGuardAttention::onStart() {
  KeltoPursuerBehavior* p = pursuer.get();
  wasChasing_ = p && p->aggro;
  // Giving up is the lose-target hook firing on a chase. A stun or a level
  // reset ends a chase without it, and every activation fires it on no chase.
  if (p) p->onLoseTarget.addListener([self = Handle<KeltoGuardAttention>(this)] {
      if (KeltoGuardAttention* a = self.get()) a->gaveUp_ = true;
    });
  if (SceneObject* m = spottedMark.get()) m->setActive(false);
  if (SceneObject* m = lostMark.get()) m->setActive(false);
}

void KeltoGuardAttention::onDeactivate() {
  if (FanRenderer* f = cone.get()) f->rim.clear();
}

void KeltoGuardAttention::showMark(SceneObject* on, SceneObject* off) {
  if (off) off->setActive(false);
  if (!on) return;
  // Off and on again, so whatever the mark plays on activation starts over.
  on->setActive(false);
  on->setActive(true);
  shownMark_ = on;
  markLeft_ = markTime;
}

void KeltoGuardAttention::onLateUpdate() {
  KeltoPursuerBehavior* p = pursuer.get();
  if (!p || !p->user) return;
  if (p->aggro && !wasChasing_) {
    showMark(spottedMark.get(), lostMark.get());
    if (!spottedMessage.empty())
      if (KeltoGameGUI* gui = KeltoGameGUI::singleton.get()) gui->displayLoadPriorityMessage(spottedMessage);
  } else if (!p->aggro && wasChasing_ && gaveUp_) {
    showMark(lostMark.get(), spottedMark.get());
  }
  wasChasing_ = p->aggro;
  gaveUp_ = false;

  if (markLeft_ > 0) {
    KeltoGameManager* game = KeltoGameManager::singleton.get();
    markLeft_ -= world().clock().deltaTime();
    if (game && game->cutscene) markLeft_ = 0;
    if (markLeft_ <= 0) {
      if (SceneObject* m = spottedMark.get()) m->setActive(false);
      if (SceneObject* m = lostMark.get()) m->setActive(false);
    } else if (SceneObject* m = shownMark_.get()) {
      bool paused = game && game->pause;
      if (m->activeSelf() == paused) m->setActive(!paused);
    }
  }
  drawCone();
}

void KeltoGuardAttention::drawCone() {
  FanRenderer* f = cone.get();
  if (!f) return;
  f->rim.clear();
  KeltoPursuerBehavior& p = *pursuer.get();
  if (!conesShown(world()) || p.viewDistance <= 0) return;
  Rgba color = p.stunTime > 0 ? stunnedColor : !p.aggro ? patrolColor : p.sawPlayer() ? chaseColor : searchColor;
  f->centerColor = color;
  f->rimColor = {color.r, color.g, color.b, color.a * 0.35f};

  // The sight test's own geometry: from the pursuer's node, along its
  // entity's direction of travel (all around while it has none), as far as
  // its view distance, stopped by what blocks its sight. The rays run at the
  // walkers' wall-ray height: one along the ground could slip along the
  // bottom of a wall it ends in and draw the cone through it.
  Vec3 eye = p.node().position();
  Vec2 dir = p.user->movementDirection;
  float heading = std::atan2(dir.y, dir.x);
  bool allAround = dir.sqrLength() < 1e-10f || p.fieldOfView >= 180;
  float half = allAround ? kPi : p.fieldOfView * kPi / 180;
  int n = std::max(rays, 4);
  Physics* physics = world().service<Physics>();
  const Vec3 lift{0, KeltoEntity::kWallRayHeight, 0};
  f->center = eye + Vec3{0, kConeLift, 0};
  // One fan of rays: the walls round the guard are gathered once for all of
  // them, rather than each ray walking past every guard crowded near it.
  thread_local std::vector<Vec3> dirs;
  thread_local std::vector<float> reach;
  dirs.clear();
  for (int i = 0; i <= n; ++i) {
    float a = heading - half + 2 * half * static_cast<float>(i) / static_cast<float>(n);
    dirs.push_back({std::cos(a), 0, std::sin(a)});
  }
  reach.assign(dirs.size(), p.viewDistance);
  if (physics) physics->raycastFan(eye + lift, dirs, p.viewDistance, p.sightMask, reach);
  for (size_t i = 0; i < dirs.size(); ++i) f->rim.push_back(eye + dirs[i] * reach[i] + Vec3{0, kConeLift, 0});
}

KELTO_COMPONENT(KeltoGuardAttention, Script) {
  t.field("pursuer", &KeltoGuardAttention::pursuer, "the pursuer whose attention is shown");
  t.field("cone", &KeltoGuardAttention::cone, "draws the view cone on the ground");
  t.field("spottedMark", &KeltoGuardAttention::spottedMark, "shown over the guard when it spots the player");
  t.field("lostMark", &KeltoGuardAttention::lostMark, "shown over the guard when it gives up a chase");
  t.field("markTime", &KeltoGuardAttention::markTime, "seconds a mark stays up");
  t.field("spottedMessage", &KeltoGuardAttention::spottedMessage, "shown on the display when the guard spots the player; empty: none").means(meaning::kTextKey);
  t.field("patrolColor", &KeltoGuardAttention::patrolColor, "cone while it patrols");
  t.field("chaseColor", &KeltoGuardAttention::chaseColor, "cone while it sees the player");
  t.field("searchColor", &KeltoGuardAttention::searchColor, "cone while it runs to where it last saw the player");
  t.field("stunnedColor", &KeltoGuardAttention::stunnedColor, "cone while it is stunned");
  t.field("rays", &KeltoGuardAttention::rays, "rays that cut the cone at walls; more give a smoother edge");
}

}  // namespace kelto
