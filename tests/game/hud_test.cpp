/*
 * Checks the in-game display and the death screen against a running manager and level. HudTest
 * builds manager, level and display once per test, and DeathScreenTest adds its screen on top of
 * that. Most tests change a level or manager field, step the world so the display reacts, then
 * read texts, active flags, recorded sounds or recorded advert names. The singleton manager's
 * pause and cutscene flags are shared with the display, so tests that go on after setting them put
 * them back first.
 */
#include <gtest/gtest.h>

#include "actors/kelto_game_pad_inputs.h"
#include "actors/kelto_object.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_selection.h"
#include "game/kelto_death_screen.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "game/kelto_mission_objective.h"
#include "publisher/ad_service.h"
#include "tests/game/recording_audio.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// A display with a message box that plays its sounds, over a running level.
class HudTest : public ::testing::Test {
 protected:
  // The manager and the level exist before the display that reads them. The closing step gives the
  // display its first frame, so a test starts from a settled state.
  void SetUp() override {
    // In ui-shardStreak entry 0 is the line with the number, and the entries after it are the
    // praise by streak level: level 1 reads "Good", level 2 "Great".
    f.writeAsset("Text/Kelto English.json", R"({
      "ui-shardStreak":["Streak {0}!","Good","Great","Super"],
      "mission-a":["Find the files"],
      "msg-hello":["Hello"], "msg-urgent":["Urgent"]})");
    played = &test::recordAudio(f.world());
    f.startManager();
    level = f.world().createObject("Level").add<KeltoLevelManager>();
    auto& guiObj = f.world().createObject("Gui");
    gui = guiObj.add<KeltoGameGUI>();
    auto& box = f.world().createObject("MessageBox", &guiObj.node());
    box.setActive(false);
    source = box.add<AudioSource>();
    gui->messageContainer = source;
    gui->messageText = f.world().createObject("MessageText", &guiObj.node()).add<UIText>();
    // Two separate clips, so soundsPlayed can tell them apart by identity although both are
    // silent. They are long, so one started in a step is still playing when the test counts it.
    for (int i = 0; i < 2; ++i) sounds.push_back(AudioClip::silence(5.0f));
    gui->streakSounds = sounds;
    f.tw().step();
  }
  std::string message() { return gui->messageText->text; }
  // The streak sounds started so far, by their index in `sounds`.
  std::vector<int> soundsPlayed() {
    // Walks the recorded starts in order and drops clips that are not streak sounds. A clip
    // started twice is listed twice.
    std::vector<int> r;
    for (auto& c : played->started)
      for (size_t i = 0; i < sounds.size(); ++i)
        if (c == sounds[i]) r.push_back(static_cast<int>(i));
    return r;
  }
  // Writes the streak straight into the level instead of collecting shards, so the level's own
  // shard count and quotas stay out of it. The display notices the change during the step.
  void streakTo(int s) {
    level->shardStreak = s;
    f.tw().step();
  }

  // Owns the world in which the objects behind the pointers below live, so those pointers are good
  // for as long as f is.
  GameFixture f;
  KeltoLevelManager* level = nullptr;
  KeltoGameGUI* gui = nullptr;
  AudioSource* source = nullptr;
  std::vector<std::shared_ptr<AudioClip>> sounds;
  test::RecordingAudioBackend* played = nullptr;
};

TEST_F(HudTest, StreakMessagesAtEachQuotaAndNotAgainUntilTheNext) {
  // Three quotas against two sounds, so the third has to reuse one. The streak level counts the
  // quotas passed and so also points at the next one to reach.
  gui->streakQuotas = {10, 25, 50};
  streakTo(9);
  EXPECT_EQ(message(), "");
  streakTo(10);
  EXPECT_EQ(message(), "<color=magenta>Good</color>\nStreak 10!");
  EXPECT_EQ(gui->streakLevel, 1);
  EXPECT_EQ(soundsPlayed(), std::vector<int>{0});
  EXPECT_EQ(source->oneShotsPlaying(), 1u);
  streakTo(0);  // a death below the top level keeps the streak level
  streakTo(20);
  EXPECT_EQ(gui->streakLevel, 1);
  // 20 has passed 10 again but not 25, the quota the kept level now waits for, so the old message
  // stays.
  EXPECT_EQ(message(), "<color=magenta>Good</color>\nStreak 10!");
  streakTo(25);
  EXPECT_EQ(message(), "<color=magenta>Great</color>\nStreak 25!");
  // The third quota would want sound 2, but the last index is 1, so sound 1 starts a second time.
  streakTo(50);
  EXPECT_EQ(gui->streakLevel, 3);
  EXPECT_EQ(soundsPlayed(), (std::vector<int>{0, 1, 1})) << "more quotas than sounds: the last sound again";
  streakTo(0);
  EXPECT_EQ(gui->streakLevel, 0) << "after the top level a broken streak falls back";
  // Back at level 0 the first quota can be reached once more.
  streakTo(10);
  EXPECT_EQ(gui->streakLevel, 1);
}

