// Dev probe: plays a scene with a script and prints where everyone is.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <map>
#include "actors/kelto_enemy_behavior_base.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_mb_monkey_door.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene_manager.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "tests/e2e/level_run.h"
using namespace kelto;
// Steps a scripted run up to a frame limit and, after each step, reads the level's singletons and
// static lists to print what changed. Deaths, log lines and door lights are reported on the frame
// they are noticed, while positions come out every few frames. The singletons and lists are
// fetched again and tested for null on each pass. The exit code is 2 for missing arguments, 1 for
// a failed load and 0 otherwise, even when the run ends early.
int main(int argc, char** argv) {
  if (argc < 3) { std::puts("probe SCENE SCRIPT [every=30] [frames=6000]"); return 2; }
  int every = argc > 3 ? std::atoi(argv[3]) : 30;
  int frames = argc > 4 ? std::atoi(argv[4]) : 6000;
  test::LevelRun run(argv[1], argv[2]);
  if (!run.loaded()) { std::puts("not loaded"); return 1; }
  int lost = 0;
  std::map<std::string, bool> lit;
  size_t logSeen = 0;
  for (int i = 0; i < frames; ++i) {
    run.step();
    auto* lm = KeltoLevelManager::singleton.get();
    auto* pl = KeltoEntityPlayer::singleton.get();
    bool dumpNow = (i % every) == 0;
    // A death forces a position line off schedule: with every = 30, one at frame 47 still prints
    // it.
    if (lm && lm->livesLost != lost) { lost = lm->livesLost; std::printf("!! DIED at frame %d (lives lost %d)\n", i, lost); dumpNow = true; }
    const auto& lines = run.log().lines();
    // logSeen outlives the frame, so each line is examined once; Info lines are dropped unless
    // they contain DEATH.
    for (; logSeen < lines.size(); ++logSeen)
      if (lines[logSeen].level != LogLevel::Info || lines[logSeen].text.find("DEATH") != std::string::npos)
        std::printf("   log %d: %s\n", i, lines[logSeen].text.c_str());
    if (KeltoMBMonkeyDoor::doors)
      for (auto* d : *KeltoMBMonkeyDoor::doors) {
        Node* g = d->node().find("Peek/Gaze");
        bool on = g && g->object().activeInHierarchy();
        // A new name starts as false in the map, so a door first seen dark prints nothing.
        if (on != lit[d->object().name()] && lm)
          std::printf("   %s %s at t%.2f\n", d->object().name().c_str(), on ? "LIT" : "dark", lm->timeTaken);
        lit[d->object().name()] = on;
      }
    if (dumpNow && pl && lm) {
      Vec3 p = pl->entityTarget->node().position();
      std::printf("f%d t=%.2f P=%.2f,%.2f sh=%d go=%d |", i, lm->timeTaken, p.x, p.z, lm->shardsCollected,
                  KeltoGameManager::isGoing());
      if (KeltoEnemyBehaviorBase::enemiesInPlay)
        for (auto* e : *KeltoEnemyBehaviorBase::enemiesInPlay) {
          Vec3 q = e->node().position();
          std::string n = e->object().name();
          // An enemy named "Monkey3" shows as M3, with ! for aggro and z while stunTime is above
          // zero.
          std::printf(" %c%c=%.1f,%.1f%s%s", n[0], n.back(), q.x, q.z, e->aggro ? "!" : "", e->stunTime > 0 ? "z" : "");
        }
      if (KeltoMBMonkeyDoor::doors)
        for (auto* d : *KeltoMBMonkeyDoor::doors) {
          Node* g = d->node().find("Peek/Gaze");
          if (g && g->object().activeInHierarchy()) std::printf(" [%s LIT]", d->object().name().c_str());
          else if (d->node().find("Peek") && d->node().find("Peek")->object().activeSelf()) std::printf(" [%s ajar]", d->object().name().c_str());
        }
      std::printf("\n");
    }
    // Both exits come after the printing, so the last frame's changes still appear.
    if (run.world().quitRequested()) { std::printf("quit at %d\n", i); break; }
    if (run.world().service<SceneManager>()->activeSceneName() != argv[1]) { std::printf("scene -> %s at %d\n", run.world().service<SceneManager>()->activeSceneName().c_str(), i); break; }
  }
}
