// What every enemy shares: membership in enemiesInPlay, the chase flag, the
// stun timer, the hit trigger that catches the player, the reveal indicator
// and the hooks the level designer binds.
#pragma once

#include <optional>
#include <vector>

#include "actors/kelto_entity.h"
#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"

namespace kelto {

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

  void onActivate() override;
  void onDeactivate() override;
  void onUpdate() override { frameStep(); }
  virtual void frameStep();

  void reset();
  void goAggro(bool doAggro);
  void stun(float timeToBeStunned);
};

}  // namespace kelto
