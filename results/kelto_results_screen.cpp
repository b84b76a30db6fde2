// The results screen's flow: start-up (capture, rank, store), the count-up
// texts that follow the reveal's interpolation values, the advance control and
// the experience count. Every wait is in real time, so a stopped game clock
// never holds the screen.
#include "results/kelto_results_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "dialogue/kelto_text_loader.h"
#include "engine/anim/clip_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "game/text_format.h"
#include "results/stage_time_text.h"

namespace kelto {
namespace {

std::string firstEntry(const char* bank) {
  auto entries = KeltoTextLoader::GetTextBank(bank);
  // The fallback "{0}" keeps the value visible when the bank has no entry: the formatted text is
  // then just the number.
  return entries.empty() ? std::string("{0}") : entries[0];
}

// Rounds down, so the full value appears only at the end of the reveal: 7 shows as 3 at 0.5 and as
// 7 at 1. Clamping keeps an animation that overshoots from showing more than was reached.
int32_t countUp(int32_t value, float interpo) {
  return static_cast<int32_t>(std::floor(static_cast<float>(value) * std::clamp(interpo, 0.0f, 1.0f)));
}

void setText(const Handle<UIText>& h, std::string text) {
  if (UIText* t = h.get()) t->text = std::move(text);
}

}  // namespace

void KeltoResultsScreen::onStart() {
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  if (!level) {
    world().log().error("KeltoResultsScreen: no level manager is running; there is no run to show" + object().whereInFile());
    return;
  }
  statTime = level->timeTaken;
  statShards = level->shardsCollected;
  // Objects that are switched off make up the count and the list's length the total, so five
  // listed with two off end as "2/5".
  statBonusShards = checkObjects(level->bonusShards);
  statBonusShardsTotal = static_cast<int32_t>(level->bonusShards.size());
  statSecrets = checkObjects(level->secretFiles);
  statSecretsTotal = static_cast<int32_t>(level->secretFiles.size());
  statDeaths = level->livesLost;
  statStreak = level->maxStreak;
  // Has to come last: ranking and storing both work from the stat fields filled above.
  SaveRecords();
}

void KeltoResultsScreen::onUpdate() { refreshCountUp(); }

// Rebuilds each text from the fixed stat and the current interpolation value, so no progress is
// stored and a skipped frame does no harm. The time is scaled without rounding down first: 80
// seconds at 0.25 show as 20.
void KeltoResultsScreen::refreshCountUp() {
  setText(timeTaken, formatStageTime(statTime * std::clamp(timeInterpo, 0.0f, 1.0f)));
  setText(shards, std::to_string(countUp(statShards, shardsInterpo)));
  setText(bonusShards,
          std::to_string(countUp(statBonusShards, bonusShardsInterpo)) + "/" + std::to_string(statBonusShardsTotal));
  setText(secrets, std::to_string(countUp(statSecrets, secretsInterpo)) + "/" + std::to_string(statSecretsTotal));
  setText(deaths, std::to_string(countUp(statDeaths, deathsInterpo)));
  setText(streak, std::to_string(countUp(statStreak, streakInterpo)));
}

void KeltoResultsScreen::onDeactivate() {
  // A routine ends with its object; a count cut off that way has to be
  // startable again when the screen comes back.
  isCounting = false;
}

void KeltoResultsScreen::advance() {
  // The way on is taken once: a second press while the next scene loads would
  // start a second change of scene.
  if (left_) return;
  // The reveal is sped up rather than cut off, so it still plays through to its end. Returning
  // here keeps the press that hurries the reveal from also starting the count or leaving.
  if (ClipAnimation* reveal = skippableAnimation.get(); reveal && reveal->isActiveAndEnabled() && reveal->isPlaying()) {
    for (ClipState& s : reveal->states()) s.speed = 8;
    return;
  }
  // SaveRecords sets this before it marks the level as cleared, so it tells of earlier finishes
  // and not of this one.
  if (levelAlreadyBeaten) {
    // Set before the event is invoked, so a handler that leads back into advance returns at once.
    left_ = true;
    onEndBeaten.invoke();
    return;
  }
  if (isCounting) {
    hurry_ = true;
    return;
  }
  if (countFinished_) {
    left_ = true;
    onEndNotBeaten.invoke();
    return;
  }
  startRoutine(resultsCounting());
}

void KeltoResultsScreen::showLivesAndSp(const JsonValue& levels, int32_t level) {
  // Past the sheet's last entry the player keeps the top level's lives and sp.
  int32_t last = static_cast<int32_t>(levels.size()) - 1;
  // With five entries, level 7 reads entry 4. For an empty sheet last is -1, and the inner max
  // turns the index into 0 instead of a negative one.
  const JsonValue& entry = levels[std::min(level, std::max(last, 0))];
  setText(livesCounter, fmt::format("x{}", entry["lives"].write()));
  setText(spCounter, fmt::format("x{}", entry["sp"].write()));
}

// Runs the shown total up to the stored one in small steps, raising the level whenever its
// threshold is reached. It depends on SaveRecords: preLevel was read before the payout, the target
// is read after it, and so levels gained through the payout are played out here.
Routine KeltoResultsScreen::resultsCounting() {
  isCounting = true;
  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  int32_t shownLevel = preLevel;
  const int32_t target = gm ? parseJsonOrNull(gm->gameData)["totalShards"].asInt() : 0;
  // Held by value inside the routine, since levels and the entries taken from it refer into this
  // document across the waits.
  const JsonValue sheet = parseJsonOrNull(gm && gm->progressionSystem ? gm->progressionSystem->text() : std::string());
  const JsonValue& levels = sheet["levels"];
  const auto n = static_cast<int32_t>(levels.size());
  int32_t threshold = levels[shownLevel]["next"].asInt();
  const std::string levelFormat = firstEntry("ui-exp-level");
  const std::string shardFormat = firstEntry("ui-exp-shards");
  // Captures by reference, so each call prints the level of that moment; levels count from 0
  // inside and from 1 on screen.
  auto showLevel = [&] { setText(levelCounter, formatPlaceholders(levelFormat, {std::to_string(shownLevel + 1)})); };
  auto showShards = [&] { setText(shardCounter, formatPlaceholders(shardFormat, {std::to_string(expShardCounting)})); };

  showLevel();
  showShards();
  showLivesAndSp(levels, shownLevel);
  if (SceneObject* panel = expScreen.get()) panel->setActive(true);
  if (!hurry_) co_await WaitRealSeconds{1.0f};
  if (AudioSource* tick = tickingNoise.get()) tick->play();
  while (expShardCounting < target) {
    // The min makes the count land on the target exactly: for 100 it goes from 99 to 100, not 102.
    expShardCounting = std::min(expShardCounting + 3, target);
    // Fixed before any level-up in this step. On reaching the top level, the meter's parent is
    // therefore hidden in the next step, if one follows.
    const bool belowTop = shownLevel < n - 1;
    if (UIImage* meter = expMeter.get()) {
      if (belowTop)
        meter->setFillAmount(static_cast<float>(expShardCounting) / static_cast<float>(threshold));
      else if (Node* parent = meter->node().parent())
        parent->object().setActive(false);
    }
    showShards();
    if (belowTop && expShardCounting >= threshold) {
      // Refers to the old level's entry, so it has to be taken before shownLevel moves on; the
      // one-up message appears only if the lives differ between the two.
      const JsonValue& before = levels[shownLevel]["lives"];
      ++shownLevel;
      showLevel();
      if (SceneObject* up = levelUpMessage.get()) {
        // Off and on again, so its appearance starts over.
        up->setActive(false);
        up->setActive(true);
      }
      if (SceneObject* oneUp = oneUpMessage.get()) oneUp->setActive(false);
      threshold = levels[shownLevel]["next"].asInt();
      if (!(levels[shownLevel]["lives"] == before))
        if (SceneObject* oneUp = oneUpMessage.get()) oneUp->setActive(true);
      showLivesAndSp(levels, shownLevel);
    }
    // hurry_ is read anew in each step, so a press during the count lets the remaining steps run
    // through without waiting.
    if (!hurry_) co_await WaitRealSeconds{0.01f};
  }
  if (AudioSource* tick = tickingNoise.get()) tick->stop();
  // Both flags change together: the next advance then finds no running count to hurry and takes
  // the way on.
  isCounting = false;
  countFinished_ = true;
}

}  // namespace kelto
