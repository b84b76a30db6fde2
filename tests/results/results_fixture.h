// A finished level for the results screen's tests: a game manager with a
// save document of ten level slots, a level manager holding the run's
// statistics, its bonus shards and secret files, a ranking sheet, and a
// results screen whose outputs are plain texts and images to read back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/anim/clip_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/json/json_reader.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_level_manager.h"
#include "results/kelto_results_screen.h"
#include "tests/support/game_fixture.h"

namespace kelto::test {

// A run as the level manager holds it when the level ends.
struct RunStats {
  float time = 50;
  int shards = 100;
  int bonusTaken = 3, bonusTotal = 3;
  int secretsTaken = 2, secretsTotal = 2;
  int deaths = 0;
  int streak = 120;
};

// S, A, B with all five thresholds, C with none; every S reward is 20, A 15,
// B 10, C 5 (all five S: 100).
inline const char* kStandardSheet = R"({"ranks":[
  {"time":60,"bonusShards":3,"secrets":2,"deaths":0,"streak":100,
   "timeReward":20,"bonusShardsReward":20,"secretsReward":20,"deathsReward":20,"streakReward":20},
  {"time":90,"bonusShards":2,"secrets":1,"deaths":1,"streak":50,
   "timeReward":15,"bonusShardsReward":15,"secretsReward":15,"deathsReward":15,"streakReward":15},
  {"time":120,"bonusShards":1,"secrets":1,"deaths":3,"streak":20,
   "timeReward":10,"bonusShardsReward":10,"secretsReward":10,"deathsReward":10,"streakReward":10},
  {"timeReward":5,"bonusShardsReward":5,"secretsReward":5,"deathsReward":5,"streakReward":5}
]})";

// Ten empty level slots, as the shipped default save has them.
inline std::string freshSave(int totalShards = 0) {
  std::string tenZeros = "[0,0,0,0,0,0,0,0,0,0]", tenRecords = "[{},{},{},{},{},{},{},{},{},{}]";
  return "{\"clearedLevels\":" + tenZeros + ",\"totalShards\":" + std::to_string(totalShards) +
         ",\"stageRecords\":" + tenRecords + ",\"stageRecordsStory\":" + tenRecords + "}";
}

inline const char* kProgression = R"({"levels":[{"next":100,"lives":3,"sp":1},{"next":200,"lives":3,"sp":2},
  {"next":300,"lives":4,"sp":"2b"},{"next":400,"lives":5,"sp":3}]})";

