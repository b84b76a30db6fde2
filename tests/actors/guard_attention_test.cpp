// What a pursuer's attention shows the player: the view cone on the ground,
// cut at walls and coloured by state, the marks and the "spotted" message.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/kelto_guard_attention.h"
#include "engine/audio/audio_source.h"
#include "engine/render/fan_renderer.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_gui.h"
#include "tests/actors/actor_fixture.h"

namespace kelto {
namespace {

using test::ActorLevel;

class GuardAttentionTest : public ::testing::Test {
 protected:
  // The player starts about 17 units away, far beyond the view distance of 5, so the guard begins
  // on patrol. The message list holds one text, which makes the expected message certain. The
  // closing step gives the guard its walking direction and draws the first cone before a test
  // looks at it.
  void SetUp() override {
    lv.f.writeAsset("Text/Kelto English.json", R"({"msg-spotted":["You have been spotted!"]})");
    lv.floor("Floor", {0, 0, 0}, {30, 30});
    lv.bake();
    player = lv.player({12, 0, 12}).player;
    auto& guiObj = lv.world().createObject("Gui");
    gui = guiObj.add<KeltoGameGUI>();
    auto& box = lv.world().createObject("MessageBox", &guiObj.node());
    box.setActive(false);
    gui->messageContainer = box.add<AudioSource>();
    gui->messageText = lv.world().createObject("MessageText", &guiObj.node()).add<UIText>();
    // The guard walks east from the origin, toward its one patrol point.
    guard = lv.pursuer("Guard", {0, 0, 0}, {{10, 0, 0}});
    guard->pursuer->viewDistance = 5;
    guard->pursuer->fieldOfView = 45;
    SceneObject& o = guard->entity->object();
    spotted = &lv.world().createObject("Spotted", &o.node());
    lost = &lv.world().createObject("Lost", &o.node());
    fan = o.add<FanRenderer>();
    attention = o.add<KeltoGuardAttention>();
    attention->pursuer = guard->pursuer;
    attention->cone = fan;
    attention->spottedMark = spotted;
    attention->lostMark = lost;
    // Eight rays mean eight slices and nine rim points, with the middle ray at index 4.
    attention->rays = 8;
    lv.step();
  }
  // Steps before it tests, so at least one frame passes even if the condition already holds. On
  // false, the world has still advanced by the full number of frames.
  template <class F>
  bool stepUntil(F done, int frames) {
    for (int i = 0; i < frames; ++i) {
      lv.step();
      if (done()) return true;
    }
    return false;
  }
  // Length on the ground from the fan's centre, with height left out. The index must be below the
  // rim's size, which is 0 while cones are hidden.
  float reach(size_t i) const {
    Vec3 d = fan->rim[i] - fan->center;
    return Vec2{d.x, d.z}.length();
  }