TEST_F(HudTest, SeveralQuotasPassedAtOnceShowEachMessageTheLastRemains) {
  gui->streakQuotas = {10, 11};
  level->getShard();
  level->shardStreak = 9;
  f.tw().step();
  level->shardStreak = 11;
  // Cleared just before the step, so the 11 found afterwards was written by the display's streak
  // rule.
  level->maxStreak = 0;
  f.tw().step();
  EXPECT_EQ(message(), "<color=magenta>Great</color>\nStreak 11!");
  EXPECT_EQ(gui->streakLevel, 2);
  EXPECT_EQ(level->maxStreak, 11) << "the streak rule raises the best streak";
  // Both quotas were passed within one step, and their sounds started in quota order.
  EXPECT_EQ(soundsPlayed(), (std::vector<int>{0, 1}));
  // Each message restarts the box, which cuts the sound before it.
  EXPECT_EQ(source->oneShotsPlaying(), 1u);
}

TEST_F(HudTest, PriorityMessagesBlockOrdinaryOnesUntilTheBoxHides) {
  gui->displayLoadPriorityMessage("msg-urgent");
  EXPECT_EQ(message(), "Urgent");
  gui->displayLoadMessage("msg-hello");
  // A second priority message is turned away as well while the first is up.
  gui->displayLoadPriorityMessage("msg-hello");
  EXPECT_EQ(message(), "Urgent");
  EXPECT_TRUE(gui->priorityMessage);
  source->object().setActive(false);  // the box hides itself
  // The flag is checked after a step, in which the display can find its box hidden.
  f.tw().step();
  EXPECT_FALSE(gui->priorityMessage);
  gui->displayLoadMessage("msg-hello");
  EXPECT_EQ(message(), "Hello");
}

TEST_F(HudTest, ObjectiveShowsWhileGoingAndCountsLiveObjects) {
  auto& containerObj = f.world().createObject("ObjectiveBox");
  gui->objectiveContainer = &containerObj;
  gui->objectiveText = f.world().createObject("ObjText").add<UIText>();
  gui->objectiveCounter = f.world().createObject("ObjCount").add<UIText>();
  auto& goal = f.world().createObject("Goal");
  auto& pile = f.world().createObject("Pile");
  for (int i = 0; i < 3; ++i) f.world().createObject("File", &pile.node()).add<KeltoObject>();
  // One of the three files is switched off, so the counter must show 2: it counts active objects,
  // not children.
  pile.node().child(2)->object().setActive(false);
  // Off until its fields are filled, since activation is what makes it the current objective.
  goal.setActive(false);
  auto* objective = goal.add<KeltoMissionObjective>();
  objective->missionName = "mission-a";
  objective->counting = &pile.node();
  f.tw().step();
  EXPECT_FALSE(containerObj.activeSelf()) << "no objective yet";
  goal.setActive(true);
  f.tw().step();
  EXPECT_TRUE(containerObj.activeSelf());
  EXPECT_EQ(gui->objectiveText->text, "Find the files");
  EXPECT_EQ(gui->objectiveCounter->text, "2");
  KeltoGameManager::singleton->doPause(true);
  f.tw().step();
  EXPECT_FALSE(containerObj.activeSelf());
  // A pause hides the container and empties the counter, but the objective's text is kept.
  EXPECT_EQ(gui->objectiveCounter->text, "");
  EXPECT_EQ(gui->objectiveText->text, "Find the files");
}

TEST_F(HudTest, PauseAndDeathRelays) {
  auto& ads = recordAdverts();
  int paused = 0, died = 0;
  gui->onPauseGame.addListener([&] { ++paused; });
  gui->onDie.addListener([&] { ++died; });
  gui->CallPause();
  EXPECT_EQ(ads.names(), std::vector<std::string>{"OpenPaus"});
  EXPECT_EQ(paused, 1);
  // Shown first, so that finding it hidden afterwards proves the death screen closes the message
  // box.
  source->object().setActive(true);
  gui->showDeathScreen();
  EXPECT_EQ(died, 1);
  EXPECT_FALSE(source->object().activeSelf());
}

