/*
 * Puts a KeltoGameManager through its activation, its save document, its level count and its pause
 * gate, inside a new GameFixture per test or per table row. Text goes in through the preference
 * GameData or the default document; activation picks one into gameData, and the tests read back
 * gameData, the store, the notice and the log. Where objects are built by hand, fields are filled
 * while the object is off, because activation reads them at once. The recorded manager in
 * singleton is shared state: static calls and calls on other managers go through it.
 */
#include <gtest/gtest.h>

#include "engine/json/json_reader.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_manager.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

TEST(GameManager, FirstStartUsesDefaultDocumentAndShowsEmptyNotice) {
  GameFixture f;
  auto& infoObj = f.world().createObject("SaveInfo");
  infoObj.setActive(false);
  auto* info = infoObj.add<UIText>();
  info->text = "placeholder";
  auto& o = f.world().createObject("GameManager");
  // The object is off while the manager is added, so defaultSave and saveInfo are set before
  // activation reads them. The checks after setActive(true) need no step: the start runs inside
  // that call.
  o.setActive(false);
  auto* gm = o.add<KeltoGameManager>();
  gm->defaultSave = std::make_shared<TextResource>("{\"totalShards\":7}");
  gm->saveInfo = info;
  o.setActive(true);
  EXPECT_EQ(KeltoGameManager::singleton.get(), gm);
  EXPECT_EQ(gm->gameData, "{\"totalShards\":7}");
  // With nothing stored, the notice is overwritten with an empty text and its object switched on,
  // though it began hidden with a placeholder.
  EXPECT_EQ(info->text, "");
  EXPECT_TRUE(infoObj.activeSelf());
  EXPECT_TRUE(o.persistent());
}

TEST(GameManager, StoredDocumentWinsAndShowsTheSaveNotice) {
  GameFixture f;
  // The store is filled before activation and no default document is given, so the 42 below can
  // come from nowhere else.
  f.prefs().setString("GameData", "{\"totalShards\":42}");
  auto& infoObj = f.world().createObject("SaveInfo");
  auto* info = infoObj.add<UIText>();
  auto& o = f.world().createObject("GameManager");
  o.setActive(false);
  auto* gm = o.add<KeltoGameManager>();
  gm->saveInfo = info;
  o.setActive(true);
  EXPECT_EQ(gm->gameData, "{\"totalShards\":42}");
  EXPECT_EQ(info->text, "Loaded!");
}

TEST(GameManager, DamagedStoredDocumentIsKeptAsideNotSavedOver) {
  // Three kinds of damage: a document cut off before its closing brace, a stored but empty text,
  // and well-formed JSON that is an array where an object is needed.
  for (std::string damaged : {std::string("{\"totalShards\":4"), std::string(""), std::string("[1,2]")}) {
    GameFixture f;
    f.prefs().setString("GameData", damaged);
    KeltoGameManager& gm = f.startManager("{\"totalShards\":0}");
    EXPECT_EQ(gm.gameData, "{\"totalShards\":0}") << damaged;
    // One damaged start logs one error. The loop further down leans on this, since a later error
    // line would overwrite kept.
    EXPECT_EQ(f.tw().log().countLevel(LogLevel::Error), 1u) << damaged;
    // Once the damage is kept aside, the store holds the default document: the
    // next start reads that, and does not keep the same damage a second time.
    EXPECT_EQ(f.prefs().getString("GameData"), "{\"totalShards\":0}") << damaged;
    // The damaged text survives under a key of its own, so a later save loses nothing.
    gm.saveGameData();
    bool kept = false;
    for (const auto& line : f.tw().log().lines())
      if (line.level == LogLevel::Error) {
        // The key is taken from the log line, where it stands in single quotes. With the opening
        // quote at 10 and the closing one at 30, substr(11, 19) gives the key without either
        // quote.
        auto start = line.text.find("'GameData.damaged-");
        ASSERT_NE(start, std::string::npos);
        auto end = line.text.find('\'', start + 1);
        std::string key = line.text.substr(start + 1, end - start - 1);
        kept = f.prefs().getString(key) == damaged;
      }
    EXPECT_TRUE(kept) << damaged;
  }
}

TEST(GameManager, SecondManagerDestroysItsOwnObject) {
  GameFixture f;
  KeltoGameManager& first = f.startManager("{\"a\":1}");
  // Changed on the first manager after its start, so a second start that reset or replaced it
  // would show in the checks below.
  first.language = "Klingon";
  first.pause = true;
  KeltoGameManager& second = f.startManager("{\"b\":2}");
  // The step destroys the second manager, so its reference must not be used afterwards; the handle
  // can still be asked whether it is gone.
  Handle<KeltoGameManager> h(&second);
  f.tw().step();
  EXPECT_FALSE(h);
  EXPECT_EQ(KeltoGameManager::singleton.get(), &first);
  EXPECT_EQ(first.gameData, "{\"a\":1}");
  EXPECT_EQ(first.language, "Klingon");
  EXPECT_TRUE(first.pause);
}

TEST(GameManager, ReactivatingTheRecordedManagerKeepsIt) {
  GameFixture f;
  KeltoGameManager& gm = f.startManager();
  Handle<KeltoGameManager> h(&gm);
  // Activation runs again while singleton already names this same manager. It has to compare
  // itself with the recorded one, or it would take itself for a duplicate and be destroyed in the
  // step.
  gm.object().setActive(false);
  gm.object().setActive(true);
  f.tw().step();
  EXPECT_TRUE(h);
  EXPECT_EQ(KeltoGameManager::singleton.get(), &gm);
}