  ActorLevel lv;
  KeltoEntityPlayer* player = nullptr;
  KeltoGameGUI* gui = nullptr;
  std::unique_ptr<ActorLevel::PursuerParts> guard;
  SceneObject *spotted = nullptr, *lost = nullptr;
  FanRenderer* fan = nullptr;
  KeltoGuardAttention* attention = nullptr;
};

TEST_F(GuardAttentionTest, ConeSpansTheFieldOfViewAlongTheWalkAndStopsAtWalls) {
  // Stops the test on a wrong size, because the rim is indexed below. The field of view of 45 is
  // measured to either side, so the nine points cover 90 degrees in steps of 11.25.
  ASSERT_EQ(fan->rim.size(), 9u);
  Vec3 eye = guard->entity->node().position();
  for (size_t i = 0; i < fan->rim.size(); ++i) EXPECT_NEAR(reach(i), 5, 1e-3f) << i;
  // Edges at 45 degrees either side of east; the middle ray straight east.
  Vec3 first = fan->rim.front() - eye, middle = fan->rim[4] - eye;
  EXPECT_NEAR(std::atan2(first.z, first.x) / kDegToRad, -45, 0.5f);
  EXPECT_NEAR(middle.z, 0, 1e-3f);
  EXPECT_GT(middle.x, 0);
  EXPECT_EQ(fan->centerColor, attention->patrolColor);

  // A wall on the sight layer 2 units ahead cuts the middle rays, not the edges.
  lv.solid("Screen", eye + Vec3{2.2f, 0.5f, 0}, {0.4f, 1, 1.2f}, ActorLevel::kSightLayer);
  lv.step();
  EXPECT_NEAR(reach(4), 2, 0.15f);
  EXPECT_NEAR(reach(0), 5, 1e-3f);

  // Standing still the guard sees all around: a whole circle.
  lv.manager->doPause(true);
  guard->entity->movementDirection = {0, 0};
  lv.step();
  Vec3 a = fan->rim.front() - fan->center, b = fan->rim.back() - fan->center;
  EXPECT_NEAR((a - b).length(), 0, 1e-3f);
  // The absolute value is needed because atan2 gives 180 or -180 for the same direction, depending
  // on the sign of a tiny z.
  EXPECT_NEAR(std::fabs(std::atan2(a.z, a.x)) / kDegToRad, 180, 0.5f) << "starts behind the guard";
}

TEST_F(GuardAttentionTest, SpottingMarksAndTellsGivingUpMarksAgain) {
  EXPECT_FALSE(spotted->activeSelf());
  EXPECT_FALSE(lost->activeSelf()) << "activation's lose-target is no giving up";
  // Three units straight ahead is inside both the view distance and the angle, so one step is
  // enough to be spotted.
  player->node().setPosition(guard->entity->node().position() + Vec3{3, 0, 0});
  lv.step();
  ASSERT_TRUE(guard->pursuer->aggro);
  EXPECT_TRUE(spotted->activeSelf());
  EXPECT_EQ(gui->messageText->text, "You have been spotted!");
  EXPECT_EQ(fan->centerColor, attention->chaseColor);

  // Out of sight: it runs to where it saw the player (searching), then gives up.
  player->isInvisible = true;
  lv.step();
  EXPECT_EQ(fan->centerColor, attention->searchColor);
  ASSERT_TRUE(stepUntil([&] { return !guard->pursuer->aggro; }, 300));
  EXPECT_TRUE(lost->activeSelf());
  EXPECT_FALSE(spotted->activeSelf());
  EXPECT_EQ(fan->centerColor, attention->patrolColor);
  // Runs just past the mark's time, counted in seconds here and not in frames.
  lv.tw().run(attention->markTime + 0.1f);
  EXPECT_FALSE(lost->activeSelf());
}

TEST_F(GuardAttentionTest, StunsAndResetsEndAChaseWithoutAGivingUpMark) {
  // Lambdas without captures convert to plain function pointers, so both endings fit one table and
  // receive the pursuer as an argument.
  struct Case {
    const char* what;
    void (*end)(KeltoPursuerBehavior&);
  } cases[] = {
      {"stun", [](KeltoPursuerBehavior& p) { p.stun(2); }},
      {"reset", [](KeltoPursuerBehavior& p) {
         p.user->node().setPosition({8, 0, 8});
         p.reset();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->isInvisible = false;
    player->node().setPosition(guard->entity->node().position() + Vec3{2, 0, 0});
    // Several frames are allowed because the guard may not face east when the second case begins.
    ASSERT_TRUE(stepUntil([&] { return guard->pursuer->aggro; }, 30));
    // Hidden before the chase is ended; otherwise the next step could spot the player again and
    // hide the result.
    player->isInvisible = true;
    c.end(*guard->pursuer);
    lv.step();
    EXPECT_FALSE(guard->pursuer->aggro);
    EXPECT_FALSE(lost->activeSelf());
    // The colour is checked just where stun time is still running, which the stun of 2 seconds
    // leaves after one step.
    if (guard->pursuer->stunTime > 0) {
      EXPECT_EQ(fan->centerColor, attention->stunnedColor);
    }
    // Drops the rest of the stun so the next case starts with a guard that can see.
    guard->pursuer->stunTime = 0;
  }
}

TEST_F(GuardAttentionTest, ThePlayersChoiceHidesEveryConeAndIsKept) {
  KeltoGuardAttention::setConesShown(lv.world(), false);
  // The choice reaches the fan on the next step, as an empty rim. The preference is stored as the
  // text "0" or "1".
  lv.step();
  EXPECT_TRUE(fan->rim.empty());
  EXPECT_EQ(lv.f.prefs().getStringOr(KeltoGuardAttention::kConesKey), "0");
  KeltoGuardAttention::setConesShown(lv.world(), true);
  lv.step();
  EXPECT_EQ(fan->rim.size(), 9u);
  EXPECT_EQ(lv.f.prefs().getStringOr(KeltoGuardAttention::kConesKey), "1");
}

TEST_F(GuardAttentionTest, AMarkRestsInAPauseAndEndsWhenPlayStopsForACapture) {
  player->node().setPosition(guard->entity->node().position() + Vec3{3, 0, 0});
  lv.step();
  ASSERT_TRUE(spotted->activeSelf());
  lv.manager->doPause(true);
  lv.step();
  EXPECT_FALSE(spotted->activeSelf()) << "not over the pause panel";
  // Longer than the mark's whole life, so a mark that aged during the pause could not come back
  // afterwards.
  lv.tw().run(attention->markTime + 0.5f);  // no game time passes in a pause
  lv.manager->doPause(false);
  lv.step();
  EXPECT_TRUE(spotted->activeSelf()) << "back for the rest of its time";
  lv.manager->doCutscene(true);
  lv.step();
  EXPECT_FALSE(spotted->activeSelf());
  // Nearly all of the mark's time is still unused here, so its absence shows that the cutscene
  // cancelled it and did not merely hide it as the pause does.
  lv.manager->doCutscene(false);
  lv.step();
  EXPECT_FALSE(spotted->activeSelf()) << "a capture ends it for good";
}

}  // namespace
}  // namespace kelto