TEST_F(HudTest, TabletKeyTogglesThePanelOnlyWhileItsParentIsShown) {
  auto& input = f.world().setService(std::make_unique<Input>());
  input.attach(f.world());
  f.world().createObject("Controls").add<KeltoGamePadInputs>()->keyboardInputs.tabletButton = Key::T;
  auto& holder = f.world().createObject("TabletHolder");
  auto& panel = f.world().createObject("Tablet", &holder.node());
  // The panel itself starts hidden under a shown parent. The first tap has to switch it on as well
  // as set "Open".
  panel.setActive(false);
  auto* tablet = panel.add<Animator>();
  gui->tabletAnimator = tablet;
  f.tw().step();
  // Press and release are both queued before one step, so a single frame sees the whole tap and
  // the key is not left held for the next one.
  auto tap = [&] {
    input.queueKey(Key::T, true);
    input.queueKey(Key::T, false);
    f.tw().step();
  };
  KeltoGameManager::singleton->doPause(true);  // the tablet works in a pause too
  tap();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(tablet->getBool("Open"));
  tap();
  EXPECT_FALSE(tablet->getBool("Open"));
  EXPECT_FALSE(f.tw().log().containsText("But it failed"));
  // With the parent hidden the panel could not be seen even if switched on, so the key changes
  // nothing and leaves a line in the log.
  holder.setActive(false);
  tap();
  EXPECT_FALSE(tablet->getBool("Open"));
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, "Player pressed Tablet. But it failed."));
}

// Over the pause panel the tablet key still works; a screen over the pause
// (the options) or a control waiting for a key takes the key instead.
TEST_F(HudTest, TheTabletKeyGoesToAScreenOverThePauseOrAControlWaitingForAKey) {
  auto& input = f.world().setService(std::make_unique<Input>());
  input.attach(f.world());
  f.world().createObject("Controls").add<KeltoGamePadInputs>()->keyboardInputs.tabletButton = Key::T;
  auto* tablet = f.world().createObject("Tablet").add<Animator>();
  gui->tabletAnimator = tablet;
  // Makes a modal panel that starts hidden. The pause and the options differ here in nothing but
  // their name and the order in which they are shown.
  auto panel = [&](const char* name) {
    SceneObject& o = f.world().createObject(name);
    o.setActive(false);
    o.add<UIModalPanel>();
    return &o;
  };
  SceneObject* pause = panel("Pause");
  SceneObject* options = panel("Options");
  f.tw().step();
  auto tap = [&] {
    input.queueKey(Key::T, true);
    input.queueKey(Key::T, false);
    f.tw().step();
  };
  pause->setActive(true);
  tap();
  EXPECT_TRUE(tablet->getBool("Open")) << "over the pause panel alone";
  tap();
  // The tablet must be closed before the next taps, because they prove a refusal by finding it
  // still closed.
  ASSERT_FALSE(tablet->getBool("Open"));
  options->setActive(true);
  tap();
  EXPECT_FALSE(tablet->getBool("Open")) << "the options over the pause take the key";
  options->setActive(false);
  // The pause panel is still up, and over it alone the key worked above. What stops the tap now is
  // the waiting control.
  UISelection::of(f.world()).keyNavigation = false;  // a control waits for its key
  tap();
  EXPECT_FALSE(tablet->getBool("Open"));
  UISelection::of(f.world()).keyNavigation = true;
  pause->setActive(false);
  // With everything cleared the same tap opens the tablet again, so the refusals above were not a
  // toggle that had stopped working.
  tap();
  EXPECT_TRUE(tablet->getBool("Open"));
}

