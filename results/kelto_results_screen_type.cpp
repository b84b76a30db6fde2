#include "engine/anim/clip_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "results/kelto_results_screen.h"

namespace kelto {

KELTO_COMPONENT(KeltoResultsScreen, Script) {
  using R = KeltoResultsScreen;
  t.field("skippableAnimation", &R::skippableAnimation);
  t.field("mainResultsPanel", &R::mainResultsPanel);
  t.field("isCounting", &R::isCounting);
  t.field("timeTaken", &R::timeTaken);
  t.field("timeInterpo", &R::timeInterpo);
  t.field("timeBonus", &R::timeBonus);
  t.field("timeRank", &R::timeRank);
  t.field("shards", &R::shards);
  t.field("shardsInterpo", &R::shardsInterpo);
  t.field("shardsBonus", &R::shardsBonus);
  t.field("bonusShards", &R::bonusShards);
  t.field("bonusShardsInterpo", &R::bonusShardsInterpo);
  t.field("bonusShardsBonus", &R::bonusShardsBonus);
  t.field("bonusShardRank", &R::bonusShardRank);
  t.field("secrets", &R::secrets);
  t.field("secretsInterpo", &R::secretsInterpo);
  t.field("secretsBonus", &R::secretsBonus);
  t.field("secretsRank", &R::secretsRank);
  t.field("deaths", &R::deaths);
  t.field("deathsInterpo", &R::deathsInterpo);
  t.field("deathsBonus", &R::deathsBonus);
  t.field("deathsRank", &R::deathsRank);
  t.field("streak", &R::streak);
  t.field("streakInterpo", &R::streakInterpo);
  t.field("streakBonus", &R::streakBonus);
  t.field("streakRank", &R::streakRank);
  t.field("totalReward", &R::totalReward);
  t.field("totalShardReward", &R::totalShardReward);
  t.field("rankImages", &R::rankImages);
  t.field("finalRank", &R::finalRank);
  t.field("diaryBonus", &R::diaryBonus);
  t.field("levelAlreadyBeaten", &R::levelAlreadyBeaten);
  t.field("tickingNoise", &R::tickingNoise);
  t.field("expScreen", &R::expScreen);
  t.field("expMeter", &R::expMeter);
  t.field("levelCounter", &R::levelCounter);
  t.field("shardCounter", &R::shardCounter);
  t.field("livesCounter", &R::livesCounter);
  t.field("spCounter", &R::spCounter);
  t.field("levelUpMessage", &R::levelUpMessage);
  t.field("oneUpMessage", &R::oneUpMessage);
  t.field("onEndNotBeaten", &R::onEndNotBeaten);
  t.field("onEndBeaten", &R::onEndBeaten);
  t.op("advance", &R::advance);
}

}  // namespace kelto