TEST(GameManager, ProgressionLevelCountsReachedThresholds) {
  struct Case {
    // Kept as text so that fractions such as 10.25 enter the document exactly as written.
    const char* total;
    const char* levels;
    int expected;
  };
  // The level is the count of thresholds at or below the total: 10 against 0, 10 and 20 reaches
  // two, 9 reaches one. With 10.25 against 10.75 both sides become 10, so that threshold counts
  // too.
  const Case cases[] = {
      {"0", "[{next:0},{next:10}]", 1},
      {"0", "[{next:5},{next:10}]", 0},
      {"10", "[{next:0},{next:10},{next:20}]", 2},
      {"9", "[{next:0},{next:10},{next:20}]", 1},
      {"99", "[{next:0},{next:10},{next:20}]", 3},
      {"5", "[{lives:3},{next:10}]", 1},  // a missing next reads as 0: reached
      // Both sides are read as integers, truncated toward zero.
      {"10.25", "[{next:0},{next:10.75},{next:20}]", 2},
      {"9.99", "[{next:0},{next:10},{next:20}]", 1},
  };
  for (const Case& c : cases) {
    GameFixture f;
    std::string doc = std::string("{\"totalShards\":") + c.total + "}";
    KeltoGameManager& gm = f.startManager(doc, std::string("{levels:") + c.levels + "}");
    EXPECT_EQ(gm.getProgressionLevel(), c.expected) << c.total << " " << c.levels;
    EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, "Level is " + std::to_string(c.expected)));
  }
  // A sheet with no levels list has no threshold to reach and gives level 0.
  GameFixture f;
  EXPECT_EQ(f.startManager("{\"totalShards\":3}", "{}").getProgressionLevel(), 0);
}

TEST(GameManager, ResetReplacesArraysWithTemplateLengthsAndKeepsOtherKeys) {
  GameFixture f;
  // The arrays are chosen on both sides of the template length of 10: clearedLevels has 2 entries
  // and must grow, enotes has 12 and must shrink. secretFiles and the power arrays are absent and
  // must be created.
  KeltoGameManager& gm = f.startManager(
      "{\"clearedLevels\":[1,1],\"stageRecords\":[{\"set\":1}],\"totalShards\":900,\"enotes\":[1,2,3,4,5,6,7,8,9,10,11,12],\"custom\":\"x\"}");
  gm.resetProgress();
  JsonValue doc = parseJsonOrNull(gm.gameData);
  EXPECT_EQ(doc["clearedLevels"].size(), 10u);
  EXPECT_EQ(doc["enotes"].size(), 10u);
  EXPECT_EQ(doc["secretFiles"].size(), 32u);
  EXPECT_EQ(doc["powerUpgrades"].size(), 10u);
  EXPECT_EQ(doc["powerUsedCount"].size(), 10u);
  EXPECT_EQ(doc["totalShards"].asInt(), 0);
  EXPECT_EQ(doc["clearedLevels"][0].asInt(), 0);
  EXPECT_EQ(doc["stageRecords"][0]["set"].asInt(), 1);
  EXPECT_EQ(doc["custom"].asString(), "x");
  // Existing keys keep their place; new ones are appended.
  EXPECT_EQ(doc.keys()[0], "clearedLevels");
  // totalShards went from 900 to 0 but is still the third key, so its value was replaced in place.
  EXPECT_EQ(doc.keys()[2], "totalShards");
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, "Progress is reset"));
}

TEST(GameManager, ResetWithoutSaveLeavesTheStoredDocument) {
  GameFixture f;
  f.prefs().setString("GameData", "{\"totalShards\":77}");
  KeltoGameManager& gm = f.startManager();
  // The reset changes gameData in memory; the store keeps 77 until saveGameData writes the new
  // document over it.
  gm.resetProgress();
  EXPECT_EQ(f.prefs().getString("GameData"), "{\"totalShards\":77}");
  gm.saveGameData();
  EXPECT_EQ(f.prefs().getString("GameData"), gm.gameData);
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, gm.gameData));
}

TEST(GameManager, PauseAndCutsceneGateIsGoing) {
  GameFixture f;
  EXPECT_FALSE(KeltoGameManager::isGoing()) << "no manager: stopped";
  KeltoGameManager& gm = f.startManager();
  EXPECT_TRUE(KeltoGameManager::isGoing());
  gm.doPause(true);
  EXPECT_FALSE(KeltoGameManager::isGoing());
  EXPECT_EQ(f.world().clock().timeScale(), 0.0f);
  gm.doPause(false);
  EXPECT_EQ(f.world().clock().timeScale(), 1.0f);
  gm.doCutscene(true);
  EXPECT_FALSE(KeltoGameManager::isGoing());
  // A cutscene stops isGoing but leaves the time scale at 1, where a pause sets it to 0.
  EXPECT_EQ(f.world().clock().timeScale(), 1.0f);
}

TEST(GameManager, OperationsActOnTheRecordedManager) {
  GameFixture f;
  KeltoGameManager& gm = f.startManager();
  auto& o = f.world().createObject("Stray");
  // Never activated, so it never records itself. Its doPause still reaches the recorded manager
  // and leaves its own flag alone.
  o.setActive(false);
  auto* stray = o.add<KeltoGameManager>();
  stray->doPause(true);
  EXPECT_TRUE(gm.pause);
  EXPECT_FALSE(stray->pause);
}

}  // namespace
}  // namespace kelto
