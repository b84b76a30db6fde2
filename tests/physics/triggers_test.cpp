#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/reflect/register.h"
#include "tests/physics/physics_fixture.h"

namespace kelto {
namespace {

using test::makeBox;

// Writes "<own name> enter <other name>" for each notice into a shared list.
struct TriggerLog : Script {
  static std::vector<std::string>* lines;
  void onTriggerEnter(SceneObject& other) override { note("enter", other); }
  void onTriggerExit(SceneObject& other) override { note("exit", other); }
  void note(const char* what, SceneObject& other) {
    if (lines) lines->push_back(object().name() + " " + what + " " + other.name());
  }
};
std::vector<std::string>* TriggerLog::lines = nullptr;
KELTO_COMPONENT(TriggerLog, Script) {}

using Lines = std::vector<std::string>;

Lines sorted(Lines l) {
  std::sort(l.begin(), l.end());
  return l;
}

class TriggersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TriggerLog::lines = &lines;
    zone = &makeBox(tw, "zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zone->add<TriggerLog>();
    player = &makeBox(tw, "player", {10, 0, 0}, {0.5f, 0.5f, 0.5f});
    player->add<TriggerLog>();
    tw.step();
  }
  void TearDown() override { TriggerLog::lines = nullptr; }
  Lines take() { return std::exchange(lines, {}); }

