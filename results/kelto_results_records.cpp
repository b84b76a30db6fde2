// The results screen's saving step: the stage records of the finished level
// (the first clear's values, and the best value of each key over all
// finishes), the payout of a first clear into "totalShards", the cleared mark,
// and one save. Payout and cleared mark reach the store in the same document
// write, so no interruption can leave one without the other.
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "dialogue/kelto_text_loader.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "game/text_format.h"
#include "results/kelto_results_screen.h"

namespace kelto {
namespace {

// The per-level slots of the save document: as many as the reset writes into
// "clearedLevels".
int32_t levelSlots() {
  static const auto slots = static_cast<int32_t>(parseJsonOrNull(KeltoGameManager::kResetTemplate)["stages"].size());
  return slots;
}

// A 32-bit time stored as its own shortest decimal (75.5, 83.42), so the
// document reads back to exactly the float it came from.
JsonValue floatNumber(float v) {
  std::string text = fmt::format("{}", v);
  return JsonValue(std::strtod(text.c_str(), nullptr));
}

// Makes doc[key] an array long enough to hold `index` (padded with `fill`)
// and, when `fill` is an object, an object at `index`; each repair is logged,
// nothing else is touched.
void ensureSlot(JsonValue& doc, const char* key, int32_t index, const JsonValue& fill, Log& log) {
  if (!doc[key].isArray()) {
    log.warningf("Save data: \"{}\" is not an array; made a new one to store this level's results", key);
    doc.set(key, JsonValue::array());
  }
  JsonValue& list = *doc.find(key);
  if (static_cast<int32_t>(list.size()) <= index) {
    log.warningf("Save data: \"{}\" holds {} entries, too few for level index {}; added the missing ones", key,
                 list.size(), index);
    while (static_cast<int32_t>(list.size()) <= index) list.push(fill);
  }
  JsonValue& slot = *list.findAt(index);
  if (fill.isObject() && !slot.isObject()) {
    log.warningf("Save data: \"{}\"[{}] is not an object; replaced it to store this level's results", key, index);
    slot = fill;
  }
}

}  // namespace

void KeltoResultsScreen::writeRecord(JsonValue& record) const {
  record.set("time", floatNumber(statTime));
  record.set("shards", statShards);
  record.set("bonus", statBonusShards);
  record.set("secrets", statSecrets);
  record.set("deaths", statDeaths);
  record.set("streak", statStreak);
  record.set("rank", totalReward);
}

void KeltoResultsScreen::improveRecord(JsonValue& record) const {
  if (static_cast<float>(record["time"].asNumber()) > statTime) record.set("time", floatNumber(statTime));
  if (record["shards"].asInt() < statShards) record.set("shards", statShards);
  if (record["bonus"].asInt() < statBonusShards) record.set("bonus", statBonusShards);
  if (record["secrets"].asInt() < statSecrets) record.set("secrets", statSecrets);
  if (record["deaths"].asInt() > statDeaths) record.set("deaths", statDeaths);
  if (record["streak"].asInt() < statStreak) record.set("streak", statStreak);
  if (record["rank"].asInt() < totalReward) record.set("rank", totalReward);
}

void KeltoResultsScreen::SaveRecords() {
  Log& log = world().log();
  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  JsonValue doc = gm ? parseJsonOrNull(gm->gameData) : JsonValue();
  preLevel = gm ? gm->getProgressionLevel() : 0;
  calculateRewards();
  applyOverallRank();
  auto showReward = [&] {
    if (UIText* t = totalShardReward.get()) {
      auto bank = KeltoTextLoader::GetTextBank("ui-results-totalShards");
      t->text = formatPlaceholders(bank.empty() ? std::string("{0}") : bank[0],
                                   {std::to_string(static_cast<int64_t>(totalReward) + statShards)});
    }
  };
  if (!gm) {
    log.error("KeltoResultsScreen: no game manager is running; the results are not stored");
    showReward();
    return;
  }
  const int32_t index = level ? level->levelIndex : 0;
  if (index < 0 || index >= levelSlots()) {
    log.errorf(
        "KeltoResultsScreen: level index {} is outside the save document's level slots (0 to {}); "
        "the results are not stored",
        index, levelSlots() - 1);
    showReward();
    return;
  }
  if (!doc.isObject()) {
    log.warning("Save data: the document does not read as an object; the results start a new one");
    doc = JsonValue::object();
  }
  ensureSlot(doc, "clearedLevels", index, JsonValue(0), log);
  ensureSlot(doc, "stageRecordsStory", index, JsonValue::object(), log);
  ensureSlot(doc, "stageRecords", index, JsonValue::object(), log);

  if (doc["clearedLevels"][index].asInt() <= 0) writeRecord(*doc.find("stageRecordsStory")->findAt(index));
  JsonValue& best = *doc.find("stageRecords")->findAt(index);
  if (best["set"].asInt() <= 0) {
    writeRecord(best);
    best.set("set", 1);
  } else {
    improveRecord(best);
  }
  levelAlreadyBeaten = doc["clearedLevels"][index].asInt() > 0;
  if (!levelAlreadyBeaten)
    doc.set("totalShards", static_cast<int64_t>(doc["totalShards"].asInt64()) + totalReward + statShards);
  showReward();
  doc.find("clearedLevels")->setAt(index, 1);
  gm->gameData = doc.write();
  gm->saveGameData();
}

}  // namespace kelto