class ResultsFixture {
 public:
  explicit ResultsFixture(const std::string& save = freshSave(), const std::string& progression = kProgression) {
    f.writeAsset("Text/Kelto English.json", R"({"ui-results-totalShards":["+{0} shards"],
      "ui-exp-level":["Level {0}"],"ui-exp-shards":["{0} shards"],
      "ui-results-review":["{0}|{1}|{2}|{3}|{4}|{5}|{6}"], "ui-levelselect-unplayed":["not played"]})");
    gm = &f.startManager(save, progression);
    for (const char* name : {"S", "A", "B", "C"}) {
      auto s = std::make_shared<Sprite>();
      s->setPath(std::string("Rank/") + name);
      rankPictures.push_back(s);
    }
  }

  World& world() { return f.world(); }
  LogCapture& log() { return f.tw().log(); }
  JsonValue document() const { return parseJsonOrNull(gm->gameData); }
  JsonValue stored() { return parseJsonOrNull(f.prefs().getStringOr(KeltoGameManager::kStoreKey)); }

  // A level manager (recorded as the running level) that played `run`.
  KeltoLevelManager& level(const RunStats& run, const std::string& sheet = kStandardSheet, int index = 0) {
    auto& o = world().createObject("Level");
    o.setActive(false);
    auto* lm = o.add<KeltoLevelManager>();
    lm->levelIndex = index;
    if (!sheet.empty()) {
      lm->rankingSheet = std::make_shared<TextResource>(sheet);
      lm->rankingSheet->setPath("Data/TestRanking");
    }
    auto pickups = [&](const char* name, int taken, int total, std::vector<Handle<SceneObject>>& into) {
      for (int i = 0; i < total; ++i) {
        auto& p = world().createObject(name);
        p.setActive(i >= taken);
        into.push_back(&p);
      }
    };
    pickups("Bonus", run.bonusTaken, run.bonusTotal, lm->bonusShards);
    pickups("Secret", run.secretsTaken, run.secretsTotal, lm->secretFiles);
    o.setActive(true);
    lm->timeTaken = run.time;
    lm->shardsCollected = run.shards;
    lm->livesLost = run.deaths;
    lm->maxStreak = run.streak;
    return *lm;
  }

  // A results screen with every output bound; inactive until show().
  KeltoResultsScreen& screen() {
    auto& o = world().createObject("Results");
    o.setActive(false);
    auto* r = o.add<KeltoResultsScreen>();
    auto text = [&](const char* name, Handle<UIText>& field) {
      auto* t = world().createObject(name, &o.node()).add<UIText>();
      field = t;
      texts[name] = t;
    };
    text("timeTaken", r->timeTaken);
    text("timeBonus", r->timeBonus);
    text("timeRank", r->timeRank);
    text("shards", r->shards);
    text("bonusShards", r->bonusShards);
    text("bonusShardsBonus", r->bonusShardsBonus);
    text("bonusShardRank", r->bonusShardRank);
    text("secrets", r->secrets);
    text("secretsBonus", r->secretsBonus);
    text("secretsRank", r->secretsRank);
    text("deaths", r->deaths);
    text("deathsBonus", r->deathsBonus);
    text("deathsRank", r->deathsRank);
    text("streak", r->streak);
    text("streakBonus", r->streakBonus);
    text("streakRank", r->streakRank);
    text("totalShardReward", r->totalShardReward);
    text("diaryBonus", r->diaryBonus);
    r->rankImages = rankPictures;
    r->finalRank = world().createObject("FinalRank", &o.node()).add<UIImage>();
    auto& exp = world().createObject("Exp", &o.node());
    exp.setActive(false);
    r->expScreen = &exp;
    auto& meterFrame = world().createObject("MeterFrame", &exp.node());
    r->expMeter = world().createObject("Meter", &meterFrame.node()).add<UIImage>();
    text("levelCounter", r->levelCounter);
    text("shardCounter", r->shardCounter);
    text("livesCounter", r->livesCounter);
    text("spCounter", r->spCounter);
    auto notice = [&](const char* name, Handle<SceneObject>& field) {
      auto& n = world().createObject(name, &exp.node());
      n.setActive(false);
      field = &n;
    };
    notice("LevelUp", r->levelUpMessage);
    notice("OneUp", r->oneUpMessage);
    auto& tick = world().createObject("Tick", &o.node());
    r->tickingNoise = tick.add<AudioSource>();
    r->tickingNoise->clip = AudioClip::silence(0.5f);
    r->tickingNoise->loop = true;
    results = r;
    return *r;
  }

  // Activates the screen and steps the frame that runs its start-up.
  KeltoResultsScreen& show() {
    if (!results) screen();
    results->object().setActive(true);
    f.tw().step();
    return *results;
  }
  // The whole finish of `run`: level, screen, start-up.
  KeltoResultsScreen& finish(const RunStats& run, const std::string& sheet = kStandardSheet, int index = 0) {
    level(run, sheet, index);
    screen();
    return show();
  }

  std::string text(const std::string& name) { return texts.at(name)->text; }
  std::string rankPicture() {
    auto& s = results->finalRank->sprite;
    return s ? s->path() : std::string("none");
  }
  std::vector<std::string> rankLetters() {
    return {text("timeRank"), text("bonusShardRank"), text("secretsRank"), text("deathsRank"), text("streakRank")};
  }

  GameFixture f;
  KeltoGameManager* gm = nullptr;
  KeltoResultsScreen* results = nullptr;
  std::vector<std::shared_ptr<Sprite>> rankPictures;
  std::map<std::string, UIText*> texts;
};

inline const std::string S = "<color=yellow>S</color>";

}  // namespace kelto::test