TEST_F(HudTest, TheOpenTabletHoldsThePlayAndLetsGoOnlyOfItsOwnHold) {
  auto& panel = f.world().createObject("Tablet");
  gui->tabletAnimator = panel.add<Animator>();
  KeltoGameManager& gm = *KeltoGameManager::singleton;
  ASSERT_TRUE(KeltoGameManager::isGoing());
  gui->showTablet(true);
  EXPECT_FALSE(KeltoGameManager::isGoing()) << "nobody moves while the player reads";
  // Opening twice takes one hold, not two: the single close below is enough to let the play go.
  gui->showTablet(true);  // opened again (the phone's toggle and the key)
  gui->showTablet(false);
  EXPECT_TRUE(KeltoGameManager::isGoing());

  // Opened in a pause: resuming the pause leaves the play held until it closes.
  gm.doPause(true);
  gui->showTablet(true);
  // The pause and the tablet hold the play separately, so lifting one leaves the other in force.
  gm.doPause(false);
  EXPECT_FALSE(KeltoGameManager::isGoing());
  gui->showTablet(false);
  EXPECT_TRUE(KeltoGameManager::isGoing());

  // Over the results (a cutscene already): closing it never starts the play.
  gm.doCutscene(true);
  gui->showTablet(true);
  gui->showTablet(false);
  // The cutscene was on before the tablet opened, so the tablet's close must leave it on.
  EXPECT_TRUE(gm.cutscene);
  gm.doCutscene(false);

  // A display that goes while the tablet is open lets its hold go.
  gui->showTablet(true);
  // The hold is released as the display is switched off, without a step. Otherwise the play would
  // stay stopped with no display left to close the tablet.
  gui->object().setActive(false);
  EXPECT_TRUE(KeltoGameManager::isGoing());
  gui->object().setActive(true);

  // Must be set before the tablet is shown, since the hold is taken as it opens.
  gui->holdPlayWhileOpen = false;
  gui->showTablet(true);
  EXPECT_TRUE(KeltoGameManager::isGoing()) << "a display told not to hold the play";
}

// The death screen over a row with one template icon.
class DeathScreenTest : public HudTest {
 protected:
  // The base SetUp comes first because it makes the level whose lives the screen reads. The screen
  // is left off, so a test can set livesLeft before showing it.
  void SetUp() override {
    HudTest::SetUp();
    ads = &recordAdverts();
    auto& screenObj = f.world().createObject("DeathScreen");
    screenObj.setActive(false);
    screen = screenObj.add<KeltoDeathScreen>();
    auto& row = f.world().createObject("Row", &screenObj.node());
    screen->container = row.add<UIImage>();
    // The row's one child is the template the other icons are copied from. An icon needs both its
    // size and its image to be worth copying.
    auto& icon = f.world().createObject("Life", &row.node());
    icon.add<UIRect>()->sizeDelta = {40, 40};
    icon.add<UIImage>();
  }
  // Goes by the icon's own flag, so the count does not depend on whether the screen above it is
  // shown.
  size_t shownIcons() {
    size_t n = 0;
    for (Node* c : screen->container->node().children()) n += c->object().activeSelf() ? 1 : 0;
    return n;
  }
  RecordingAdBackend* ads = nullptr;
  KeltoDeathScreen* screen = nullptr;
};

TEST_F(DeathScreenTest, ShowsOneIconMoreThanLivesThenTheLives) {
  // Showing the screen counts with one extra, 2 + 1 = 3, so the life just lost is still in the
  // row. countLives(false) then leaves 2.
  level->livesLeft = 2;
  screen->object().setActive(true);
  EXPECT_EQ(ads->names(), std::vector<std::string>{"PlayerDeath"});
  EXPECT_EQ(screen->container->node().childCount(), 3u);
  EXPECT_EQ(screen->poolCount, 3);
  EXPECT_EQ(shownIcons(), 3u);
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, "DEATH: Count is 3   True"));
  screen->countLives(false);
  EXPECT_EQ(shownIcons(), 2u);
  // Icons are switched off from the end of the row, not destroyed, so a later showing can use them
  // again.
  EXPECT_FALSE(screen->container->node().child(2)->object().activeSelf());
  level->livesLeft = 0;
  screen->countLives(false);
  EXPECT_EQ(shownIcons(), 0u);
  EXPECT_EQ(screen->container->node().childCount(), 3u) << "the pool never shrinks";
}

TEST_F(DeathScreenTest, ARowWithoutATemplateIconShowsNothing) {
  level->livesLeft = 2;
  screen->container->node().child(0)->object().destroy();
  // The destruction takes effect in the step, so the screen opens on a row that is really empty.
  f.tw().step();
  screen->object().setActive(true);
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, "DEATH: Count is 3   True"));
  EXPECT_EQ(screen->container->node().childCount(), 0u);
  // No icon could be copied, so poolCount did not follow the count of 3.
  EXPECT_EQ(screen->poolCount, 1);
  // Without any row the count is still written out.
  screen->container = nullptr;
  screen->countLives(false);
  EXPECT_TRUE(f.tw().log().contains(LogLevel::Info, "DEATH: Count is 2   False"));
  EXPECT_EQ(screen->poolCount, 1);
}

