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

  Handle<KeltoEntity> user;
  bool aggro = false;
  Vec3 targetPoint;
  EventHook onSpotted;
  EventHook onLoseTarget;
  EventHook onFrenzy;
  float stunTime = 0;
  Handle<SceneObject> revealIndicator;
  Handle<SceneObject> hitTrigger;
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
