// The stalker modifier, the peek doors and the character who watches the
// player: the small gadgets levels place beside the relays.
#include <gtest/gtest.h>

#include <map>

#include "actors/kelto_brask_behavior.h"
#include "actors/kelto_enemy_murder_monkey_mod.h"
#include "actors/kelto_mb_monkey_door.h"
#include "tests/actors/actor_fixture.h"

namespace kelto {
namespace {

using test::ActorLevel;

// Two rotations are the same when they turn the axes the same way (q and -q are one rotation).
void expectSameRotation(Quat q, Vec3 euler, const std::string& what, float tolerance = 1e-4f) {
  // Both rotations turn the same three axes and the results are compared. The distance between two
  // turned unit vectors is close to the angle between them in radians, so a tolerance of 0.02 lets
  // an axis stray by about 1.1 degrees.
  Quat e = Quat::fromEuler(euler);
  for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()}) {
    Vec3 a = q.rotate(axis), b = e.rotate(axis);
    EXPECT_NEAR(distance(a, b), 0, tolerance) << what;
  }
}

class StalkerTest : public ::testing::Test {
 protected:
  // The player stands 16 units east of the stalker, while the stalker's own patrol point lies 6
  // units north of it. The two goals are at right angles, so the heading alone tells which one it
  // follows.
  void SetUp() override {
    lv.floor("Floor", {0, 0, 0}, {30, 30});
    lv.bake();
    auto p = lv.player({8, 0, 0});
    player = p.player;
    // The stalker's patrol aims at the player's children.
    lv.world().createObject("Body", &player->node());
    stalker = lv.pursuer("Stalker", {-8, 0, 0}, {{-8, 0, 6}});
    auto& o = stalker->entity->object();
    blocker = &lv.world().createObject("Blocker", &o.node());
    mod = o.add<KeltoEnemyMurderMonkeyMod>();
    mod->user = stalker->pursuer;
    mod->hallBlocker = blocker;
  }
  ActorLevel lv;
  KeltoEntityPlayer* player = nullptr;
  std::unique_ptr<ActorLevel::PursuerParts> stalker;
  SceneObject* blocker = nullptr;
  KeltoEnemyMurderMonkeyMod* mod = nullptr;
};

struct Heading {
  Vec2 direction;
  bool shown;
  Vec3 euler;  // the blocker's local rotation
};

TEST_F(StalkerTest, TheBlockerShowsWhileMovingAndTurnsToTheHeading) {
  lv.manager->doCutscene(true);  // nobody moves: the directions stay as written
  const float d = 0.3f;
  // The blocker's up axis points along the direction, which makes the z angle -atan2(x, y): (1, 0)
  // gives -90 and (-d, -d) gives 135. Both components count for showing it: (0.3, 0.3) has length
  // 0.42 and shows, (0.3, 0) has length 0.3 and hides. The hidden rows still expect their own
  // angle, so the turn must not depend on the blocker being shown.
  const Heading table[] = {
      {{1, 0}, true, {0, 0, -90}},  {{-1, 0}, true, {0, 0, 90}},   {{0, 1}, true, {0, 0, 0}},
      {{0, -1}, true, {0, 0, -180}}, {{d, d}, true, {0, 0, -45}}, {{-d, -d}, true, {0, 0, 135}},
      {{d, 0}, false, {0, 0, -90}}, {{0, 0}, false, {0, 0, 0}},
  };
  // The rows share one stalker, so each starts from the rotation the row before left. The (0.3, 0)
  // row has to turn from 135 to -90 while hidden.
  for (const Heading& h : table) {
    std::string what = std::to_string(h.direction.x) + ", " + std::to_string(h.direction.y);
    stalker->entity->movementDirection = h.direction;
    lv.step();
    EXPECT_EQ(blocker->activeSelf(), h.shown) << what;
    expectSameRotation(blocker->node().localRotation(), h.euler, what);
  }
}

TEST_F(StalkerTest, ItHeadsForThePlayerWithoutSeeingHim) {
  // With the player invisible, sight cannot start a chase, so the approach has to come from the
  // patrol being aimed at the player's node.
  player->isInvisible = true;
  lv.step();
  EXPECT_EQ(stalker->pursuer->patrolPathContainer.get(), &player->node());
  float before = test::planarDistance(stalker->entity->node().position(), player->node().position());
  // Ninety frames are 1.5 seconds. The distance starts at 16; a walk to its own patrol point would
  // raise it to about 17.1, so a drop of more than 2.5 rules that out.
  lv.step(90);
  float after = test::planarDistance(stalker->entity->node().position(), player->node().position());
  EXPECT_FALSE(stalker->pursuer->aggro);
  EXPECT_EQ(stalker->spotted, 0);
  EXPECT_LT(after, before - 2.5f) << "walked toward the player at patrol speed, not to its own patrol point";
  EXPECT_GT(stalker->entity->movementDirection.x, 0.9f);
  EXPECT_TRUE(blocker->activeSelf());
  // Here the heading comes from real walking and may be slightly off the x axis, hence a wider
  // tolerance than for the written directions.
  expectSameRotation(blocker->node().localRotation(), {0, 0, -90}, "heading +x", 0.02f);
  // The player moves behind it: the stalker turns round.
  player->node().setPosition({-12, 0, 0});
  lv.step(30);
  EXPECT_LT(stalker->entity->movementDirection.x, -0.9f);
  expectSameRotation(blocker->node().localRotation(), {0, 0, 90}, "heading -x", 0.02f);
}