TEST_F(DeathScreenTest, ContinueOrGameOver) {
  int cont = 0, over = 0;
  screen->onContinue.addListener([&] { ++cont; });
  screen->onGameOver.addListener([&] { ++over; });
  // One life left still continues; the game is over at 0, and that branch alone reports an advert
  // placement.
  level->livesLeft = 1;
  screen->areWeOutOfLives();
  EXPECT_EQ(cont, 1);
  EXPECT_TRUE(ads->names().empty());
  level->livesLeft = 0;
  screen->areWeOutOfLives();
  EXPECT_EQ(over, 1);
  EXPECT_EQ(ads->names(), std::vector<std::string>{"OpenLose"});
}

// The screen goes on once per showing, whichever comes first: the timer or
// the player's key. The key does nothing while the game is paused over it.
TEST_F(DeathScreenTest, GoesOnOncePerShowingByTheTimerOrTheKey) {
  int cont = 0;
  screen->onContinue.addListener([&] { ++cont; });
  level->livesLeft = 1;
  screen->object().setActive(true);
  screen->goOnNow();
  EXPECT_EQ(cont, 1);
  // The key has already used up this showing, so the timer's later call does nothing.
  screen->decide();  // the timer, after the key
  screen->goOnNow();
  EXPECT_EQ(cont, 1) << "one showing goes on once";
  // Switching the screen off and on begins a new showing, which may go on once more.
  screen->object().setActive(false);
  screen->object().setActive(true);
  KeltoGameManager::singleton->pause = true;
  screen->goOnNow();
  EXPECT_EQ(cont, 1) << "the key is ignored under the pause";
  // The timer's path goes on even with the pause flag set; it is the key's path that checks it.
  screen->decide();
  EXPECT_EQ(cont, 2) << "the next showing goes on again";
  KeltoGameManager::singleton->pause = false;
}

// A rewarded video on the screen holds the decision: the life it pays for
// counts, and nothing goes on from under it. Closed without its reward, the
// screen decides on the lives there are.
TEST_F(DeathScreenTest, ARewardedVideoOnTheScreenHoldsTheDecisionUntilItIsGone) {
  int cont = 0, over = 0;
  screen->onContinue.addListener([&] { ++cont; });
  screen->onGameOver.addListener([&] { ++over; });
  for (bool rewarded : {true, false}) {
    SCOPED_TRACE(rewarded);
    level->livesLeft = 0;
    screen->object().setActive(true);
    // The reward adds a life when the video is completed, not when it is started.
    AdService::Instance().ShowRewardedVideo("WatchAddHealth", [&] { ++level->livesLeft; });
    screen->decide();  // the timer, while the video plays
    screen->goOnNow();
    // A running total that carries over between the rounds: nothing counted in the first, one
    // decision in the second.
    const int before = cont + over;
    f.tw().step(3);
    EXPECT_EQ(cont + over, before) << "nothing from under the video";
    // Completing the video runs the reward, so livesLeft goes from 0 to 1 and the screen
    // continues. Abandoning it leaves 0, which ends the game.
    if (rewarded) ASSERT_TRUE(ads->completeRewarded());
    else ASSERT_TRUE(ads->abandonRewarded());
    // Nobody calls decide again: the screen makes its held decision by itself in this step.
    f.tw().step();
    screen->object().setActive(false);
  }
  EXPECT_EQ(cont, 1) << "the advert's life continues";
  EXPECT_EQ(over, 1) << "closed without its reward: the game is over";
}

// The line under the lives says what comes next, as the lives stand (an
// advert's life turns the last-life line back into the continue line).
TEST_F(DeathScreenTest, SaysWhatComesNext) {
  SceneObject& cont = f.world().createObject("Continue", &screen->node());
  SceneObject& last = f.world().createObject("LastLife", &screen->node());
  screen->continueHint = &cont;
  screen->lastLifeHint = &last;
  struct Case {
    int livesLeft;
    bool continueShown;
  };
  // The turning point is 0: with one life left the continue line still shows.
  for (Case c : {Case{2, true}, Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.livesLeft);
    level->livesLeft = c.livesLeft;
    screen->object().setActive(true);
    EXPECT_EQ(cont.activeSelf(), c.continueShown);
    EXPECT_EQ(last.activeSelf(), !c.continueShown);
    screen->object().setActive(false);
  }
  level->livesLeft = 0;
  screen->object().setActive(true);
  ASSERT_TRUE(last.activeSelf());
  level->livesLeft = 1;  // the advert's life
  // The lines follow livesLeft during a step, so the screen need not be shown again.
  f.tw().step();
  EXPECT_TRUE(cont.activeSelf());
  EXPECT_FALSE(last.activeSelf());
}

}  // namespace
}  // namespace kelto
