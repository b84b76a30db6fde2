/*
 * Checks which advert placements the game's scripts ask for and when a rewarded video pays out. In
 * most tests requests end in a recording backend, which keeps their names in order and lets the
 * test finish or abandon a video by hand; one test uses the desktop backend, which shows a
 * countdown panel instead. The asset cache behind the advert manager and the singleton base class
 * are covered as well. The advert service and the cache are reached through static instances, so
 * tests set their backend before making requests.
 */
#include <gtest/gtest.h>

#include "engine/scene/prefab.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_level_manager.h"
#include "publisher/ad_service.h"
#include "publisher/advert_scripts.h"
#include "publisher/assets_manager.h"
#include "publisher/desktop_ad_backend.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

class AdvertTest : public ::testing::Test {
 protected:
  // The recorder is in place before the manager starts, so a request made during start-up would be
  // seen too.
  void SetUp() override {
    ads = &recordAdverts();
    f.startManager();
  }
  GameFixture f;
  RecordingAdBackend* ads = nullptr;
};

TEST_F(AdvertTest, Show30sOnTheFirstFrameOver30SecondsThenAgainFromZero) {
  auto* timer = f.world().createObject("Ads").add<Add30AD>();
  f.tw().step(1800);  // exactly 30 s at 60 fps: not more than 30 yet
  EXPECT_TRUE(ads->names().empty());
  f.tw().step(1);
  EXPECT_EQ(ads->names(), std::vector<std::string>{"Show30s"});
  // The counter returns to zero once the advert is requested, so the next one needs the full wait
  // again.
  EXPECT_EQ(timer->addAD, 0);
  KeltoGameManager::singleton->doPause(true);
  // At 60 fps this is over 66 s, more than twice the interval, so a timer running on real time
  // would have fired again.
  f.tw().step(4000);
  EXPECT_EQ(ads->names().size(), 1u) << "paused game time requests nothing";
}

TEST_F(AdvertTest, AdvertManagerIsMadeOnceAndHomePageRequestedEveryLoad) {
  // The template must exist before the first hook is added, because the hook makes its copy as
  // soon as it is attached; no step follows before the checks.
  f.writeAsset("ADManager.yaml", "name: ADManager\nchildren:\n  - name: Banner\n");
  std::vector<AddADManager*> hooks;
  // Two hooks stand in for two scene loads. The second must find the first one's manager and share
  // it, while the home page request is made both times.
  for (int scene = 0; scene < 2; ++scene) hooks.push_back(f.world().createObject("Hook").add<AddADManager>());
  size_t managers = 0;
  for (SceneObject* r : f.world().roots()) managers += r->name() == "ADManager" ? 1 : 0;
  EXPECT_EQ(managers, 1u);
  ASSERT_NE(hooks[0]->aDManager.get(), nullptr);
  EXPECT_EQ(hooks[0]->aDManager.get(), hooks[1]->aDManager.get());
  EXPECT_TRUE(hooks[0]->aDManager->persistent());
  EXPECT_NE(hooks[0]->aDManager->node().find("Banner"), nullptr) << "a copy of the template";
  EXPECT_EQ(ads->names(), (std::vector<std::string>{"HomePage", "HomePage"}));
}

TEST_F(AdvertTest, MissingAdvertManagerTemplateIsLoggedAndHomePageStillRequested) {
  auto* hook = f.world().createObject("Hook").add<AddADManager>();
  EXPECT_EQ(hook->aDManager.get(), nullptr);
  EXPECT_TRUE(f.tw().log().containsText("the resource 'ADManager' is missing"));
  EXPECT_EQ(ads->names(), std::vector<std::string>{"HomePage"});
}

