// Level01 played headless from its input scripts: a run that is caught until
// the game is over, and a run along the records hall's trail for a streak life.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "actors/kelto_enemy_behavior_base.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_player_controls.h"
#include "dialogue/kelto_text_lang.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/rendering.h"
#include "engine/render/sprite_geometry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preferences_store.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_death_screen.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;
using test::objectAt;

float planar(Vec3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

struct Level01 : ::testing::Test {
  KeltoLevelManager& level() { return *KeltoLevelManager::singleton; }
  KeltoGameGUI& hud() { return *KeltoGameGUI::singleton; }
  Vec3 playerAt() { return KeltoEntityPlayer::singleton->entityTarget->node().position(); }
  size_t iconsShown(KeltoDeathScreen& d) {
    size_t n = 0;
    for (Node* c : d.container->node().children()) n += c->object().activeSelf() ? 1 : 0;
    return n;
  }
  size_t shardsTaken(World& w) {
    size_t n = 0;
    for (Node* c : objectAt(w, "Shards").node().children()) n += c->object().activeSelf() ? 0 : 1;
    return n;
  }
};

TEST_F(Level01, CaughtUntilTheGameIsOverContinuingFromTheSpawnPoint) {
  LevelRun run("Level01", "level01_caught.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  SceneObject& deathObj = objectAt(w, "Hud/DeathScreen");
  KeltoDeathScreen& death = *deathObj.get<KeltoDeathScreen>();
  SceneObject& box = objectAt(w, "Hud/MessageBox");
  EXPECT_EQ(level().livesLeft, 3) << "from the progression sheet";

  // A row of shards: the first streak message.
  ASSERT_TRUE(run.stepUntil([&] { return level().shardStreak >= 10; }, 600));
  run.step();
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(hud().messageText->text, "<color=magenta>Nice streak</color>\nStreak: 10 shards!");

  // Into the courtyard, where the north patrol catches the player three times.
  struct Death {
    int livesLeft;
    const char* shownFirst;
    const char* shownThen;
  };
  const Death deaths[] = {{2, "DEATH: Count is 3   True", "DEATH: Count is 2   False"},
                          {1, "DEATH: Count is 2   True", "DEATH: Count is 1   False"},
                          {0, "DEATH: Count is 1   True", "DEATH: Count is 0   False"}};
  int streakBefore = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Death& d = deaths[i];
    ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == i + 1; }, 2400));
    if (i == 0) streakBefore = level().maxStreak;
    EXPECT_EQ(level().livesLeft, d.livesLeft);
    EXPECT_EQ(level().shardStreak, 0);
    run.step();
    // The running totals in the display's corner follow the level.
    EXPECT_EQ(objectAt(w, "Hud/Stats/Lives").get<UIText>()->text, std::to_string(d.livesLeft));
    EXPECT_EQ(objectAt(w, "Hud/Stats/Shards").get<UIText>()->text, std::to_string(level().shardsCollected));
    EXPECT_TRUE(deathObj.activeSelf());
    EXPECT_FALSE(box.activeSelf()) << "the death screen clears the message box";
    EXPECT_FALSE(KeltoGameManager::isGoing()) << "the death screen holds the play";
    EXPECT_TRUE(run.log().contains(LogLevel::Info, d.shownFirst));
    EXPECT_EQ(iconsShown(death), static_cast<size_t>(d.livesLeft + 1)) << "the life just lost is still shown";
    ASSERT_TRUE(run.stepUntil([&] { return run.log().contains(LogLevel::Info, d.shownThen); }, 120));
    EXPECT_EQ(iconsShown(death), static_cast<size_t>(d.livesLeft));
    if (d.livesLeft == 0) break;
    ASSERT_TRUE(run.stepUntil([&] { return !deathObj.activeSelf(); }, 200));
    // Continued: the player is back at the spawn point (the courtyard
    // checkpoint by now), every enemy at home and calm.
    Node* spawn = level().yourSpawnPoint.get();
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->object().name(), "Spawn");
    EXPECT_EQ(spawn->parent()->object().name(), "Checkpoint 1");
    Vec3 p = playerAt(), s = spawn->position();
    EXPECT_NEAR(p.x, s.x, 1e-4f);
    EXPECT_NEAR(p.z, s.z, 1e-4f);
    for (KeltoEnemyBehaviorBase* e : *KeltoEnemyBehaviorBase::enemiesInPlay) {
      EXPECT_FALSE(e->aggro);
      Vec3 home = e->user->node().parent()->position(), at = e->user->node().position();
      EXPECT_NEAR(at.x, home.x, 1e-4f);
      EXPECT_NEAR(at.z, home.z, 1e-4f);
    }
    EXPECT_TRUE(KeltoGameManager::isGoing());
    // The camera is back on the player within half a second.
    Node& rig = objectAt(w, "Rig").node();
    EXPECT_TRUE(run.stepUntil([&] { return planar(rig.position() - playerAt()) < 0.1f; }, 30))
        << "rig at " << rig.position().x << ", " << rig.position().z;
  }

  // Out of lives: the game-over panel, then back to the title.
  ASSERT_TRUE(run.stepUntil([&] { return objectAt(w, "Hud/GameOver").activeSelf(); }, 200));
  EXPECT_EQ(level().livesLost, 3);
  EXPECT_EQ(level().maxStreak, streakBefore) << "no shard after the first death";
  EXPECT_GE(level().shardsCollected, 25);
  EXPECT_EQ(static_cast<size_t>(level().shardsCollected), shardsTaken(w));
  std::vector<std::string> ads = run.ads().names();
  std::vector<std::string> moments;
  std::copy_if(ads.begin(), ads.end(), std::back_inserter(moments), [](auto& n) { return n != "Show30s"; });
  EXPECT_EQ(moments, (std::vector<std::string>{"HomePage", "PlayerDeath", "PlayerDeath", "PlayerDeath", "OpenLose"}));
  long every30s = std::count(ads.begin(), ads.end(), "Show30s");
  EXPECT_EQ(every30s, static_cast<long>(w.clock().time() / 30.0)) << "one every 30 s of game time";
  ASSERT_TRUE(run.stepUntil([&] { return w.service<SceneManager>()->activeSceneName() == "Boot"; }, 400));
  EXPECT_NE(KeltoGameManager::singleton.get(), nullptr) << "the level's game manager carries on into Boot";
}

