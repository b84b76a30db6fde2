// The results screen of a finished level, activated inside the level's scene:
// it copies the run from the level manager, ranks it against the level's
// ranking sheet, stores the stage records and pays a first clear (one save),
// counts the statistics up while its reveal plays, and on a first clear runs
// the player's shard total up the experience meter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"

namespace kelto {

class AudioSource;
class ClipAnimation;
class JsonValue;
class Sprite;
class UIImage;
class UIText;

class KeltoResultsScreen : public Script {
 public:
  Handle<ClipAnimation> skippableAnimation;
  Handle<SceneObject> mainResultsPanel;
  // True while the experience count runs.
  bool isCounting = false;

  Handle<UIText> timeTaken;
  float timeInterpo = 0;
  Handle<UIText> timeBonus;
  Handle<UIText> timeRank;

  Handle<UIText> shards;
  float shardsInterpo = 0;
  Handle<UIText> shardsBonus;

  Handle<UIText> bonusShards;
  float bonusShardsInterpo = 0;
  Handle<UIText> bonusShardsBonus;
  Handle<UIText> bonusShardRank;

  Handle<UIText> secrets;
  float secretsInterpo = 0;
  Handle<UIText> secretsBonus;
  Handle<UIText> secretsRank;

  Handle<UIText> deaths;
  float deathsInterpo = 0;
  Handle<UIText> deathsBonus;
  Handle<UIText> deathsRank;

  Handle<UIText> streak;
  float streakInterpo = 0;
  Handle<UIText> streakBonus;
  Handle<UIText> streakRank;

  // The reward shards of the run; the ranking adds to what it holds.
  int32_t totalReward = 0;
  Handle<UIText> totalShardReward;
  // Overall rank pictures in the order S, A, B, C.
  std::vector<std::shared_ptr<Sprite>> rankImages;
  Handle<UIImage> finalRank;
  // Switched off unless the overall rank is S.
  Handle<UIText> diaryBonus;

  bool levelAlreadyBeaten = false;
  Handle<AudioSource> tickingNoise;
  Handle<SceneObject> expScreen;
  Handle<UIImage> expMeter;
  Handle<UIText> levelCounter;
  Handle<UIText> shardCounter;
  Handle<UIText> livesCounter;
  Handle<UIText> spCounter;
  Handle<SceneObject> levelUpMessage;
  Handle<SceneObject> oneUpMessage;
  // The way on after a first clear: the advance after the finished count.
  EventHook onEndNotBeaten;
  // The way on after a replay: the advance after the reveal.
  EventHook onEndBeaten;

  void onStart() override;
  void onUpdate() override;
  void onDeactivate() override;

  // Bound to the screen's advance control: fast-forwards the reveal, then
  // starts the experience count (first clear) or leaves (replay); during the
  // count it hurries the count on; after the count it leaves. It leaves once.
  void advance();
  // Ranks the run against the level's ranking sheet, adds the reward to
  // totalReward and writes the rank letters and bonus texts.
  void calculateRewards();

 private:
  int32_t checkObjects(const std::vector<Handle<SceneObject>>& objects) const;
  void applyOverallRank();
  void SaveRecords();
  // Writes this run's seven values into a record object, in record key order.
  void writeRecord(JsonValue& record) const;
  void improveRecord(JsonValue& record) const;
  void refreshCountUp();
  Routine resultsCounting();
  void showLivesAndSp(const JsonValue& levels, int32_t level);

  float statTime = 0;
  int32_t statShards = 0;
  int32_t statBonusShards = 0;
  int32_t statBonusShardsTotal = 0;
  int32_t statSecrets = 0;
  int32_t statSecretsTotal = 0;
  int32_t statDeaths = 0;
  int32_t statStreak = 0;
  int32_t preLevel = 0;
  int32_t expShardCounting = 0;
  // The count has run to its end once: the next advance leaves the screen.
  bool countFinished_ = false;
  // The player asked the running count to finish: it stops waiting between steps.
  bool hurry_ = false;
  // onEndBeaten or onEndNotBeaten has been invoked.
  bool left_ = false;
};

}  // namespace kelto