TEST_F(AdvertTest, RewardedVideosGrantLivesOnlyWhenFinished) {
  auto* level = f.world().createObject("Level").add<KeltoLevelManager>();
  level->livesLeft = 3;
  auto& notice = f.world().createObject("Notice");
  notice.setActive(false);
  auto* health = f.world().createObject("Health").add<AddHealth>();
  health->ShowImage = &notice;
  // Each call queues a video of its own. Lives stay at 3 until the videos are settled: two
  // completed and one abandoned give 3 + 2 = 5.
  health->AddHealth_1();
  health->AddHealth_1();
  health->AddHealth_1();
  EXPECT_EQ(level->livesLeft, 3);
  ASSERT_TRUE(ads->completeRewarded());
  ASSERT_TRUE(ads->completeRewarded());
  ASSERT_TRUE(ads->abandonRewarded());
  EXPECT_EQ(level->livesLeft, 5) << "two finished videos, no upper bound";
  EXPECT_TRUE(notice.activeSelf());
  // The notice hides itself again after a delay that must be over within 1.6 s.
  f.tw().run(1.6f);
  EXPECT_FALSE(notice.activeSelf());
  EXPECT_EQ(ads->requests()[0].name, "WatchAddHealth");
  EXPECT_TRUE(ads->requests()[0].rewarded);
}

TEST_F(AdvertTest, PanelRequestsFollowFlagsAndTheSkipOnce) {
  struct Case {
    bool isOpen;
    int activations;
    std::vector<std::string> expected;
  };
  {
    auto& o = f.world().createObject("Panel");
    // The object is inactive while the component is added and its flags are set, since requests
    // are made on activation and would otherwise be based on unset flags.
    o.setActive(false);
    auto* p = o.add<PanelAdvertRequests>();
    p->win = p->lose = true;
    o.setActive(true);
    EXPECT_EQ(ads->names(), (std::vector<std::string>{"OpenWin", "OpenLose"}));
    p->isOpen = true;
    // Off and on again counts as a new opening. With isOpen set, this activation adds OpenLose but
    // no second OpenWin.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(ads->names(), (std::vector<std::string>{"OpenWin", "OpenLose", "OpenLose"}));
  }
  // A new recorder starts with an empty list, so the requests of the first panel do not count
  // below.
  ads = &recordAdverts();
  auto& o = f.world().createObject("GameUI");
  o.setActive(false);
  auto* p = o.add<PanelAdvertRequests>();
  p->gameUI = true;
  p->isOpen = true;
  p->indexMax = 2;
  // Five activations with indexMax at 2 end in two requests, so reopening the panel does not go on
  // producing adverts.
  for (int i = 0; i < 5; ++i) {
    o.setActive(true);
    o.setActive(false);
  }
  EXPECT_EQ(ads->names(), (std::vector<std::string>{"OpenGameUI", "OpenGameUI"}));
}

TEST_F(AdvertTest, BoundButtonsRequestTheirPlacementPerClick) {
  auto* a = f.world().createObject("A").add<UIButton>();
  auto* b = f.world().createObject("B").add<UIButton>();
  auto& o = f.world().createObject("Buttons");
  // The buttons are listed while the object is inactive, so the bindings are complete when
  // activation hooks them up.
  o.setActive(false);
  auto* requests = o.add<ButtonAdvertRequests>();
  requests->buttons.push_back({"OpenSet", {a, b}});
  o.setActive(true);
  // One entry serves two buttons, and repeated clicks on the same button are not merged: three
  // clicks make three requests.
  a->click();
  b->click();
  a->click();
  EXPECT_EQ(ads->names(), (std::vector<std::string>{"OpenSet", "OpenSet", "OpenSet"}));
}

TEST_F(AdvertTest, AssetCacheLoadsEachPathOnceEvenWhenMissing) {
  f.writeAsset("Text/Note.txt", "hi");
  auto& cache = AssetsManager::Instance();
  auto first = cache.GetAsset("Text/Note");
  auto second = cache.GetAsset("Text/Note");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache.GetAsset("Nope"), nullptr);
  // The file appears after the failed lookup. The cache remembers the miss, so the path is not
  // tried again.
  f.writeAsset("Nope.txt", "now here");
  EXPECT_EQ(cache.GetAsset("Nope"), nullptr) << "a miss stays a miss for the run";
  // One load for the note and one for the missing path; the four lookups cost no more than that.
  EXPECT_EQ(cache.loadsMade(), 2u);
}