// Caught with lives left, the screen says the play goes back to the
// checkpoint and names the player's action key, which goes there at once.
TEST_F(Level01, TheActionKeyGoesOnFromTheDeathScreenAtOnce) {
  int caughtAt = 0;
  {
    LevelRun first("Level01", "level01_caught.txt");
    ASSERT_TRUE(first.loaded());
    ASSERT_TRUE(first.stepUntil([&] { return level().livesLost == 1; }, 3000));
    caughtAt = static_cast<int>(first.frame());
  }
  std::ifstream in(std::string(KELTO_SHIPPED_ASSETS) + "/Input/level01_caught.txt");
  std::stringstream script;
  script << in.rdbuf() << "\n" << caughtAt + 30 << " tap E\n";
  std::string text = script.str();
  LevelRun run("Level01", LevelRun::ScriptText{text});
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  SceneObject& deathObj = objectAt(w, "Hud/DeathScreen");
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 1; }, 3000));
  ASSERT_EQ(static_cast<int>(run.frame()), caughtAt);
  run.step(20);
  ASSERT_TRUE(deathObj.activeSelf());
  SceneObject& hint = objectAt(w, "Hud/DeathScreen/NextStep/Continue");
  EXPECT_TRUE(hint.activeSelf());
  EXPECT_FALSE(objectAt(w, "Hud/DeathScreen/NextStep/LastLife").activeSelf());
  const std::string& said = hint.get<UIText>()->text;
  EXPECT_NE(said.find("checkpoint"), std::string::npos) << said;
  EXPECT_NE(said.find("Press " + KeltoPlayerControls::keyboardKeyName(w, "actionButton") + " "), std::string::npos)
      << said;
  // The screen goes by itself after 2.6 s (156 frames); the key well before.
  ASSERT_TRUE(run.stepUntil([&] { return !deathObj.activeSelf(); }, 200));
  EXPECT_LE(static_cast<int>(run.frame()), caughtAt + 32) << "gone on at the key";
  EXPECT_TRUE(KeltoGameManager::isGoing());
  EXPECT_EQ(level().livesLost, 1);
}