// ------------------------------------------------------------------ doors

class DoorTest : public ::testing::Test {
 protected:
  // The object is inactive while the component is added, so the listener is in place before
  // activation and a door asked for as inactive never enters the registry. The lambda copies the
  // name because the argument may be a temporary that is gone when the door peeks.
  KeltoMBMonkeyDoor& door(const std::string& name, bool active = true) {
    auto& o = lv.world().createObject(name);
    o.setActive(false);
    auto* d = o.add<KeltoMBMonkeyDoor>();
    d->onDoorPeek.addListener([this, name] { ++peeks[name]; });
    o.setActive(active);
    return *d;
  }
  ActorLevel lv;
  std::map<std::string, int> peeks;
};

TEST_F(DoorTest, TheRegistryHoldsTheActiveDoorsInOrderOfActivation) {
  // The list belongs to the class and not to a door, so this also requires that no earlier test in
  // the same process left it set.
  EXPECT_FALSE(KeltoMBMonkeyDoor::doors.has_value()) << "no list before the first door";
  KeltoMBMonkeyDoor& a = door("A");
  KeltoMBMonkeyDoor& b = door("B");
  KeltoMBMonkeyDoor& c = door("C");
  using List = std::vector<KeltoMBMonkeyDoor*>;
  EXPECT_EQ(*KeltoMBMonkeyDoor::doors, (List{&a, &b, &c}));
  b.object().setActive(false);
  EXPECT_EQ(*KeltoMBMonkeyDoor::doors, (List{&a, &c}));
  // A door that comes back joins at the end and does not regain its old place between A and C.
  b.object().setActive(true);
  EXPECT_EQ(*KeltoMBMonkeyDoor::doors, (List{&a, &c, &b}));
  a.object().setActive(false);
  c.object().setActive(false);
  b.object().setActive(false);
  // An assertion that stops the test, because the next line dereferences the optional.
  ASSERT_TRUE(KeltoMBMonkeyDoor::doors.has_value()) << "kept once made";
  EXPECT_TRUE(KeltoMBMonkeyDoor::doors->empty());
}

TEST_F(DoorTest, RandomDoorPeeksThroughAnActiveDoorWhicheverItIsCalledOn) {
  door("A");
  KeltoMBMonkeyDoor& closed = door("Closed", false);
  door("B");
  door("C");
  // Three active doors share 600 calls, about 200 each with a standard deviation near 11.5. The
  // bounds of 150 and 250 lie more than four deviations away, so an even draw rarely fails by
  // chance.
  for (int i = 0; i < 600; ++i) closed.randomDoor();
  EXPECT_EQ(peeks["Closed"], 0);
  int total = 0;
  for (const char* n : {"A", "B", "C"}) {
    EXPECT_GT(peeks[n], 150) << n << ": about one call in three";
    EXPECT_LT(peeks[n], 250) << n;
    total += peeks[n];
  }
  EXPECT_EQ(total, 600) << "one door per call";
}

TEST_F(DoorTest, WithNoActiveDoorRandomDoorWarnsOnceAndDoesNothing) {
  const std::string warning = "Lonely: randomDoor found no active door; nothing peeks";
  KeltoMBMonkeyDoor& lonely = door("Lonely", false);
  // These calls meet a registry that was never made; the later run meets one that exists but is
  // empty. Both must end in the warning and not in a peek.
  for (int i = 0; i < 5; ++i) lonely.randomDoor();  // before any door ever opened
  EXPECT_EQ(lv.log().count(LogLevel::Warning, warning), 1u);
  lonely.object().setActive(true);
  // Between the two failing runs the door opens and one call succeeds. The count is cumulative, so
  // 2 below means one further warning for the second five calls.
  lonely.randomDoor();
  EXPECT_EQ(peeks["Lonely"], 1);
  lonely.object().setActive(false);
  for (int i = 0; i < 5; ++i) lonely.randomDoor();
  EXPECT_EQ(lv.log().count(LogLevel::Warning, warning), 2u) << "once more after the doors closed again";
  EXPECT_EQ(peeks["Lonely"], 1);
}

// ------------------------------------------------------------------ Brask

