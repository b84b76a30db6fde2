// The state and rules of the level in play: lives, shards, streaks, time,
// deaths and the spawn point, the shard quotas that fire level events, and the
// level-wide commands scene data binds (stun, reveal, frenzy, reset).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/node.h"
#include "engine/core/resource.h"

namespace kelto {

class KeltoLevelManager : public Script {
 public:
  struct shardQuotas {
    EventHook onQuotaReach;
    int32_t requirement = 0;
  };

  static Handle<KeltoLevelManager> singleton;
  // The records slot of the level played last in this run; -1 before any.
  static int32_t lastPlayed;
  // New best streaks of these lengths earn a life.
  static constexpr int32_t kFirstStreakLife = 200;
  static constexpr int32_t kSecondStreakLife = 500;

  int32_t levelIndex = 0;
  Handle<SceneObject> fullEnv;
  int32_t livesLeft = 3;
  int32_t shardsCollected = 0;
  int32_t shardStreak = 0;
  float timeTaken = 0;
  std::vector<Handle<SceneObject>> bonusShards;
  std::vector<Handle<SceneObject>> secretFiles;
  int32_t livesLost = 0;
  int32_t maxStreak = 0;
  std::vector<shardQuotas> m_shardQuotas;
  Handle<Node> yourSpawnPoint;
  std::shared_ptr<TextResource> rankingSheet;

  void onLoad() override;
  void onUpdate() override;

  void getShard();
  void die();
  void stunAllEnemies(float stunTime);
  void revealAllEnemies(bool isReveal);
  void frenzyAllEnemies();
  void changeYourSpawn(Node* spawn);
  void setYourSpawn(Node* target);
  void reset();
  void restoreToCheckpoint();
  void showEnv(bool show);

 private:
  KeltoLevelManager& recorded();
  void extraLife();
  // An actor that has left the level (off the mesh, off every floor) cannot
  // walk back: the player returns to the last checkpoint, an enemy home.
  void bringBackStrays();
};

}  // namespace kelto