// The frame level01_caught.txt is caught at (the first time, or the given
// time), and that script with more lines after it, at frames counted from
// that one.
struct CaughtThen {
  int caughtAt = 0;
  std::string script;
};
CaughtThen caughtThen(const std::vector<std::pair<int, std::string>>& after, int timesCaught = 1) {
  CaughtThen r;
  {
    LevelRun first("Level01", "level01_caught.txt");
    if (!first.loaded() ||
        !first.stepUntil([&] { return KeltoLevelManager::singleton->livesLost == timesCaught; }, 6000))
      return r;
    r.caughtAt = static_cast<int>(first.frame());
  }
  std::ifstream in(std::string(KELTO_SHIPPED_ASSETS) + "/Input/level01_caught.txt");
  std::stringstream script;
  script << in.rdbuf() << "\n";
  for (const auto& [frames, line] : after) script << r.caughtAt + frames << " " << line << "\n";
  r.script = script.str();
  return r;
}

// Restarting from the pause panel while the death screen is up starts the
// level afresh: it plays, rather than staying held by the death screen.
TEST_F(Level01, RestartingFromThePauseOnTheDeathScreenStartsALevelThatPlays) {
  CaughtThen c = caughtThen({{20, "tap Escape"}, {40, "tap DownArrow"}, {50, "tap DownArrow"},
                             {60, "tap Return"}, {80, "tap LeftArrow"}, {90, "tap Return"}});
  ASSERT_GT(c.caughtAt, 0);
  LevelRun run("Level01", LevelRun::ScriptText{c.script});
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 1; }, 3000));
  ASSERT_TRUE(run.stepUntil([&] { return KeltoGameManager::singleton->pause; }, 60)) << "the pause panel opened";
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 0; }, 120)) << "the level started again";
  run.step(30);
  EXPECT_FALSE(objectAt(w, "Hud/DeathScreen").activeSelf());
  EXPECT_FALSE(KeltoGameManager::singleton->cutscene);
  EXPECT_TRUE(KeltoGameManager::isGoing());
  const float timeThen = level().timeTaken;
  run.step(60);
  EXPECT_GT(level().timeTaken, timeThen) << "the level's clock runs";
}

// A pause taken over the death screen is drawn over it and takes the
// pointer: a click on Resume resumes.
TEST_F(Level01, APauseOverTheDeathScreenTakesTheClicks) {
  CaughtThen c = caughtThen({{20, "tap Escape"}, {40, "pointer 640 280 down"}, {42, "pointer 640 280 up"}});
  ASSERT_GT(c.caughtAt, 0);
  LevelRun run("Level01", LevelRun::ScriptText{c.script});
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 1; }, 3000));
  ASSERT_TRUE(run.stepUntil([&] { return KeltoGameManager::singleton->pause; }, 30));
  const Node& hud = objectAt(w, "Hud").node();
  auto place = [&](const char* name) {
    for (size_t i = 0; i < hud.childCount(); ++i)
      if (hud.child(i)->object().name() == name) return i;
    return hud.childCount();
  };
  EXPECT_LT(place("DeathScreen"), place("PausePanel")) << "the pause is drawn after the death screen";
  EXPECT_LT(place("GameOver"), place("PausePanel"));
  ASSERT_TRUE(run.stepUntil([&] { return !KeltoGameManager::singleton->pause; }, 40)) << "the click on Resume";
  EXPECT_FALSE(objectAt(w, "Hud/PausePanel").activeSelf());
}

// Game over goes back to the title in a moment; a pause asked for meanwhile
// (players press everything on that screen) is not taken, and the title
// comes up running.
TEST_F(Level01, GameOverTakesNoPauseAndTheTitleComesUpRunning) {
  // Game over shows 2.6 s after the third capture, for 3 s.
  CaughtThen c = caughtThen({{200, "tap Escape"}, {250, "pointer 1228 52 down"}, {252, "pointer 1228 52 up"}}, 3);
  ASSERT_GT(c.caughtAt, 0);
  LevelRun run("Level01", LevelRun::ScriptText{c.script});
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 3; }, 6000));
  ASSERT_TRUE(run.stepUntil([&] { return objectAt(w, "Hud/GameOver").activeSelf(); }, 200));
  ASSERT_TRUE(run.stepUntil([&] { return w.service<SceneManager>()->activeSceneName() == "Boot"; }, 400))
      << "a pause taken over game over would hold it there";
  run.step(2);
  EXPECT_FALSE(KeltoGameManager::singleton->pause);
  EXPECT_EQ(w.clock().timeScale(), 1.0f);
}