class BraskTest : public ::testing::Test {
 protected:
  // Brask stays inactive until his references are set, so activation finds them in place. The
  // latch gets a parent of its own so that a test can switch the parent off while the latch's own
  // flag stays on.
  void SetUp() override {
    auto& o = lv.world().createObject("Brask");
    o.setActive(false);
    o.node().setPosition({2, 0, 0});
    brask = o.add<KeltoBraskBehavior>();
    brask->sprite = o.add<SpriteRenderer>();
    pimsel = &lv.world().createObject("Pimsel");
    brask->pimsel = &pimsel->node();
    latchParent = &lv.world().createObject("Talk");
    latch = &lv.world().createObject("Latch", &latchParent->node());
    latch->setActive(false);
    brask->latch = latch;
    for (const char* n : {"Wave", "Shrug"}) {
      auto& e = lv.world().createObject(n, &o.node());
      e.setActive(false);
      brask->emotes.push_back(&e);
    }
    // Equal ends of the range fix the pause at 2 seconds, which makes frames countable.
    brask->emoteDelays = {2, 2};
    o.setActive(true);
  }
  int shown() const {
    int n = 0;
    for (auto& e : brask->emotes) n += e->activeSelf() ? 1 : 0;
    return n;
  }
  // Clearing the emotes by hand lets a test tell a newly shown one from the last.
  void hideEmotes() {
    for (auto& e : brask->emotes) e->setActive(false);
  }
  ActorLevel lv;
  KeltoBraskBehavior* brask = nullptr;
  SceneObject* pimsel = nullptr;
  SceneObject* latchParent = nullptr;
  SceneObject* latch = nullptr;
};

TEST_F(BraskTest, FacesTheSideThePlayerStandsOn) {
  // Brask stands at x = 2 and the comparison is strict: 2.0 leaves him unflipped, 2.01 flips him.
  // The z of 9 must have no effect. The last row leaves him flipped, so the check during the pause
  // needs a real turn.
  for (auto [x, flipped] : {std::pair{5.0f, true}, {2.0f, false}, {-1.0f, false}, {2.01f, true}}) {
    pimsel->node().setPosition({x, 0, 9});
    lv.step();
    EXPECT_EQ(brask->sprite->flipX, flipped) << "player at x = " << x;
  }
  lv.manager->doPause(true);
  pimsel->node().setPosition({-3, 0, 0});
  lv.step();
  EXPECT_FALSE(brask->sprite->flipX) << "turns during a pause too";
}

TEST_F(BraskTest, AnEmoteEachPauseOfGameTimeUnlessLatched) {
  lv.step();
  EXPECT_EQ(shown(), 1) << "the timer starts at 0";
  EXPECT_FLOAT_EQ(brask->emoteTimeLeft, 2);
  hideEmotes();
  int frames = 0;
  // The cap of 400 frames ends the loop with a failed check if no emote ever comes.
  while (shown() == 0 && frames < 400) {
    lv.step();
    ++frames;
  }
  EXPECT_NEAR(frames, 121, 1) << "two seconds, then the frame that finds the timer run out";
  hideEmotes();
  // A pause holds the timer; a latch that is itself on holds it and shows nothing,
  // even while its parent is off.
  lv.step(30);
  // Half a second has been used, so about 1.5 seconds are left. The 300 and 400 frames that follow
  // would both outlast that if the timer ran.
  float left = brask->emoteTimeLeft;
  lv.manager->doPause(true);
  lv.step(300);
  EXPECT_FLOAT_EQ(brask->emoteTimeLeft, left);
  lv.manager->doPause(false);
  latch->setActive(true);
  latchParent->setActive(false);
  lv.step(400);
  EXPECT_FLOAT_EQ(brask->emoteTimeLeft, left);
  EXPECT_EQ(shown(), 0);
  latch->setActive(false);
  // The remaining 1.5 seconds end near frame 91 and the next pause would end near frame 212, so
  // 200 frames hold exactly one emote.
  lv.step(200);
  EXPECT_EQ(shown(), 1);
}

TEST_F(BraskTest, PausesAreDrawnFromTheWholeRange) {
  brask->emoteDelays = {1, 3};
  float lo = 10, hi = 0;
  for (int i = 0; i < 400; ++i) {
    // Setting the timer to 0 forces a new draw on each step. With 400 even draws from 1 to 3, the
    // chance that none falls below 1.05 is about 1 in 25000.
    brask->emoteTimeLeft = 0;
    lv.step();
    lo = std::min(lo, brask->emoteTimeLeft);
    hi = std::max(hi, brask->emoteTimeLeft);
    ASSERT_GE(brask->emoteTimeLeft, 1);
    ASSERT_LE(brask->emoteTimeLeft, 3);
  }
  EXPECT_LT(lo, 1.05f);
  EXPECT_GT(hi, 2.95f);
}

TEST_F(BraskTest, NoEmotesShowsNothing) {
  hideEmotes();
  // The handles are copied first, since clearing the list would leave the test no way to look at
  // the emotes.
  std::vector<Handle<SceneObject>> kept = brask->emotes;
  brask->emotes.clear();
  lv.step(200);
  for (auto& e : kept) EXPECT_FALSE(e->activeSelf());
  // The timer began at 0, so a positive value proves it was set again though there was nothing to
  // show.
  EXPECT_GT(brask->emoteTimeLeft, 0) << "the timer still runs";
}

}  // namespace
}  // namespace kelto
