/*
 * Runs a save-data check component against small JSON documents held by a game manager and counts
 * which of its three events fire. A test builds a fixture, starts the manager with a document,
 * makes the check, then calls check() to compare a stored value or setNumber() to write one.
 * Written values are read back by parsing the manager's gameData again, so the tests cover the
 * stored text as well as the comparison.
 */
#include <gtest/gtest.h>

#include "engine/json/json_reader.h"
#include "engine/reflect/type_info.h"
#include "game/kelto_save_data_check.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// One counter per event, so a second firing or a wrong event shows up as well as a missing one.
struct Fired {
  int greater = 0, less = 0, equal = 0;
};

// The listeners keep a reference to fired, so the caller's Fired must stay alive for as long as
// the check can fire.
KeltoSaveDataCheck& makeCheck(World& w, Fired& fired, const std::string& key, int index, float ref) {
  auto* c = w.createObject("Check").add<KeltoSaveDataCheck>();
  c->nodeTarget = key;
  c->arrayIndex = index;
  c->numberComparison = ref;
  c->listenForGreater = c->listenForLess = c->listenForEqual = true;
  c->isGreater.addListener([&fired] { ++fired.greater; });
  c->isLess.addListener([&fired] { ++fired.less; });
  c->isEqual.addListener([&fired] { ++fired.equal; });
  return *c;
}

TEST(SaveDataCheck, ComparesStoredValues) {
  struct Case {
    const char* doc;
    const char* key;
    int index;
    float ref;
    int g, l, e;
  };
  // A missing key, index -1 and index 1 in a one-element array read as 0, hence equal to ref 0. A
  // plain value is read with index 0: 1.5 against 2 is less.
  const Case cases[] = {
      {"{}", "missing", 0, 0, 0, 0, 1},
      {"{\"clearedLevels\":[0,0,0,1]}", "clearedLevels", 3, 0, 1, 0, 0},
      {"{\"a\":[5]}", "a", -1, 0, 0, 0, 1},
      {"{\"a\":[5]}", "a", 1, 0, 0, 0, 1},
      {"{\"a\":\"2\"}", "a", 0, 2, 0, 0, 1},
      {"{\"a\":\"two\"}", "a", 0, 0, 0, 0, 1},
      {"{\"a\":\" -1.5e1 \"}", "a", 0, -15, 0, 0, 1},
      {"{\"a\":\"+.5\"}", "a", 0, 0.5f, 0, 0, 1},
      // Only decimal texts are numbers: these all read as 0.
      {"{\"a\":\"0x10\"}", "a", 0, 0, 0, 0, 1},
      {"{\"a\":\"inf\"}", "a", 0, 0, 0, 0, 1},
      {"{\"a\":\"nan\"}", "a", 0, 0, 0, 0, 1},
      {"{\"a\":\"2e\"}", "a", 0, 0, 0, 0, 1},
      {"{\"a\":\".\"}", "a", 0, 0, 0, 0, 1},
      {"{\"a\":1.5}", "a", 0, 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // A new fixture per row keeps one row's document and component out of the next.
    GameFixture f;
    f.startManager(c.doc);
    Fired fired;
    makeCheck(f.world(), fired, c.key, c.index, c.ref).check();
    EXPECT_EQ(fired.greater, c.g) << c.doc << " " << c.key;
    EXPECT_EQ(fired.less, c.l) << c.doc << " " << c.key;
    EXPECT_EQ(fired.equal, c.e) << c.doc << " " << c.key;
  }
}

TEST(SaveDataCheck, DisabledListenersDoNotFire) {
  GameFixture f;
  f.startManager("{\"a\":3}");
  Fired fired;
  auto& c = makeCheck(f.world(), fired, "a", 0, 1);
  // The stored 3 is greater than 1, so this is the one event that could fire; the other two stay
  // on to show that nothing falls through to them.
  c.listenForGreater = false;
  c.check();
  EXPECT_EQ(fired.greater + fired.less + fired.equal, 0);
}

TEST(SaveDataCheck, SetNumberWritesIntoArraysAndKeys) {
  GameFixture f;
  KeltoGameManager& gm = f.startManager("{\"clearedLevels\":[0,0,0,0,0,0,0,0,0,0],\"name\":\"x\",\"obj\":{\"k\":1}}");
  Fired fired;
  auto& c = makeCheck(f.world(), fired, "clearedLevels", 2, 0);
  c.setNumber(1);
  JsonValue doc = parseJsonOrNull(gm.gameData);
  EXPECT_EQ(doc["clearedLevels"].write(), "[0,0,1,0,0,0,0,0,0,0]");
  c.check();
  EXPECT_EQ(fired.greater, 1) << "seen before any save";

  // The array has ten elements, so index 10 is just past the end and the write makes it eleven
  // long.
  c.arrayIndex = 10;
  c.setNumber(7);
  EXPECT_EQ(parseJsonOrNull(gm.gameData)["clearedLevels"].size(), 11u) << "past the end appends";

  // The index is still 10, but these targets are not arrays: the string and the object are
  // replaced whole, and the unknown key is added last.
  c.nodeTarget = "name";
  c.setNumber(5);
  c.nodeTarget = "obj";
  c.setNumber(5);
  c.nodeTarget = "newKey";
  c.setNumber(2.5f);
  doc = parseJsonOrNull(gm.gameData);
  EXPECT_EQ(doc["name"].write(), "5");
  EXPECT_EQ(doc["obj"].write(), "5");
  EXPECT_EQ(doc.keys().back(), "newKey");
  EXPECT_EQ(doc["newKey"].write(), "2.5");
  // A float 0.1 widened to double is 0.10000000149..., so the writer must produce the short form.
  c.setNumber(0.1f);
  EXPECT_EQ(parseJsonOrNull(gm.gameData)["newKey"].write(), "0.1");
}

TEST(SaveDataCheck, NothingHappensWithoutManagerOrDocument) {
  GameFixture f;
  Fired fired;
  auto& c = makeCheck(f.world(), fired, "a", 0, 0);
  // No manager exists yet. Ref is 0, so treating this as a missing value would wrongly count as
  // equal.
  c.check();
  c.setNumber(3);
  EXPECT_EQ(fired.equal, 0);
  KeltoGameManager& gm = f.startManager("");
  c.check();
  c.setNumber(3);
  EXPECT_EQ(gm.gameData, "");
  EXPECT_EQ(fired.equal, 0);
}

TEST(SaveDataCheck, UnreadableDocumentIsNotRewritten) {
  GameFixture f;
  KeltoGameManager& gm = f.startManager("{\"a\":");
  Fired fired;
  makeCheck(f.world(), fired, "a", 0, 0).setNumber(3);
  EXPECT_EQ(gm.gameData, "{\"a\":");
  EXPECT_EQ(f.tw().log().countLevel(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace kelto