// Keys given on the pause's Controls page are the ones the level's texts name
// from then on: the key line and the tablet's foot, already shown once.
TEST_F(Level01, TextsNameTheKeysTheControlsPageGave) {
  // Open and close the tablet, then pause: Options, Controls, Tablet takes Y.
  const char* script =
      "30 tap T\n60 tap T\n90 tap Escape\n100 tap DownArrow\n105 tap Return\n115 tap Q\n"
      "120 tap DownArrow\n122 tap DownArrow\n124 tap DownArrow\n126 tap DownArrow\n128 tap DownArrow\n"
      "130 tap DownArrow\n140 tap Return\n160 tap Y\n180 tap Escape\n200 tap Escape\n";
  LevelRun run("Level01", LevelRun::ScriptText{script});
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  auto textOf = [&](const std::string& key) {
    for (Component* c : w.activeComponents())
      if (auto* lang = dynamic_cast<KeltoTextLang*>(c); lang && lang->originalText == key)
        return lang->object().get<UIText>()->text;
    return "no text for " + key;
  };
  run.step(70);
  EXPECT_NE(textOf("ui-tablet-footer").find("T closes"), std::string::npos) << textOf("ui-tablet-footer");
  ASSERT_TRUE(run.stepUntil([&] { return KeltoEntityPlayer::singleton && !KeltoGameManager::singleton->pause &&
                                         run.frame() > 200; }, 300));
  run.step();
  EXPECT_EQ(KeltoPlayerControls::keyboardKeyName(w, "tabletButton"), "Y");
  EXPECT_NE(textOf("ui-tablet-footer").find("Y closes"), std::string::npos) << textOf("ui-tablet-footer");
  EXPECT_NE(textOf("ui-level-keys").find("Y tablet"), std::string::npos) << textOf("ui-level-keys");
}

// A pause key of the player's own (P, given on the Controls page) pauses and
// resumes, as Escape does before any rebind.
TEST_F(Level01, APauseKeyOfThePlayersOwnResumesToo) {
  const std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("kelto-pause-key-" + std::to_string(::getpid()));
  std::filesystem::remove_all(prefs);
  std::filesystem::create_directories(prefs);
  {
    Log log;
    log.setStderr(false);
    PreferencesStore(prefs.string(), log)
        .setString(KeltoPlayerControls::storeKey(),
                   R"({"bindings":[{"action":"Game/pauseButton","id":"key","path":"<Keyboard>/p"}]})");
  }
  {
    LevelRun run("Level01", LevelRun::ScriptText{"30 tap P\n60 tap P\n"}, test::LevelRunSetup{prefs.string(), {}});
    ASSERT_TRUE(run.loaded());
    run.step(45);
    EXPECT_TRUE(KeltoGameManager::singleton->pause);
    EXPECT_TRUE(objectAt(run.world(), "Hud/PausePanel").activeSelf());
    run.step(30);
    EXPECT_FALSE(KeltoGameManager::singleton->pause) << "the same key resumed";
    EXPECT_FALSE(objectAt(run.world(), "Hud/PausePanel").activeSelf());
  }
  std::filesystem::remove_all(prefs);
}

// The tablet opened on the death screen: once play goes on from the
// checkpoint, the open tablet holds it, as it does whenever it is open.
TEST_F(Level01, ATabletOpenedOnTheDeathScreenHoldsThePlayUntilItCloses) {
  CaughtThen c = caughtThen({{10, "tap T"}, {30, "tap E"}, {120, "tap T"}});
  ASSERT_GT(c.caughtAt, 0);
  LevelRun run("Level01", LevelRun::ScriptText{c.script});
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  SceneObject& deathObj = objectAt(w, "Hud/DeathScreen");
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 1; }, 3000));
  ASSERT_TRUE(run.stepUntil([&] { return !deathObj.activeSelf(); }, 60)) << "gone on at the key";
  run.step(10);
  Animator* tablet = hud().tabletAnimator.get();
  ASSERT_NE(tablet, nullptr);
  ASSERT_TRUE(tablet->getBool("Open"));
  EXPECT_FALSE(KeltoGameManager::isGoing()) << "nobody moves behind the open tablet";
  ASSERT_TRUE(run.stepUntil([&] { return !tablet->getBool("Open"); }, 120));
  run.step();
  EXPECT_TRUE(KeltoGameManager::isGoing());
}

