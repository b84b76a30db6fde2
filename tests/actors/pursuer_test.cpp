/*
 * Puts pursuers on a flat baked floor and follows them between patrol, chase and stun. What they
 * do is read from their fields (aggro, targetPoint, stunTime, patrolNode), from the entity's speed
 * and direction, from which sequences are shown, and from counts of the spotted and lost hooks.
 * Whole frames are run with lv.step(); where one rule is tested alone, a test sets the fields and
 * calls frameStep or another operation directly, so that nothing else changes them in between.
 * Walking is at 2 units a second and running at 4, with 60 frames to the second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/overlay/world_debug_view.h"
#include "actors/log_relay.h"
#include "engine/render/debug_draw.h"
#include "tests/actors/actor_fixture.h"

namespace kelto {
namespace {

using test::ActorLevel;
using Parts = ActorLevel::PursuerParts;

// An open 30 x 30 floor; the player stands still (no control sets).
class PursuerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The floor has to be there before the bake, and the bake before a pursuer is made to walk on
    // it. The player starts at (20, 0, 20), beyond the floor's edge at 15.
    lv.floor("Floor", {0, 0, 0}, {30, 30});
    lv.bake();
    auto p = lv.player({20, 0, 20});  // far away until a test places it
    player = p.player;
    lv.step();
  }
  void placePlayer(Vec3 pos) { player->node().setPosition(pos); }
  // The default patrol point lies to the left, so a guard on patrol walks toward -x. Tests that
  // put the player on the right can tell a chase from a patrol by the direction.
  std::unique_ptr<Parts> guard(Vec3 pos, std::vector<Vec3> points = {{-6, 0, 0}}) {
    return lv.pursuer("Guard", pos, std::move(points));
  }
  Vec3 pos(const Parts& g) const { return g.entity->node().position(); }

  ActorLevel lv;
  KeltoEntityPlayer* player = nullptr;
};

TEST_F(PursuerTest, SpotsOnceAndChases) {
  placePlayer({3, 0, 0});
  auto g = guard({0, 0, 0});
  // One frame is enough to spot a player 3 units away: the guard has not moved yet, and without a
  // direction it looks all round.
  lv.step();
  EXPECT_TRUE(g->pursuer->aggro);
  EXPECT_EQ(g->spotted, 1);
  EXPECT_TRUE(g->run->activeSelf());
  EXPECT_FALSE(g->walk->activeSelf());
  lv.step(20);
  EXPECT_EQ(g->spotted, 1);
  EXPECT_EQ(g->lost, 0);
  EXPECT_FLOAT_EQ(g->entity->movementSpeed, 4);
  // 21 frames at 4 units a second make about 1.4 units: past 1, yet well short of the player at 3,
  // so the chase is still on.
  EXPECT_GT(pos(*g).x, 1.0f);
  EXPECT_NEAR(g->pursuer->targetPoint.x, 3, 1e-3f);
  EXPECT_FALSE(g->sprite()->flipX);
}

TEST_F(PursuerTest, LosesSightRunsToTheLastSightingGivesUpAndWalksBack) {
  placePlayer({3, 0, 0});
  auto g = guard({0, 0, 0});
  lv.step();
  ASSERT_TRUE(g->pursuer->aggro);
  Vec3 lastSeen = g->pursuer->targetPoint;
  // Made invisible before it moves, so the new place is not seen and the target stays at the last
  // sighting.
  player->isInvisible = true;
  placePlayer({3, 0, 4});
  Vec3 gaveUpAt;
  // The position is taken inside the hook, at the moment of giving up. After the loop the guard
  // may already have gone on toward its patrol point.
  g->pursuer->onLoseTarget.addListener([&] { gaveUpAt = pos(*g); });
  // The 3 units take about 45 frames at running speed; 120 is a bound that keeps a chase without
  // an end from hanging the test.
  for (int i = 0; i < 120 && g->lost == 0; ++i) lv.step();
  ASSERT_EQ(g->lost, 1);
  EXPECT_LT(distance(gaveUpAt, lastSeen), 4.0f * 4.0f / 60.0f);
  EXPECT_TRUE(g->walk->activeSelf());
  EXPECT_FALSE(g->run->activeSelf());
  lv.step(5);
  EXPECT_FLOAT_EQ(g->entity->movementSpeed, 2);
  EXPECT_LT(g->entity->movementDirection.x, -0.9f);  // back toward the patrol point at x = -6
  EXPECT_TRUE(g->sprite()->flipX);
  EXPECT_EQ(g->spotted, 1);
}

// wallLayer counts only when `wall` is true. A wall on layer 0 is solid but not on the sight mask,
// so the guard sees through it.
struct SightCase {
  const char* what;
  bool wall;
  int wallLayer;
  bool invisible;
  bool seen;
};

TEST_F(PursuerTest, WallsOnTheSightMaskAndInvisibilityHideThePlayer) {
  for (SightCase c :
       {SightCase{"open", false, 0, false, true}, SightCase{"sight wall", true, ActorLevel::kSightLayer, false, false},
        SightCase{"other wall", true, 0, false, true}, SightCase{"invisible", false, 0, true, false}}) {
    // The patrol point lies behind the player on the same side, so the guard faces the player
    // while walking and the view cone cannot be what hides it. The wall stands halfway, at 0.6.
    placePlayer({1.2f, 0, 0});
    player->isInvisible = c.invisible;
    SceneObject* wall = c.wall ? &lv.solid("Screen", {0.6f, 0.5f, 0}, {0.1f, 2, 3}, c.wallLayer) : nullptr;
    auto g = guard({0, 0, 0}, {{6, 0, 0}});
    lv.step(10);
    EXPECT_EQ(g->pursuer->aggro, c.seen) << c.what;
    EXPECT_EQ(g->spotted, c.seen ? 1 : 0) << c.what;
    // Destroying the parent takes the guard with it. A guard or a wall left over would still be in
    // the level for the next case.
    g->entity->object().node().parent()->object().destroy();
    if (wall) wall->destroy();
    lv.step();
  }
}

struct ConeCase {
  Vec2 facing;
  bool seen;
};

TEST_F(PursuerTest, ViewConeFollowsTheMovementDirection) {
  placePlayer({-3, 0, 0});
  auto g = guard({0, 0, 0});
  // The two angles sit just inside and just outside a cone that reaches 45 degrees to either side.
  // The player is straight toward -x, so a facing 44 degrees off still sees it and one 46 degrees
  // off does not.
  float c44 = std::cos(44 * kDegToRad), s44 = std::sin(44 * kDegToRad);
  float c46 = std::cos(46 * kDegToRad), s46 = std::sin(46 * kDegToRad);
  for (ConeCase c : {ConeCase{{0, 0}, true}, ConeCase{{1, 0}, false}, ConeCase{{-1, 0}, true}, ConeCase{{0, 1}, false},
                     ConeCase{{-c44, s44}, true}, ConeCase{{-c46, s46}, false}}) {
    g->entity->movementDirection = c.facing;
    // Asked directly and without a frame, since a frame would replace the facing set above with
    // the direction of the patrol.
    EXPECT_EQ(g->pursuer->canSeePlayer(), c.seen) << c.facing.x << "," << c.facing.y;
  }
  // Out of range even when facing the player.
  g->entity->movementDirection = {-1, 0};
  placePlayer({-5.5f, 0, 0});
  EXPECT_FALSE(g->pursuer->canSeePlayer());
  // Off the mesh: never seen.
  placePlayer({-8, 5.5f, 0});
  // The player is about 9.7 away here, so the longer view distance rules out range as the reason
  // for not being seen; the guard also still faces it.
  g->pursuer->viewDistance = 20;
  EXPECT_FALSE(g->pursuer->canSeePlayer());
}

TEST_F(PursuerTest, ChaseEndsWithinTheSquareOfTheRunningSpeedTimesTheFrame) {
  // An unseen player cannot renew the chase or move the target that the loop sets by hand.
  player->isInvisible = true;
  auto g = guard({0, 0, 0});
  lv.step();
  for (float gap : {0.25f, 0.30f}) {
    g->entity->node().setPosition({0, 0, 0});
    g->pursuer->aggro = true;
    g->lost = 0;
    g->pursuer->targetPoint = Vec3{gap, 0, 0};
    g->pursuer->frameStep();
    // 4 x 4 / 60 = 0.267: a gap of 0.25 ends the chase, 0.30 does not.
    EXPECT_EQ(g->lost, gap < 0.267f ? 1 : 0) << gap;
    // The chase ends and the walk begins within the same step, so the speed is already 2 when the
    // step returns.
    EXPECT_FLOAT_EQ(g->entity->movementSpeed, gap < 0.267f ? 2.0f : 4.0f) << gap;
  }
}

TEST_F(PursuerTest, StunsAccumulateAndLastTheirTimeInPlay) {
  placePlayer({3, 0, 0});
  auto g = guard({0, 0, 0});
  lv.step();
  ASSERT_TRUE(g->pursuer->aggro);
  int lostBefore = g->lost;
  g->pursuer->stun(1.5f);
  // A second stun adds its time to what is left: 1.5 + 0.5 = 2.
  g->pursuer->stun(0.5f);
  EXPECT_FLOAT_EQ(g->pursuer->stunTime, 2.0f);
  lv.step();
  EXPECT_FALSE(g->pursuer->aggro);
  EXPECT_EQ(g->lost, lostBefore);  // cleared without the hook
  EXPECT_FALSE(g->hit->activeSelf());
  EXPECT_TRUE(g->stunned->activeSelf());
  EXPECT_TRUE(g->run->activeSelf());  // nobody switched it back
  EXPECT_FLOAT_EQ(g->entity->movementSpeed, 0);
  Vec3 frozen = pos(*g);
  // Time spent paused does not use up the stun. Afterwards just the one frame played before the
  // pause is missing from the 2 seconds.
  lv.manager->doPause(true);
  lv.tw().run(5);
  lv.manager->doPause(false);
  EXPECT_NEAR(g->pursuer->stunTime, 2.0f - 1.0f / 60.0f, 1e-4f);
  // Begins at 1 for the frame run before the pause. Two seconds at 60 frames each give 120, with
  // one frame of leeway for rounding in the countdown.
  int frames = 1;
  // Keeps the guard from spotting the player again as it wakes, so that the walking speed at the
  // end shows that the old chase was dropped.
  player->isInvisible = true;
  while (g->pursuer->stunTime > 0 && frames < 1000) {
    lv.step();
    ++frames;
    // The place is compared only while the stun lasts; in the frame that ends it the guard may
    // move again.
    if (g->pursuer->stunTime > 0) {
      EXPECT_EQ(pos(*g), frozen);
    }
  }
  EXPECT_NEAR(frames, 120, 1);
  EXPECT_TRUE(g->hit->activeSelf());
  EXPECT_FALSE(g->stunned->activeSelf());
  lv.step();
  EXPECT_FLOAT_EQ(g->entity->movementSpeed, 2);  // walking: the chase flag is gone
}

TEST_F(PursuerTest, ItsSwitchesWinOverWhatElseSetsThemBetweenFrames) {
  auto g = guard({0, 0, 0});
  lv.step(3);
  ASSERT_TRUE(g->hit->activeSelf());
  ASSERT_FALSE(g->stunned->activeSelf());
  SceneObject& home = g->entity->object();
  // The cases run in order and build on one another: the replaced objects stay in use, the stun
  // runs over the following cases, and the last one ends it. They cannot be reordered or run
  // alone.
  struct Case {
    const char* what;
    std::function<void()> meddle;
    bool hitOn, stunnedOn;
  };
  SceneObject* otherHit = nullptr;
  SceneObject* otherStunned = nullptr;
  const std::vector<Case> cases = {
      {"another script switches the hit trigger off", [&] { g->hit->setActive(false); }, true, false},
      {"another script shows the stunned sequence", [&] { g->stunned->setActive(true); }, true, false},
      {"the hit trigger is now another object, off",
       [&] {
         otherHit = &lv.world().createObject("Other Hit", &home.node());
         otherHit->setActive(false);
         g->pursuer->hitTrigger = otherHit;
       },
       true, false},
      {"the stunned sequence is now another one, showing",
       [&] {
         otherStunned = &lv.world().createObject("Other Stunned", &home.node());
         g->pursuer->animStunned = otherStunned->add<KeltoSpriteSequence>();
       },
       true, false},
      {"a stun", [&] { g->pursuer->stun(5); }, false, true},
      {"another script switches the hit trigger on in the stun", [&] { g->pursuer->hitTrigger->setActive(true); }, false, true},
      {"another script hides the stunned sequence in the stun", [&] { otherStunned->setActive(false); }, false, true},
      {"the stun ends", [&] { g->pursuer->stunTime = 0; }, true, false},
  };
  for (const Case& c : cases) {
    c.meddle();
    lv.step();
    // Looked up after the meddling, because two of the cases put another object in place of the
    // one the guard switched before.
    SceneObject* hit = g->pursuer->hitTrigger.get();
    SceneObject* stunned = &g->pursuer->animStunned->object();
    EXPECT_EQ(hit->activeSelf(), c.hitOn) << c.what;
    EXPECT_EQ(stunned->activeSelf(), c.stunnedOn) << c.what;
    lv.step();  // and it stays so
    EXPECT_EQ(hit->activeSelf(), c.hitOn) << c.what << ", a frame later";
    EXPECT_EQ(stunned->activeSelf(), c.stunnedOn) << c.what << ", a frame later";
  }
  // The ones it no longer points at are not its to set.
  g->hit->setActive(false);
  // Both are set against what the guard would choose outside a stun, so a guard that still held on
  // to the old objects would switch them back.
  g->stunned->setActive(true);
  lv.step();
  EXPECT_FALSE(g->hit->activeSelf());
  EXPECT_TRUE(g->stunned->activeSelf());
}

TEST_F(PursuerTest, BossIgnoresStunsAndKeepsItsHitTrigger) {
  auto g = guard({0, 0, 0});
  g->pursuer->bossEnemy = true;
  // The stun is refused at the call: stunTime stays 0 and the boss goes on walking its patrol.
  g->pursuer->stun(3);
  lv.step();
  EXPECT_FLOAT_EQ(g->pursuer->stunTime, 0);
  EXPECT_TRUE(g->hit->activeSelf());
  EXPECT_FALSE(g->stunned->activeSelf());
  EXPECT_FLOAT_EQ(g->entity->movementSpeed, 2);
}

TEST_F(PursuerTest, AlertReachesEveryEnemyInRangeTheCallerIncluded) {
  auto a = lv.pursuer("A", {0, 0, 0}, {{-6, 0, 0}});
  auto b = lv.pursuer("B", {2, 0, 0}, {{-6, 0, 0}});
  auto c = lv.pursuer("C", {6, 0, 0}, {{-6, 0, 0}});
  auto same = lv.pursuer("Same", {0, 0, 0}, {{-6, 0, 0}});
  // From A, B is 2 away and C is 6, so a range of 3 takes in B and leaves C out. The effect is
  // immediate: the checks follow without a frame, and the target is the caller's own position.
  a->pursuer->alertEnemies(3);
  for (Parts* p : {a.get(), b.get(), same.get()}) {
    EXPECT_TRUE(p->pursuer->aggro);
    EXPECT_EQ(p->spotted, 1);
    EXPECT_EQ(p->pursuer->targetPoint, Vec3::zero());
    EXPECT_TRUE(p->walk->activeSelf());  // the base effect: sequences untouched
    EXPECT_FALSE(p->run->activeSelf());
  }
  EXPECT_FALSE(c->pursuer->aggro);
  EXPECT_EQ(c->spotted, 0);
  // Range 0: only those on the very same point; chasing ones hear it again.
  a->pursuer->alertEnemies(0);
  // The range includes its limit: at range 0 the distance 0 of A itself and of Same still counts.
  // Being in a chase already does not keep the hook from being invoked again.
  EXPECT_EQ(a->spotted, 2);
  EXPECT_EQ(same->spotted, 2);
  EXPECT_EQ(b->spotted, 1);
  // The alerted ones run to the alert point.
  player->isInvisible = true;
  // B stands at x = 2, so the target is 4 away. That is far over the 0.267 at which a chase ends,
  // and it lies clearly toward -x.
  b->pursuer->targetPoint = Vec3{-2, 0, 0};
  lv.step();
  EXPECT_FLOAT_EQ(b->entity->movementSpeed, 4);
  EXPECT_LT(b->entity->movementDirection.x, -0.9f);
}

TEST_F(PursuerTest, ActivationJoinsTheListAndInvokesLoseTarget) {
  auto g = guard({0, 0, 0});
  // A reference to the shared list itself, so the later checks see the guard leave and join it.
  auto& list = *KeltoEnemyBehaviorBase::enemiesInPlay;
  ASSERT_EQ(list.size(), 1u);
  g->pursuer->goAggro(true);
  EXPECT_TRUE(g->run->activeSelf());
  // Leaving the list is silent. Coming back drops the chase, shows the walking sequence and
  // invokes the hook, which is why `lost` is 1 and not 2.
  g->entity->object().setActive(false);
  EXPECT_TRUE(list.empty());
  g->entity->object().setActive(true);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], g->pursuer);
  EXPECT_EQ(g->lost, 1);
  EXPECT_FALSE(g->pursuer->aggro);
  EXPECT_TRUE(g->walk->activeSelf());
  EXPECT_FALSE(g->run->activeSelf());
}

TEST_F(PursuerTest, BaseGoAggroLeavesTheSequencesAlone) {
  auto g = guard({0, 0, 0});
  // Called through a reference to the base, goAggro sets the flag and invokes the hook but
  // switches no sequence. The same call on the pursuer itself shows the running one, as the
  // activation test relies on.
  KeltoEnemyBehaviorBase& base = *g->pursuer;
  base.goAggro(true);
  EXPECT_TRUE(g->pursuer->aggro);
  EXPECT_EQ(g->spotted, 1);
  EXPECT_TRUE(g->walk->activeSelf());
  EXPECT_FALSE(g->run->activeSelf());
}

TEST_F(PursuerTest, ResetWarpsHomeAndDropsTheChaseSilently) {
  placePlayer({3, 0, 0});
  auto g = guard({0, 0, 0});
  lv.step(20);
  ASSERT_TRUE(g->pursuer->aggro);
  ASSERT_GT(pos(*g).x, 0.5f);
  // Takes effect at once, without a frame: the guard is back where it was placed and the lost hook
  // is not invoked.
  g->pursuer->reset();
  EXPECT_EQ(pos(*g), Vec3::zero());
  EXPECT_FALSE(g->pursuer->aggro);
  EXPECT_EQ(g->lost, 0);
}

TEST_F(PursuerTest, PatrolLoopsOverThePointsAndSurvivesAShrunkContainer) {
  auto g = guard({0, 0, 0}, {{-5, 0, 0}, {5, 0, 0}});
  std::vector<int> visited{g->pursuer->patrolNode};
  // 400 frames at 2 units a second allow about 13 units of walking, enough for the first leg and
  // the turn at the far point. Only changes of the index are recorded, so the list begins 0, 1, 0.
  for (int i = 0; i < 400; ++i) {
    lv.step();
    if (g->pursuer->patrolNode != visited.back()) visited.push_back(g->pursuer->patrolNode);
  }
  ASSERT_GE(visited.size(), 3u);
  EXPECT_EQ((std::vector<int>{visited[0], visited[1], visited[2]}), (std::vector<int>{0, 1, 0}));
  // An index past the two points, as if the container had lost some since. The next frame has to
  // bring it back to 0 or 1 before using it.
  g->pursuer->patrolNode = 7;
  lv.step();
  EXPECT_GE(g->pursuer->patrolNode, 0);
  EXPECT_LT(g->pursuer->patrolNode, 2);
}

TEST_F(PursuerTest, PatrolAdvancesWhenThePointIsCloserThanTheSpeedHeldFromLastFrame) {
  player->isInvisible = true;
  auto g = guard({0, 0, 0}, {{2.5f, 0, 0}, {-5, 0, 0}});
  lv.step();
  // The distance is compared with the speed itself, not with the way covered in a frame. A held
  // speed of 3 or 2.6 exceeds 2.5 and moves on to point 1; 2.4, 2 and 0 do not.
  struct Case {
    float previousSpeed;  // what the entity holds when the step begins
    int nodeAfter;
  };
  // The point is 2.5 away; the walking speed is 2 and a frame's walk far less.
  for (Case c : {Case{3, 1}, Case{2, 0}, Case{2.4f, 0}, Case{2.6f, 1}, Case{0, 0}}) {
    g->entity->node().setPosition({0, 0, 0});
    g->pursuer->patrolNode = 0;
    // Set directly before the step, which reads it first and then stores the walking speed of 2
    // over it.
    g->entity->movementSpeed = c.previousSpeed;
    g->pursuer->frameStep();
    EXPECT_EQ(g->pursuer->patrolNode, c.nodeAfter) << c.previousSpeed;
    EXPECT_FLOAT_EQ(g->entity->movementSpeed, 2) << c.previousSpeed;
  }
}

TEST_F(PursuerTest, EmptyPatrolStandsGuardWithOneWarning) {
  auto g = guard({1, 0, 1}, {});
  // Thirty frames, so that a warning given in each frame would be counted as thirty instead of
  // one.
  lv.step(30);
  EXPECT_EQ(pos(*g), (Vec3{1, 0, 1}));
  EXPECT_FLOAT_EQ(g->entity->movementSpeed, 0);
  EXPECT_EQ(lv.log().count(LogLevel::Warning, "Guard has no patrol points and stands guard"), 1u);
  // It still turns on the player it sees.
  placePlayer({3, 0, 1});
  lv.step();
  EXPECT_TRUE(g->pursuer->aggro);
}

TEST_F(PursuerTest, StoppedGameFreezesEverything) {
  placePlayer({3, 0, 0});
  auto g = guard({0, 0, 0});
  g->pursuer->stun(0.5f);
  lv.manager->doCutscene(true);
  // 60 frames are a full second, twice the length of the stun. Had time run on, the stun would be
  // over and the player, 3 units away, would have been spotted.
  lv.step(60);
  EXPECT_FLOAT_EQ(g->pursuer->stunTime, 0.5f);
  EXPECT_FALSE(g->pursuer->aggro);
  EXPECT_EQ(pos(*g), Vec3::zero());
}

TEST_F(PursuerTest, DebugViewShowsPathsConesTargetsMeshAndTriggersOnlyWhenOn) {
  auto g = guard({0, 0, 0}, {{6, 0, 3}});
  WorldDebugView::install(lv.world());
  SceneObject& zone = lv.world().createObject("Zone");
  auto* box = zone.add<BoxCollider>();
  box->isTrigger = true;
  // The trigger flag was changed by hand after the component was added, so its shape is brought up
  // to date before the view draws it.
  box->refreshShape();
  auto& dd = DebugDraw::of(lv.world());
  // What the renderer would draw this frame (lines expire at its end).
  std::vector<DebugDraw::Line> drawn;
  lv.world().addPhaseHook(FramePhase::Render, [&] { drawn = dd.lines(); });
  lv.step();
  EXPECT_TRUE(drawn.empty());
  dd.setEnabled(true);
  lv.step();
  auto colored = [&](Rgba c) {
    return std::count_if(drawn.begin(), drawn.end(), [&](const DebugDraw::Line& l) { return l.color == c; });
  };
  EXPECT_GT(colored(g->pursuer->debugColor), 0);  // path and target point
  EXPECT_GT(colored(Rgba{1, 0.9f, 0.2f, 1}), 0);  // the view cone while patrolling
  // Inner edges and boundary are summed, as either kind is enough to show that the mesh was drawn.
  EXPECT_GT(colored(WorldDebugView::kNavEdge) + colored(WorldDebugView::kNavBoundary), 0);
  EXPECT_GT(colored(WorldDebugView::kTrigger), 0);
}

TEST(LogRelay, WritesItsPrefixAndText) {
  ActorLevel lv;
  auto* relay = lv.world().createObject("Relay").add<LogRelay>();
  // The prefix is put before the text as it is, so the space between the two has to be part of it.
  relay->prefix = "Door: ";
  relay->log("opened");
  EXPECT_TRUE(lv.log().contains(LogLevel::Info, "Door: opened"));
}

}  // namespace
}  // namespace kelto
