// What every enemy shares: membership in enemiesInPlay, the chase flag, the
// stun timer, the hit trigger that catches the player, the reveal indicator
// and the hooks the level designer binds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "actors/kelto_entity.h"
#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"

namespace kelto {

// An object switch an enemy sets every frame. The set is skipped while the
// target, the state asked for and the World's switch count are what they were
// after the last set: no object's own switch has changed and nothing has been
// freed since, so the target is still as that set left it, and the frame does
// not read the target (nor its handle's token) again.
struct KeptSwitch {
  const void* target = nullptr;
  uint64_t stamp = 0;
  bool on = false;
  bool known = false;
  bool holds(const void* t, bool state, uint64_t now) const { return known && t == target && state == on && now == stamp; }
  void note(const void* t, bool state, uint64_t now) {
    target = t;
    on = state;
    stamp = now;
    known = true;
  }
};

class KeltoEnemyBehaviorBase : public Script {
 public:
  // Every enemy that is active now, in order of activation. Absent until the
  // first enemy of the run activates.
  static std::optional<std::vector<KeltoEnemyBehaviorBase*>> enemiesInPlay;

  // The hooks and the indicator come first and what every frame reads last,
  // so that it lies together with the frame's fields of the enemy types.
  EventHook onSpotted;
  EventHook onLoseTarget;
  EventHook onFrenzy;
  Handle<SceneObject> revealIndicator;
  Handle<KeltoEntity> user;
  Handle<SceneObject> hitTrigger;
  Vec3 targetPoint;
  float stunTime = 0;
  bool aggro = false;
  bool bossEnemy = false;

 private:
  KeptSwitch hitSwitch_;

 public:

  void onActivate() override;
  void onDeactivate() override;
  void onUpdate() override { frameStep(); }
  virtual void frameStep();

  void reset();
  void goAggro(bool doAggro);
  void stun(float timeToBeStunned);
};

}  // namespace kelto
