// The results screen's judging: each category counts the ranking-sheet entries
// the run missed, and that count is the rank reached; the reached entries'
// rewards add up to the run's reward, whose band picks the overall rank.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_level_manager.h"
#include "results/kelto_results_screen.h"
#include "results/rank_table.h"

namespace kelto {

// Counts the listed objects that are switched off themselves; activeSelf is asked, so a hidden
// parent is not meant to count. A handle that yields no object is left out: of five entries with
// two off and one gone, the result is 2.
int32_t KeltoResultsScreen::checkObjects(const std::vector<Handle<SceneObject>>& objects) const {
  int32_t inactive = 0;
  for (const auto& h : objects)
    if (const SceneObject* o = h.get(); o && !o->activeSelf()) ++inactive;
  return inactive;
}

// Goes through the sheet entry by entry and counts, per category, the thresholds the run misses;
// that count is then the index of the reached entry. This works only while thresholds ease from
// one entry to the next. With death limits of 0, 2 and 5, three deaths miss the first two, giving
// index 2, rank B. Rewards are added to totalReward, so a second call would add them again.
void KeltoResultsScreen::calculateRewards() {
  Log& log = world().log();
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  const TextResource* sheet = level ? level->rankingSheet.get() : nullptr;
  std::string sheetName = sheet && !sheet->path().empty() ? sheet->path() : std::string("(unnamed)");
  JsonParseResult parsed = parseJson(sheet ? sheet->text() : std::string());
  if (!sheet)
    log.warning("KeltoResultsScreen: the level has no ranking sheet; every category ranks S and pays nothing");
  else if (!parsed.ok())
    log.warningf("KeltoResultsScreen: ranking sheet '{}' does not read ({}); every category ranks S and pays nothing",
                 sheetName, parsed.error->toString());
  // Without a "ranks" array there are no entries to miss, so each category keeps index 0, rank S,
  // and finds no reward.
  const JsonValue& ranks = parsed.value["ranks"].isArray() ? parsed.value["ranks"] : JsonValue::null();

  // The run's value per category, and whether it misses a threshold.
  auto misses = [&](size_t category, const JsonValue& threshold) {
    // The case numbers are positions in kRankCategories: time, bonus shards, secrets, deaths,
    // streak. Reordering that table means changing this switch, the one in penalty and both text
    // arrays below. Meeting a threshold exactly is never a miss.
    switch (category) {
      case 0:
        // The threshold is narrowed to float to match statTime; compared as a double, a time of
        // 83.42 could differ from a limit of 83.42 by rounding alone.
        return statTime > static_cast<float>(threshold.asNumber());
      case 1:
        return statBonusShards < threshold.asInt();
      case 2:
        return statSecrets < threshold.asInt();
      case 3:
        return statDeaths > threshold.asInt();
      default:
        return statStreak < threshold.asInt();
    }
  };
  auto penalty = [&](size_t category, const std::string& limit) {
    switch (category) {
      case 0:
        return fmt::format("PENALTY ASSESSED: Time {} took longer than {}", statTime, limit);
      case 1:
        return fmt::format("PENALTY ASSESSED: Bonus {} is less than {}", statBonusShards, limit);
      case 2:
        return fmt::format("PENALTY ASSESSED: Secrets {} is less than {}", statSecrets, limit);
      case 3:
        return fmt::format("PENALTY ASSESSED: Died a total of {} times, beating out {}", statDeaths, limit);
      default:
        return fmt::format("PENALTY ASSESSED: A streak of of {} stinks compared to {}", statStreak, limit);
    }
  };

  std::array<int32_t, kRankCategories.size()> missed{};
  for (int i = 0; i < static_cast<int>(ranks.size()); ++i) {
    const JsonValue& entry = ranks[i];
    log.info(entry.write());
    log.info("Scanning RANK " + std::to_string(i));
    for (size_t c = 0; c < kRankCategories.size(); ++c) {
      const RankCategory& cat = kRankCategories[c];
      // An entry without a threshold for this category cannot be missed, so the last rank can be
      // given by leaving the threshold out.
      if (!thresholdPresent(entry, cat.threshold)) {
        log.info(std::string("This is rank C. Don't do ") + cat.name);
        continue;
      }
      const JsonValue& threshold = entry[cat.threshold];
      if (misses(c, threshold)) {
        log.info(penalty(c, threshold.write()));
        ++missed[c];
      }
    }
  }
  log.infof("Final penalty: {}/{}/{}/{}/{}", missed[0], missed[1], missed[2], missed[3], missed[4]);

  // A sheet that lets a category miss every one of the four ranks would point
  // past the rank letters: such a category ranks C.
  std::string overrun;
  std::array<int32_t, kRankCategories.size()> rank{};
  for (size_t c = 0; c < kRankCategories.size(); ++c) {
    if (missed[c] > kLowestRank)
      overrun += fmt::format("{}{} {}", overrun.empty() ? "" : ", ", kRankCategories[c].name, missed[c]);
    rank[c] = std::min(missed[c], kLowestRank);
  }
  if (!overrun.empty())
    log.warningf("Ranking sheet '{}' lets a category miss four or more ranks ({} missed); it ranks C", sheetName,
                 overrun);

  // Both arrays follow the order of kRankCategories, because the loop below uses one index for all
  // three. A text that is not bound gives a null pointer and is skipped.
  const std::array<UIText*, 5> rankTexts{timeRank.get(), bonusShardRank.get(), secretsRank.get(), deathsRank.get(),
                                         streakRank.get()};
  const std::array<UIText*, 5> bonusTexts{timeBonus.get(), bonusShardsBonus.get(), secretsBonus.get(),
                                          deathsBonus.get(), streakBonus.get()};
  for (size_t c = 0; c < kRankCategories.size(); ++c) {
    const JsonValue& reward = ranks[rank[c]][kRankCategories[c].reward];
    totalReward += reward.asInt();
    if (rankTexts[c]) rankTexts[c]->text = kRankLetters[static_cast<size_t>(rank[c])];
    // With a reward below 1 the text keeps whatever it already shows; no "+0" is written.
    if (bonusTexts[c] && reward.asInt() >= 1) bonusTexts[c]->text = fmt::format("+{}", reward.write());
  }
}

// Needs the finished totalReward, so it runs after calculateRewards. The band comes from the whole
// sum, not from the five single ranks.
void KeltoResultsScreen::applyOverallRank() {
  // A total of 99 switches the diary text off, 100 leaves it as it is; nothing here switches it
  // on.
  if (totalReward < 100)
    if (UIText* diary = diaryBonus.get()) diary->setEnabled(false);
  auto band = static_cast<size_t>(overallRankIndex(totalReward));
  if (UIImage* picture = finalRank.get()) {
    if (band < rankImages.size())
      picture->sprite = rankImages[band];
    else
      world().log().warningf("KeltoResultsScreen: no rank picture {} (rankImages holds {}){}", band, rankImages.size(),
                             object().whereInFile());
  }
}

}  // namespace kelto
