/*
 * Keeps the counters of the level being played and carries out its level-wide commands. Loading
 * records the instance and takes the starting lives from the progression sheet, for which the game
 * manager must already be recorded. Each frame then adds play time and returns strayed actors,
 * while getShard and die change the counters as play goes on. Counter and spawn commands act on
 * the recorded manager; stun, reveal and frenzy walk the enemies' shared list. A capture is
 * counted by die, but moving everyone back is the separate job of reset.
 */
#include "game/kelto_level_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "actors/kelto_enemy_behavior_base.h"
#include "actors/kelto_entity_player.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/reflect/register.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_game_manager.h"

namespace kelto {

Handle<KeltoLevelManager> KeltoLevelManager::singleton;
int32_t KeltoLevelManager::lastPlayed = -1;
// Puts both statics back to their starting values; otherwise lastPlayed could carry a slot over
// where -1 should mean that no level was played.
KELTO_STATIC_RESET({
  KeltoLevelManager::singleton = nullptr;
  KeltoLevelManager::lastPlayed = -1;
});

// Sends a call made on any instance to the recorded one, so counters are not split between two
// managers. With none recorded, the instance called serves itself.
KeltoLevelManager& KeltoLevelManager::recorded() {
  KeltoLevelManager* m = singleton.get();
  return m ? *m : *this;
}

void KeltoLevelManager::onLoad() {
  singleton = this;
  // Set before the checks below, so the slot is known even when the level keeps its default lives.
  lastPlayed = levelIndex;
  revealAllEnemies(false);
  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  if (!gm) {
    world().log().warning("KeltoLevelManager: no game manager is running; the level keeps its default lives" + object().whereInFile());
    return;
  }
  // The result counts the thresholds passed in a row, so it runs from 0 to the number of levels.
  // With five levels and all five passed it is 5, and the clamp below reads index 4.
  int32_t level = gm->getProgressionLevel();
  JsonValue sheet = parseJsonOrNull(gm->progressionSystem ? gm->progressionSystem->text() : std::string());
  const JsonValue& levels = sheet["levels"];
  if (levels.empty()) {
    world().log().warning("KeltoLevelManager: the progression sheet has no levels; the level keeps its default lives" + object().whereInFile());
    return;
  }
  // A shard total past the sheet's last threshold keeps the top level's lives
  // (reading past the end would start every level with none).
  livesLeft = levels[std::min(level, static_cast<int32_t>(levels.size()) - 1)]["lives"].asInt();
}

void KeltoLevelManager::onUpdate() {
  // Time spent paused, in a cutscene or without a game manager does not count towards timeTaken.
  if (!KeltoGameManager::isGoing()) return;
  timeTaken += world().clock().deltaTime();
  if (singleton.get() == this) bringBackStrays();
}

void KeltoLevelManager::bringBackStrays() {
  KeltoEntityPlayer* player = KeltoEntityPlayer::singleton.get();
  KeltoEntity* body = player ? player->entityTarget.get() : nullptr;
  // Without a spawn point there is nowhere to send the player, so a stray is then neither moved
  // nor logged.
  if (body && yourSpawnPoint && body->outsideWalkableArea()) {
    world().log().warningf("{} left the level at {}; back to the last checkpoint{}", body->object().name(),
                           positionText(body->node().position()), body->object().whereInFile());
    body->MoveToPosition(yourSpawnPoint.get());
  }
  auto& list = KeltoEnemyBehaviorBase::enemiesInPlay;
  if (!list) return;
  // Resetting an enemy runs its own code, which may change the shared list, so the loop walks a
  // copy and checks each handle again.
  std::vector<Handle<KeltoEnemyBehaviorBase>> copy(list->begin(), list->end());
  for (auto& e : copy) {
    KeltoEnemyBehaviorBase* enemy = e.get();
    KeltoEntity* user = enemy ? enemy->user.get() : nullptr;
    if (!user || !user->outsideWalkableArea()) continue;
    world().log().warningf("{} left the level at {}; back to its post{}", user->object().name(),
                           positionText(user->node().position()), user->object().whereInFile());
    enemy->reset();
  }
}

void KeltoLevelManager::getShard() {
  KeltoLevelManager& m = recorded();
  ++m.shardsCollected;
  ++m.shardStreak;
  // Only a new best streak can earn a life, so a length pays once. Reaching 200 for the first time
  // gives a life and sets maxStreak to 200; after a capture, a second climb to 200 fails this
  // test.
  if (m.shardStreak > m.maxStreak) {
    if (m.shardStreak == kFirstStreakLife || m.shardStreak == kSecondStreakLife) m.extraLife();
    m.maxStreak = m.shardStreak;
  }
  // Copy: a quota's hook may edit the list.
  auto quotas = m.m_shardQuotas;
  // The count rises by one per call, so the equality test cannot step over a requirement. Quotas
  // with the same number all fire, in list order.
  for (const shardQuotas& q : quotas)
    if (m.shardsCollected == q.requirement) q.onQuotaReach.invoke();
}

void KeltoLevelManager::extraLife() {
  // The life is added first and does not depend on the display, which only shows the notice.
  ++livesLeft;
  if (KeltoGameGUI* gui = KeltoGameGUI::singleton.get())
    if (SceneObject* notice = gui->extraLifeMessage.get()) notice->setActive(true);
}

// Ends the streak but keeps maxStreak, which guards the streak lives. Nothing stops livesLeft at 0
// here, so readers must expect negative values.
void KeltoLevelManager::die() {
  KeltoLevelManager& m = recorded();
  m.shardStreak = 0;
  ++m.livesLost;
  --m.livesLeft;
  m.revealAllEnemies(false);
}

void KeltoLevelManager::stunAllEnemies(float stunTime) {
  auto& list = KeltoEnemyBehaviorBase::enemiesInPlay;
  if (!list) return;
  // Stuns add up: an enemy with 2 seconds left that is stunned for 3 more ends with 5.
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->stunTime += stunTime;
}

void KeltoLevelManager::revealAllEnemies(bool isReveal) {
  auto& list = KeltoEnemyBehaviorBase::enemiesInPlay;
  if (!list) return;
  // Copy: switching an indicator runs its scripts, which may switch enemies.
  std::vector<Handle<KeltoEnemyBehaviorBase>> copy(list->begin(), list->end());
  for (auto& e : copy)
    if (KeltoEnemyBehaviorBase* enemy = e.get())
      if (SceneObject* r = enemy->revealIndicator.get()) r->setActive(isReveal);
}

void KeltoLevelManager::frenzyAllEnemies() {
  auto& list = KeltoEnemyBehaviorBase::enemiesInPlay;
  if (!list) return;
  std::vector<Handle<KeltoEnemyBehaviorBase>> copy(list->begin(), list->end());
  for (auto& e : copy)
    if (KeltoEnemyBehaviorBase* enemy = e.get()) enemy->onFrenzy.invoke();
}

void KeltoLevelManager::changeYourSpawn(Node* spawn) { recorded().yourSpawnPoint = spawn; }

void KeltoLevelManager::setYourSpawn(Node* target) { recorded().yourSpawnPoint = target; }

// Returns enemies through their own reset and the player to the last spawn point. Lives, shards,
// streak and time stay as they are.
void KeltoLevelManager::reset() {
  KeltoLevelManager& m = recorded();
  if (auto& list = KeltoEnemyBehaviorBase::enemiesInPlay) {
    std::vector<Handle<KeltoEnemyBehaviorBase>> copy(list->begin(), list->end());
    for (auto& e : copy)
      if (KeltoEnemyBehaviorBase* enemy = e.get()) enemy->reset();
  }
  if (KeltoEntityPlayer* p = KeltoEntityPlayer::singleton.get())
    if (KeltoEntity* e = p->entityTarget.get()) e->MoveToPosition(m.yourSpawnPoint.get());
}

// Moves nobody: it sets a flat 3 lives, whatever the progression sheet gave at load.
void KeltoLevelManager::restoreToCheckpoint() { recorded().livesLeft = 3; }

void KeltoLevelManager::showEnv(bool show) {
  if (SceneObject* env = recorded().fullEnv.get()) env->setActive(show);
}

KELTO_RECORD_NAMED(KeltoLevelManager::shardQuotas, "shardQuotas", KeltoLevelManager_shardQuotas) {
  t.field("onQuotaReach", &KeltoLevelManager::shardQuotas::onQuotaReach, "called when the shards taken reach the requirement");
  t.field("requirement", &KeltoLevelManager::shardQuotas::requirement, "the number of shards that calls the hook");
}

KELTO_COMPONENT(KeltoLevelManager, Script) {
  using M = KeltoLevelManager;
  t.field("levelIndex", &M::levelIndex, "this level's slot (0 to 9) in the save document's records");
  t.field("fullEnv", &M::fullEnv, "the environment object showEnv switches on and off");
  t.field("livesLeft", &M::livesLeft, "lives left; the progression sheet sets it as the level loads");
  t.field("shardsCollected", &M::shardsCollected, "shards taken so far; set as it plays");
  t.field("shardStreak", &M::shardStreak, "shards taken since the last capture; set as it plays");
  t.field("timeTaken", &M::timeTaken, "seconds of play so far; set as it plays");
  t.field("bonusShards", &M::bonusShards, "the bonus shards the results screen counts (each one hidden counts as taken)");
  t.field("secretFiles", &M::secretFiles, "the secret files the results screen counts (each one hidden counts as found)");
  t.field("livesLost", &M::livesLost, "captures so far; set as it plays");
  t.field("maxStreak", &M::maxStreak, "the longest streak so far; set as it plays");
  t.field("m_shardQuotas", &M::m_shardQuotas, "hooks called when the shards taken reach a number");
  t.field("yourSpawnPoint", &M::yourSpawnPoint, "where the player goes back to after a capture or on leaving the level; checkpoints change it").means(meaning::kNavPoint);
  t.field("rankingSheet", &M::rankingSheet, "the ranking sheet of the results screen (copy Data/Ranking01.json)");
  t.op("getShard", &M::getShard);
  t.op("die", &M::die);
  t.op("stunAllEnemies", &M::stunAllEnemies);
  t.op("revealAllEnemies", &M::revealAllEnemies);
  t.op("frenzyAllEnemies", &M::frenzyAllEnemies);
  t.op("changeYourSpawn", &M::changeYourSpawn).takes(meaning::kNavPoint);
  t.op("setYourSpawn", &M::setYourSpawn).takes(meaning::kNavPoint);
  t.op("reset", &M::reset);
  t.op("restoreToCheckpoint", &M::restoreToCheckpoint);
  t.op("showEnv", &M::showEnv);
}

}  // namespace kelto
