/*
 * Binds members of the results screen to the string names under which the engine's reflection
 * knows them. Each field call pairs a name with a pointer to member and a line of help text, and
 * the op call at the end does the same for a method. No screen is touched here: the pointers only
 * say where in an instance a value lies. The compiler checks the pointers but not the strings, so
 * a renamed member needs its string changed by hand.
 */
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
  t.field("skippableAnimation", &R::skippableAnimation, "the reveal; advance plays it 8 times faster");
  t.field("mainResultsPanel", &R::mainResultsPanel, "the results panel (for the scene's own use)");
  t.field("isCounting", &R::isCounting, "true while the experience count runs");
  // Each ranked category brings a shown text, an Interpo number for its count-up, and texts for
  // the reward and the rank. The plain shards further down have no rank field, as they are not
  // among kRankCategories.
  t.field("timeTaken", &R::timeTaken, "the counted-up time");
  t.field("timeInterpo", &R::timeInterpo, "reveal progress of the time (0 to 1, driven by the reveal)");
  t.field("timeBonus", &R::timeBonus, "gets \"+\" and the time's reward");
  t.field("timeRank", &R::timeRank, "gets the time's rank letter");
  t.field("shards", &R::shards, "the counted-up shards");
  t.field("shardsInterpo", &R::shardsInterpo, "reveal progress of the shards");
  t.field("shardsBonus", &R::shardsBonus, "a text beside the shards (not written)");
  t.field("bonusShards", &R::bonusShards, "the counted-up bonus shards, with their total");
  t.field("bonusShardsInterpo", &R::bonusShardsInterpo, "reveal progress of the bonus shards");
  t.field("bonusShardsBonus", &R::bonusShardsBonus, "gets \"+\" and the bonus shards' reward");
  // The name is singular, bonusShardRank, while its three neighbours start with bonusShards; a
  // lookup that builds the name from the category's key would miss it.
  t.field("bonusShardRank", &R::bonusShardRank, "gets the bonus shards' rank letter");
  t.field("secrets", &R::secrets, "the counted-up secret files, with their total");
  t.field("secretsInterpo", &R::secretsInterpo, "reveal progress of the secret files");
  t.field("secretsBonus", &R::secretsBonus, "gets \"+\" and the secret files' reward");
  t.field("secretsRank", &R::secretsRank, "gets the secret files' rank letter");
  t.field("deaths", &R::deaths, "the counted-up deaths");
  t.field("deathsInterpo", &R::deathsInterpo, "reveal progress of the deaths");
  t.field("deathsBonus", &R::deathsBonus, "gets \"+\" and the deaths' reward");
  t.field("deathsRank", &R::deathsRank, "gets the deaths' rank letter");
  t.field("streak", &R::streak, "the counted-up best streak");
  t.field("streakInterpo", &R::streakInterpo, "reveal progress of the best streak");
  t.field("streakBonus", &R::streakBonus, "gets \"+\" and the streak's reward");
  t.field("streakRank", &R::streakRank, "gets the streak's rank letter");
  t.field("totalReward", &R::totalReward, "reward shards of the run; the ranking adds to this starting value");
  t.field("totalShardReward", &R::totalShardReward, "shows the shards this finish won (\"ui-results-totalShards\")");
  // The order matches the indices of overallRankIndex: a reward sum of 85 gives 1, the second
  // picture, A.
  t.field("rankImages", &R::rankImages, "overall rank pictures S, A, B, C");
  t.field("finalRank", &R::finalRank, "shows the overall rank picture");
  t.field("diaryBonus", &R::diaryBonus, "notice switched off unless the overall rank is S");
  t.field("levelAlreadyBeaten", &R::levelAlreadyBeaten, "true on a replay (set when the screen starts)");
  t.field("tickingNoise", &R::tickingNoise, "plays while the experience count runs");
  t.field("expScreen", &R::expScreen, "the experience panel, shown when the count begins");
  t.field("expMeter", &R::expMeter, "the experience meter (fill); its parent hides at the top level");
  t.field("levelCounter", &R::levelCounter, "the level shown during the count (\"ui-exp-level\")");
  t.field("shardCounter", &R::shardCounter, "the shard count (\"ui-exp-shards\")");
  t.field("livesCounter", &R::livesCounter, "the lives of the shown level");
  t.field("spCounter", &R::spCounter, "the sp of the shown level");
  t.field("levelUpMessage", &R::levelUpMessage, "shown anew at each level-up");
  t.field("oneUpMessage", &R::oneUpMessage, "shown when a level-up changes the lives");
  // A first clear moves on after the count, a replay straight after the reveal, hence two separate
  // events to wire.
  t.field("onEndNotBeaten", &R::onEndNotBeaten, "the way on after a first clear's count");
  t.field("onEndBeaten", &R::onEndBeaten, "the way on after a replay's reveal");
  // One operation covers all these effects, so what a call does depends on how far the screen has
  // come.
  t.op("advance", &R::advance, "hurry the reveal, start or hurry the count, or leave");
}

}  // namespace kelto