TEST_F(AdvertTest, AssetCacheKeepsEachKindOfAPathApart) {
  // One path, two files: a text and a template, as ADManager is.
  f.writeAsset("Both.txt", "some words");
  f.writeAsset("Both.yaml", "name: Both\n");
  auto& cache = AssetsManager::Instance();
  auto any = cache.GetAsset("Both");
  ASSERT_NE(any, nullptr);
  // The same path asked for as a template needs its own entry, since the untyped lookup settled on
  // the other kind.
  auto prefab = cache.GetAsset<Prefab>("Both");
  ASSERT_NE(prefab, nullptr);
  EXPECT_NE(any->kind(), prefab->kind());
  EXPECT_EQ(cache.GetAsset("Both"), any) << "the path's entry still returns its value";
  EXPECT_EQ(cache.GetAsset<Prefab>("Both"), prefab);
  auto text = cache.GetAsset(std::string("Both"), any->kind());
  EXPECT_EQ(text, any) << "a typed lookup of the kind already cached loads nothing";
  // One load for the untyped lookup and one for the template; the repeated lookups after them are
  // served from the cache.
  EXPECT_EQ(cache.loadsMade(), 2u);
}

TEST(DesktopAdverts, PlacementsAreLoggedAndARewardedVideoPaysAfterItsPanel) {
  GameFixture f;
  // The placeholder text comes from the language file: its entries are joined by a line break, and
  // {0} takes the seconds left.
  f.writeAsset("Text/Kelto English.json", R"({"ui-advert-placeholder":["An advert plays here","Reward in {0}"]})");
  AdService::Instance().setBackend(std::make_unique<DesktopAdBackend>());
  AdService::Instance().ShowPlacement("OpenPaus", false);
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, "Advert placement 'OpenPaus'"));
  int rewarded = 0;
  // The callback holds a reference to the local counter, so it must run or be dropped before the
  // test returns.
  AdService::Instance().ShowRewardedVideo("WatchAddHealth", [&] { ++rewarded; });
  f.tw().step();
  SceneObject* panel = f.world().findActiveObject("AdvertPlaceholder");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->persistent()) << "a scene change does not cut the video short";
  // It speaks to the player, counting down, and never names the placement.
  const UIText* label = panel->getInChildren<UIText>(true).front();
  // One frame has already passed and the label still says 3, because a partly used second is
  // rounded up. For the same reason it says 1 when less than a tenth of a second remains.
  EXPECT_EQ(label->text, "An advert plays here\nReward in 3");
  f.startManager().doPause(true);  // real time: a paused game still sees the video end
  f.tw().run(DesktopAdBackend::kVideoSeconds - 0.1f);
  EXPECT_EQ(label->text, "An advert plays here\nReward in 1");
  EXPECT_EQ(rewarded, 0);
  // This carries the clock past the end of the video, and the callback runs once. The panel is
  // gone after a further step, so label must not be read from then on.
  f.tw().run(0.2f);
  EXPECT_EQ(rewarded, 1);
  f.tw().step();
  EXPECT_EQ(f.world().findActiveObject("AdvertPlaceholder"), nullptr);
}

// The base class takes the derived type as its parameter, which gives Solo an instance slot of its
// own.
struct Solo : ScriptSingleton<Solo> {};

TEST_F(AdvertTest, ScriptSingletonKeepsTheFirst) {
  auto& a = f.world().createObject("A");
  auto* first = a.add<Solo>();
  auto& b = f.world().createObject("B");
  b.add<Solo>();
  // The duplicate's whole object is removed, so the reference b goes stale after the step; the
  // handle can still be asked.
  Handle<SceneObject> hb(&b);
  f.tw().step();
  EXPECT_FALSE(hb);
  EXPECT_EQ(Solo::Instance(), first);
  a.destroy();
  f.tw().step();
  // Destroying the holder empties the slot, so Instance returns null and not a dangling pointer.
  EXPECT_EQ(Solo::Instance(), nullptr);
}

}  // namespace
}  // namespace kelto