// Where a sprite is drawn on a screen of the given size (pixels, y up), as the
// main camera sees it.
UIRectF spriteOnScreen(World& w, const SpriteRenderer& r, Vec2 screen) {
  Camera& camera = *w.service<Rendering>()->mainCamera();
  Vec3 right, up;
  spriteAxes(r, camera.forward(), right, up);
  Vec3 ls = r.node().lossyScale();
  Mat4 clip = camera.projectionMatrix(screen.x / screen.y) * camera.viewMatrix();
  float x0 = screen.x, y0 = screen.y, x1 = 0, y1 = 0;
  for (Vec3 c : spriteCorners(*r.sprite, r.node().position(), right, up, {std::fabs(ls.x), ls.y})) {
    Vec3 ndc = clip.transformPoint(c);
    float x = (ndc.x * 0.5f + 0.5f) * screen.x, y = (ndc.y * 0.5f + 0.5f) * screen.y;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const UIRectF& a, const UIRectF& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The death screen shows who was caught: none of its parts (the title, the
// lives and their label, the advert's offer) lies over the player.
TEST_F(Level01, TheDeathScreenLeavesTheCaughtPlayerInView) {
  LevelRun run("Level01", "level01_caught.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  ASSERT_TRUE(run.stepUntil([&] { return level().livesLost == 1; }, 3000));
  run.step(30);
  ASSERT_TRUE(objectAt(w, "Hud/DeathScreen").activeSelf());
  const SpriteRenderer& body = *objectAt(w, "Player/Body").get<SpriteRenderer>();
  ASSERT_NE(body.sprite, nullptr);
  std::vector<SceneObject*> parts;
  for (const char* p : {"Hud/DeathScreen/Title", "Hud/DeathScreen/LivesLabel", "Hud/DeathScreen/Lives",
                        "Hud/DeathScreen/WatchAdvert", "Hud/DeathScreen/NextStep"})
    parts.push_back(&objectAt(w, p));
  for (Node* icon : objectAt(w, "Hud/DeathScreen/Lives").node().children())
    if (icon->object().activeSelf()) parts.push_back(&icon->object());
  ASSERT_GT(parts.size(), 5u) << "the lives are shown as icons";
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{1024, 768}, Vec2{2560, 1080}}) {
    SCOPED_TRACE(fmt::format("{}x{}", screen.x, screen.y));
    UIRectF player = spriteOnScreen(w, body, screen);
    ASSERT_TRUE(player.width > 0 && player.x > 0 && player.x + player.width < screen.x) << "the player is on screen";
    for (SceneObject* part : parts) {
      UIRectF r = screenRectOf(*part, screen);
      EXPECT_FALSE(overlap(r, player)) << part->path() << fmt::format(" ({:.0f}, {:.0f}) {:.0f}x{:.0f}", r.x, r.y, r.width, r.height)
                                       << fmt::format(" covers the player ({:.0f}, {:.0f}) {:.0f}x{:.0f}", player.x,
                                                      player.y, player.width, player.height);
    }
  }
}

TEST_F(Level01, ACarefulPlayerTakesBothSecretFilesUnseen) {
  // Every guard can be passed: watching the cones, a player can take both
  // files without any guard ever starting a chase.
  LevelRun run("Level01", "level01_careful.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  while (!w.quitRequested()) {
    run.step();
    for (KeltoEnemyBehaviorBase* e : *KeltoEnemyBehaviorBase::enemiesInPlay)
      ASSERT_FALSE(e->aggro) << e->object().path() << " saw the player at frame " << run.frame() << ", player at ("
                             << playerAt().x << ", " << playerAt().z << ")";
  }
  EXPECT_EQ(level().livesLost, 0);
  for (const char* file : {"SecretFiles/SecretFile1", "SecretFiles/SecretFile2"})
    EXPECT_FALSE(objectAt(w, file).activeSelf()) << file << " is still there";
}

TEST_F(Level01, TheCompassIsExplainedTheFirstTimeOnly) {
  LevelRun run("Level01", "");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  const std::string hint = "The gold arrow at your feet points to the nearest secret file";
  ASSERT_TRUE(run.stepUntil([&] { return hud().messageText->text == hint; }, 6 * 60));
  EXPECT_NE(w.service<PreferencesStore>()->getStringOr("GameData").find("\"hintCompass\":1"), std::string::npos)
      << "kept in the saved document";
  // The next visit to the level says nothing about it.
  ASSERT_TRUE(w.service<SceneManager>()->loadSceneNow("Level01"));
  for (int i = 0; i < 8 * 60; ++i) {
    run.step();
    ASSERT_NE(hud().messageText->text, hint) << "frame " << i;
  }
}

TEST_F(Level01, AStreakOf200ThroughTheRecordsHallEarnsALife) {
  LevelRun run("Level01", "level01_streak.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  SceneObject& notice = objectAt(w, "Hud/ExtraLife");
  // Running: only the run cycle shows, and its clip sounds the steps on stone.
  run.step(120);
  EXPECT_TRUE(objectAt(w, "Player/Run").activeSelf());
  EXPECT_FALSE(objectAt(w, "Player/Walk").activeSelf());
  EXPECT_FALSE(objectAt(w, "Player/Idle").activeSelf());
  AudioSource& steps = *objectAt(w, "Player/Steps").get<AudioSource>();
  EXPECT_TRUE(run.stepUntil([&] { return steps.oneShotsPlaying() > 0; }, 60));
  ASSERT_TRUE(run.stepUntil([&] { return level().shardStreak == 199; }, 2000));
  EXPECT_EQ(level().livesLeft, 3);
  EXPECT_FALSE(notice.activeSelf());
  ASSERT_TRUE(run.stepUntil([&] { return level().shardStreak >= 200; }, 60));
  ASSERT_EQ(level().shardStreak, 200) << "one shard a frame at most on this trail";
  EXPECT_EQ(level().livesLeft, 4);
  EXPECT_EQ(level().maxStreak, 200);
  EXPECT_TRUE(notice.activeSelf());
  run.step();
  EXPECT_EQ(hud().streakLevel, 5);
  EXPECT_EQ(hud().messageText->text, "<color=magenta>Legendary</color>\nStreak: 200 shards!");
  // The notice hides itself; the rest of the trail pays no second life.
  ASSERT_TRUE(run.stepUntil([&] { return w.quitRequested(); }, 2000));
  EXPECT_FALSE(notice.activeSelf());
  EXPECT_EQ(level().livesLost, 0);
  EXPECT_EQ(level().livesLeft, 4);
  EXPECT_GE(level().shardStreak, 240);
  EXPECT_EQ(level().shardStreak, level().shardsCollected);
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

// Through the title, as a player gets there: the level's own game manager
// gives way to the title's, and the level's pause still reaches the running one.
TEST(Level01FromTheTitle, PauseReachesTheRunningGameManager) {
  test::LevelRun run("Boot", "level01_from_title.txt");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  Handle<KeltoGameManager> title = KeltoGameManager::singleton;
  ASSERT_TRUE(title);
  ASSERT_TRUE(run.stepUntil([&] { return w.service<SceneManager>()->activeSceneName() == "Level01"; }, 200));
  run.step(2);
  EXPECT_EQ(KeltoGameManager::singleton.get(), title.get());
  size_t managers = 0;
  for (SceneObject* r : w.roots()) managers += r->get<KeltoGameManager>() ? 1 : 0;
  EXPECT_EQ(managers, 1u) << "the level's copy destroyed itself";
  ASSERT_TRUE(run.stepUntil([&] { return title->pause; }, 300));
  SceneObject* panel = w.findActiveObject("PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(w.clock().timeScale(), 0.0f);
  auto ads = run.ads().names();
  EXPECT_EQ(ads.back(), "OpenPaus");
  ASSERT_TRUE(run.stepUntil([&] { return !title->pause; }, 120));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(KeltoGameManager::isGoing());
}

}  // namespace
}  // namespace kelto