  test::TestWorld tw;
  Lines lines;
  SceneObject* zone = nullptr;
  SceneObject* player = nullptr;
};

TEST_F(TriggersTest, EnterOnceWhileInsideThenExitOnLeaving) {
  EXPECT_EQ(take(), Lines{});
  player->node().setPosition({0.5f, 0, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter player", "player enter zone"}));
  for (float x : {0.0f, -0.5f, 0.7f}) {
    player->node().setPosition({x, 0, 0});
    tw.step();
  }
  EXPECT_EQ(take(), Lines{});
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 1u);
  player->node().setPosition({3, 0, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone exit player", "player exit zone"}));
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 0u);
}

TEST_F(TriggersTest, WarpingInAndOutCounts) {
  // A warp between frames is seen at the next physics step; out and back
  // within one frame is no visit at all.
  player->node().setPosition({0, 0, 0});
  tw.step();
  player->node().setPosition({50, 0, 0});
  tw.step();
  player->node().setPosition({0, 0, 0});
  player->node().setPosition({60, 0, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter player", "player enter zone", "zone exit player", "player exit zone"}));
}

TEST_F(TriggersTest, DeactivatedInsideExitsAtOnceAndOnlyTheOtherSideHears) {
  player->node().setPosition({0, 0, 0});
  tw.step();
  take();
  player->setActive(false);
  // Delivered at the moment of deactivation, not a frame later.
  EXPECT_EQ(take(), (Lines{"zone exit player"}));
  tw.step();
  EXPECT_EQ(take(), Lines{});
  player->setActive(true);
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter player", "player enter zone"}));
  zone->setActive(false);
  EXPECT_EQ(take(), (Lines{"player exit zone"}));
}

TEST_F(TriggersTest, DisablingTheColliderExitsBothSides) {
  player->node().setPosition({0, 0, 0});
  tw.step();
  take();
  zone->get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(take(), (Lines{"zone exit player", "player exit zone"}));
  tw.step();
  EXPECT_EQ(take(), Lines{});
}

TEST_F(TriggersTest, DestroyedInsideExitsBeforeItIsFreed) {
  player->node().setPosition({0, 0, 0});
  tw.step();
  take();
  player->destroy();
  EXPECT_EQ(take(), Lines{});  // destruction waits for the end of the frame
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone exit player"}));
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 0u);
  tw.step();
  EXPECT_EQ(take(), Lines{});
}

TEST_F(TriggersTest, OnePairPerTwoObjectsHoweverManyCollidersTouch) {
  auto* second = player->add<SphereCollider>();
  second->radius = 0.3f;
  second->center = {0.2f, 0, 0};
  second->refreshShape();
  player->node().setPosition({0, 0, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter player", "player enter zone"}));
  // Losing one of the two touching colliders leaves the pair inside.
  second->setEnabled(false);
  tw.step();
  EXPECT_EQ(take(), Lines{});
  player->get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(take(), (Lines{"zone exit player", "player exit zone"}));
}

TEST_F(TriggersTest, TwoTriggersAndAnObjectsOwnCollidersPairOnce) {
  auto& other = makeBox(tw, "other", {0.5f, 0, 0}, {1, 1, 1}, 0, true);
  other.add<TriggerLog>();
  // The zone's object gets a solid collider as well; it must not pair with itself.
  zone->add<SphereCollider>();
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter other", "other enter zone"}));
  tw.step();
  EXPECT_EQ(take(), Lines{});
}

TEST_F(TriggersTest, SolidCollidersDoNotPairWithoutATrigger) {
  makeBox(tw, "crate", {10, 0, 0}, {1, 1, 1});  // overlaps the player, neither is a trigger
  tw.step();
  EXPECT_EQ(take(), Lines{});
}

TEST_F(TriggersTest, StillAndMovingSidesAreBothNoticed) {
  // A trigger that stays put sees what arrives, what is added inside it, and
  // what grows into it; a trigger that moves sees what it moves onto.
  auto& crate = makeBox(tw, "crate", {0, 5, 0});
  tw.step();
  EXPECT_EQ(take(), Lines{});
  crate.node().setPosition({0, 0.5f, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter crate"}));
  makeBox(tw, "dropped", {0.2f, 0, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter dropped"}));
  makeBox(tw, "pillar", {0, 0, 3}, {1, 1, 1});
  tw.step();
  EXPECT_EQ(take(), Lines{});
  auto* zoneBox = zone->get<BoxCollider>();
  zoneBox->size = {2, 2, 6};
  zoneBox->refreshShape();
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter pillar"}));
  zone->node().setPosition({10, 0, 0});  // onto the player, away from the rest
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone exit crate", "zone exit dropped", "zone exit pillar", "zone enter player",
                           "player enter zone"}));
}

TEST_F(TriggersTest, ShuttingTheWorldDownDeliversNoExits) {
  Lines mine;
  {
    test::TestWorld other;
    auto& z = makeBox(other, "zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    z.add<TriggerLog>();
    auto& p = makeBox(other, "player", {0, 0, 0});
    p.add<TriggerLog>();
    other.step();
    mine = take();
  }
  EXPECT_EQ(mine, (Lines{"zone enter player", "player enter zone"}));
  EXPECT_EQ(take(), Lines{});
}

// A script that reacts to entering by switching the other object off.
struct Despawner : Script {
  void onTriggerEnter(SceneObject& other) override { other.setActive(false); }
};
KELTO_COMPONENT(Despawner, Script) {}

TEST_F(TriggersTest, ReactionsThatDeactivateDoNotLeaveHalfPairs) {
  zone->add<Despawner>();
  player->node().setPosition({0, 0, 0});
  tw.step();
  // The zone's log heard the enter before the despawner ran, or after; either
  // way every enter it heard is matched by an exit, and the player heard no
  // exit after going inactive.
  Lines got = take();
  int zoneEnters = 0, zoneExits = 0;
  for (auto& l : got) {
    if (l == "zone enter player") ++zoneEnters;
    if (l == "zone exit player") ++zoneExits;
    EXPECT_NE(l, "player exit zone");
  }
  EXPECT_EQ(zoneEnters, 1);
  EXPECT_EQ(zoneExits, 1);
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 0u);
  tw.step();
  EXPECT_EQ(take(), Lines{});
}

// Switches its own object off on entering.
struct SelfSwitchOff : Script {
  void onTriggerEnter(SceneObject& /*other*/) override { object().setActive(false); }
};
KELTO_COMPONENT(SelfSwitchOff, Script) {}

TEST_F(TriggersTest, DisabledScriptsOfAnActiveObjectHearToo) {
  // The zone's log is switched off; the player's stays on. Both hear enter
  // and exit.
  zone->get<TriggerLog>()->setEnabled(false);
  player->node().setPosition({0, 0, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone enter player", "player enter zone"}));
  player->node().setPosition({10, 0, 0});
  tw.step();
  EXPECT_EQ(take(), (Lines{"zone exit player", "player exit zone"}));
}

TEST_F(TriggersTest, AScriptThatSwitchesItsObjectOffEndsItsObjectsNotices) {
  // The player's log comes after the switch, so it hears nothing; the zone
  // hears the enter, then the exit the switch caused.
  auto& mover = makeBox(tw, "mover", {10, 0, 0}, {0.5f, 0.5f, 0.5f});
  mover.add<SelfSwitchOff>();
  mover.add<TriggerLog>();
  tw.step();
  take();
  mover.node().setPosition({0, 0, 0});
  tw.step();
  Lines got = take();
  for (auto& l : got) EXPECT_EQ(l.rfind("mover ", 0), std::string::npos) << l;
  EXPECT_EQ(got, (Lines{"zone enter mover", "zone exit mover"}));
}

// A crowd of sphere triggers on a 3 x 3 grid: with radius 0.5 and 0.7 apart,
// side and corner neighbours (0.7 and 0.99 apart) overlap, two apart do not.
TEST_F(TriggersTest, ACrowdOfTriggersEntersAndLeavesEveryPairOnce) {
  auto place = [](int i, Vec3 corner, float spacing) {
    return corner + Vec3{static_cast<float>(i % 3) * spacing, 0, static_cast<float>(i / 3) * spacing};
  };
  auto name = [](int i) { return "s" + std::to_string(i); };
  auto neighbours = [](int a, int b) { return a != b && std::abs(a % 3 - b % 3) <= 1 && std::abs(a / 3 - b / 3) <= 1; };
  // Both sides of every overlapping pair of the crowd not in `left`.
  auto crowdPairs = [&](const char* what, int left) {
    Lines l;
    for (int a = 0; a < 9; ++a)
      for (int b = 0; b < 9; ++b)
        if (a != left && b != left && neighbours(a, b)) l.push_back(name(a) + " " + what + " " + name(b));
    return l;
  };
  const Vec3 away{20, 0, 0};
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 9; ++i) {
    crowd.push_back(&test::makeSphere(tw, name(i), place(i, away, 0.7f), 0.5f, true));
    crowd.back()->add<TriggerLog>();
  }
  tw.step();
  EXPECT_EQ(sorted(take()), sorted(crowdPairs("enter", -1)));
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 20u);

  // The whole crowd into the still zone in one frame, keeping its shape: each
  // of them and the zone meet once, and nothing inside the crowd changes.
  for (int i = 0; i < 9; ++i) crowd[static_cast<size_t>(i)]->node().setPosition(place(i, {-0.7f, 0, -0.7f}, 0.7f));
  tw.step();
  Lines intoZone;
  for (int i = 0; i < 9; ++i) {
    intoZone.push_back(name(i) + " enter zone");
    intoZone.push_back("zone enter " + name(i));
  }
  EXPECT_EQ(sorted(take()), sorted(intoZone));
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 29u);
  tw.step();
  EXPECT_EQ(take(), Lines{});

  // The middle one switched off: its eight neighbours and the zone hear it go.
  crowd[4]->setActive(false);
  Lines middleGone{"zone exit s4"};
  for (int i = 0; i < 9; ++i)
    if (i != 4) middleGone.push_back(name(i) + " exit s4");
  EXPECT_EQ(sorted(take()), sorted(middleGone));
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 29u - 9u);

  // Scattered in one frame, out of the zone and apart: every remaining pair ends once.
  for (int i = 0; i < 9; ++i)
    if (i != 4) crowd[static_cast<size_t>(i)]->node().setPosition(place(i, away, 3.0f));
  tw.step();
  Lines scattered = crowdPairs("exit", 4);
  for (int i = 0; i < 9; ++i)
    if (i != 4) {
      scattered.push_back(name(i) + " exit zone");
      scattered.push_back("zone exit " + name(i));
    }
  EXPECT_EQ(sorted(take()), sorted(scattered));
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 0u);

  // Together again, the middle one back too: every pair begins once more.
  crowd[4]->setActive(true);
  for (int i = 0; i < 9; ++i) crowd[static_cast<size_t>(i)]->node().setPosition(place(i, away, 0.7f));
  tw.step();
  EXPECT_EQ(sorted(take()), sorted(crowdPairs("enter", -1)));
  EXPECT_EQ(test::physicsOf(tw).triggerPairCount(), 20u);
}

TEST_F(TriggersTest, SpheresThatJustTouchAreInsideEachOther) {
  // A trigger of radius 0.5 and a sphere of radius 0.25 whose centres are
  // 0.75 apart touch: that counts as inside. One float step further does not.
  const float touching = 30.75f;
  struct Case {
    float x;
    bool otherIsTrigger;
    bool inside;
  } cases[] = {
      {touching, false, true},
      {touching, true, true},
      {std::nextafter(touching, 0.0f), false, true},
      {std::nextafter(touching, 100.0f), false, false},
      {std::nextafter(touching, 100.0f), true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << n << " at x " << c.x);
    std::string a = "a" + std::to_string(n), b = "b" + std::to_string(n);
    float z = 40.0f + 5.0f * static_cast<float>(n++);
    auto& trigger = test::makeSphere(tw, a, {30, 0, z}, 0.5f, true);
    trigger.add<TriggerLog>();
    auto& other = test::makeSphere(tw, b, {c.x, 0, z}, 0.25f, c.otherIsTrigger);
    tw.step();
    EXPECT_EQ(take(), c.inside ? Lines{a + " enter " + b} : Lines{});
    // The same answer when the sphere arrives there rather than starts there.
    other.node().setPosition({c.x, 0, z + 2});
    tw.step();
    take();
    other.node().setPosition({c.x, 0, z});
    tw.step();
    EXPECT_EQ(take(), c.inside ? Lines{a + " enter " + b} : Lines{});
    trigger.setActive(false);
    other.setActive(false);
    take();
  }
}

}  // namespace
}  // namespace kelto
