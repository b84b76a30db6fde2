/*
 * Shows one level's stored record at a time and starts that level on request. Choosing a level
 * parses the save text held by the game manager, swaps the visible figure and fills the record
 * text, header and rank picture. levelTarget is the state shared between choosing and starting:
 * changeLevelTarget sets it after a range check, and startLevel reads it. The registrations at the
 * end publish the fields and the three operations under their names.
 */
#include "results/kelto_replay_menu.h"

#include "dialogue/kelto_text_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "game/text_format.h"
#include "menus/kelto_scene_transition.h"
#include "results/rank_table.h"
#include "results/stage_time_text.h"

namespace kelto {

bool KeltoReplayMenu::wasPlayed(const JsonValue& doc, int32_t levelIndex) {
  // A finish marks the record as set and the level as cleared; documents from
  // before the mark still count when their record holds a time or a reward.
  const JsonValue& record = doc["stageRecords"][levelIndex];
  // Any one of the four signs is enough. A record with a time of 75.5 but no mark counts as
  // played, while one holding only a death count does not.
  return doc["clearedLevels"][levelIndex].asInt() != 0 || record["set"].asInt() > 0 || record["time"].asNumber() > 0 ||
         record["rank"].asInt() > 0;
}

void KeltoReplayMenu::showLastPlayed() {
  // With five levels, a last index of 4 is shown as it is, while -1 or 5 falls back to 0. If the
  // menu has no levels, 0 is out of range too and changeLevelTarget logs it.
  const int32_t last = KeltoLevelManager::lastPlayed;
  changeLevelTarget(last >= 0 && last < static_cast<int32_t>(levels.size()) ? last : 0);
}

void KeltoReplayMenu::changeLevelTarget(int32_t levelIndex) {
  auto count = static_cast<int32_t>(levels.size());
  // A refused index returns before anything changes, so the level shown so far stays on screen and
  // stays the one startLevel uses.
  if (levelIndex < 0 || levelIndex >= count) {
    world().log().errorf("KeltoReplayMenu: no level {} to show (the menu has {}){}", levelIndex, count, object().whereInFile());
    return;
  }
  // levelTarget can come from scene data, so it is checked before it is used as an index. The old
  // figure goes off before the new one comes on; in the other order, choosing the same level again
  // would leave its figure hidden.
  if (levelTarget >= 0 && levelTarget < count)
    if (SceneObject* a = levels[static_cast<size_t>(levelTarget)].actor.get()) a->setActive(false);
  levelTarget = levelIndex;
  const level& shown = levels[static_cast<size_t>(levelIndex)];
  if (SceneObject* a = shown.actor.get()) a->setActive(true);

  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  // Parsed afresh on each call, so a result saved since the last one is seen. The record below
  // refers into doc, which has to stay alive until the texts are built.
  JsonValue doc = parseJsonOrNull(gm ? gm->gameData : std::string());
  const JsonValue& record = doc["stageRecords"][levelIndex];
  if (!wasPlayed(doc, levelIndex)) {
    // A level never finished has no record to show: no zeros, no rank picture.
    if (UIText* text = records.get()) {
      auto bank = KeltoTextLoader::GetTextBank("ui-levelselect-unplayed");
      text->text = bank.empty() ? std::string() : bank[0];
    }
    if (UIImage* header = selectionHeader.get()) header->sprite = shown.levelSprite;
    // The picture is disabled here, so the branch for played levels has to enable it again.
    if (UIImage* rank = rankImage.get()) rank->setEnabled(false);
    return;
  }
  if (UIText* text = records.get()) {
    auto bank = KeltoTextLoader::GetTextBank("ui-results-review");
    // The "rank" key holds the reward total, not a rank number: a reward of 120 with 45 shards
    // scores 165. Both are best values that may stem from different runs. The sum is made in 64
    // bits so that two large values cannot overflow.
    int64_t score = static_cast<int64_t>(record["rank"].asInt()) + record["shards"].asInt();
    // The order of this list decides which placeholder gets which value, from {0} for the time to
    // {6} for the score, so the bank's text depends on it.
    text->text = formatPlaceholders(bank.empty() ? std::string() : bank[0],
                                    {formatStageTime(static_cast<float>(record["time"].asNumber())),
                                     record["shards"].write(), record["bonus"].write(), record["secrets"].write(),
                                     record["deaths"].write(), record["streak"].write(), std::to_string(score)});
  }
  if (UIImage* header = selectionHeader.get()) header->sprite = shown.levelSprite;
  if (UIImage* rank = rankImage.get()) {
    rank->setEnabled(true);
    auto band = static_cast<size_t>(overallRankIndex(record["rank"].asInt()));
    if (band < rankSprites.size()) rank->sprite = rankSprites[band];
  }
}

void KeltoReplayMenu::startLevel() {
  // Checked here as well, because levelTarget may still hold its starting value from scene data,
  // which changeLevelTarget never saw.
  if (levelTarget < 0 || levelTarget >= static_cast<int32_t>(levels.size())) {
    world().log().errorf("KeltoReplayMenu: no level {} to start{}", levelTarget, object().whereInFile());
    return;
  }
  KeltoSceneTransition* t = transition.get();
  if (!t) {
    world().log().error("KeltoReplayMenu: no scene transition is bound; cannot start a level" + object().whereInFile());
    return;
  }
  t->changeScene(levels[static_cast<size_t>(levelTarget)].sceneTarget);
}

KELTO_RECORD_NAMED(KeltoReplayMenu::level, "level", KeltoReplayMenu_level) {
  t.field("levelTitle", &KeltoReplayMenu::level::levelTitle, "the level's name (for the scene's own use)");
  t.field("unlockedWindow", &KeltoReplayMenu::level::unlockedWindow, "the level's unlocked look (scene logic)");
  t.field("levelSprite", &KeltoReplayMenu::level::levelSprite, "the header picture while the level is shown");
  t.field("actor", &KeltoReplayMenu::level::actor, "the level's figure, shown only while it is shown");
  t.field("sceneTarget", &KeltoReplayMenu::level::sceneTarget, "the level's scene").means(meaning::kSceneName);
}

KELTO_COMPONENT(KeltoReplayMenu, Script) {
  t.field("levels", &KeltoReplayMenu::levels, "one entry per level, by level index");
  t.field("levelTarget", &KeltoReplayMenu::levelTarget, "the level shown (its starting value here)");
  t.field("records", &KeltoReplayMenu::records, "gets the shown level's best record (\"ui-results-review\")");
  t.field("rankSprites", &KeltoReplayMenu::rankSprites, "overall rank pictures S, A, B, C");
  t.field("rankImage", &KeltoReplayMenu::rankImage, "shows the best record's rank picture");
  t.field("selectionHeader", &KeltoReplayMenu::selectionHeader, "shows the shown level's picture");
  t.field("transition", &KeltoReplayMenu::transition, "the scene transition that starts a level");
  t.op("changeLevelTarget", &KeltoReplayMenu::changeLevelTarget, "show the level of this index");
  t.op("showLastPlayed", &KeltoReplayMenu::showLastPlayed, "shows the level played last in this run, or the first level");
  t.op("startLevel", &KeltoReplayMenu::startLevel, "start the shown level");
}

}  // namespace kelto
