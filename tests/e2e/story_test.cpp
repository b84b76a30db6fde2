// The story scenes played headless from their input scripts: the briefing read
// box by box and skipped, and the debriefing read to its end.
#include <gtest/gtest.h>

#include "dialogue/kelto_dialogue_portrait.h"
#include "dialogue/kelto_text_typer.h"
#include "dialogue/kelto_voice_clip_manager.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene_manager.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;

// Holds one run of a story scene and finds its typer, portraits and scene name afresh on each
// call. The lookups give null when the object or its component is not there, as after a change of
// scene, so a test that goes on past the scene's end must check before it uses them.
struct StoryRun {
  explicit StoryRun(const char* scene, const char* script) : run(scene, script) {}
  KeltoTextTyper* typer() {
    SceneObject* o = run.world().findById("dialogue");
    return o ? o->get<KeltoTextTyper>() : nullptr;
  }
  KeltoDialoguePortrait* portrait(const char* side) {
    SceneObject* o = run.world().findById(side);
    return o ? o->get<KeltoDialoguePortrait>() : nullptr;
  }
  std::string scene() { return run.world().service<SceneManager>()->activeSceneName(); }
  LevelRun run;
};

TEST(Story, TheBriefingReadBoxByBoxLeadsIntoLevel01) {
  StoryRun s("Briefing", "briefing_read.txt");
  ASSERT_TRUE(s.run.loaded());
  s.run.step();
  ASSERT_NE(s.typer(), nullptr);
  EXPECT_TRUE(s.run.log().contains(LogLevel::Info, "Voices  VOICE: 6 lines loaded from Audio/ENG/briefing ENG-01 on"));
  KeltoTextTyper& typer = *s.typer();
  AudioSource& voice = *typer.voices->source;
  ASSERT_EQ(typer.boxCount(), 6);
  std::vector<int32_t> boxesSeen;
  int talkingFrames = 0;
  bool wrenWorried = false;
  // The reference to the typer and its voice belongs to the Briefing scene, so the scene's name is
  // checked before each pass touches them. The frame limit, 1800 frames or 30 seconds of game
  // time, ends a run that never gets to Level01.
  while (s.scene() == "Briefing" && s.run.frame() < 60 * 30) {
    KeltoDialoguePortrait* marla = s.portrait("left");
    KeltoDialoguePortrait* wren = s.portrait("right");
    ASSERT_TRUE(marla && wren);
    // An index is added only when it differs from the last one, so a box that stays up for many
    // frames is listed once, while a return to an earlier box would show as an extra entry.
    if (boxesSeen.empty() || boxesSeen.back() != typer.boxIndex) boxesSeen.push_back(typer.boxIndex);
    // The one who talks has the mouth; the listener has none to move.
    for (KeltoDialoguePortrait* p : {marla, wren}) {
      const auto& state = p->m_states[static_cast<size_t>(p->currentState)];
      if (state.mouth) {
        EXPECT_EQ(state.mouth->object().activeSelf(), voice.isPlaying()) << "frame " << s.run.frame();
      }
    }
    // The inequality works as an exclusive or: it fails when both portraits are in state 3 as well
    // as when neither is.
    bool oneListens = (marla->currentState == 3) != (wren->currentState == 3);
    EXPECT_TRUE(oneListens) << "frame " << s.run.frame();
    talkingFrames += voice.isPlaying();
    if (typer.boxIndex == 1 && wren->currentState == 2) wrenWorried = true;
    s.run.step();
  }
  EXPECT_EQ(boxesSeen, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(wrenWorried) << "box 1's hook shows Wren worried";
  // The sum over all six boxes must pass 360 frames, six seconds at the fixed frame delta.
  EXPECT_GT(talkingFrames, 60 * 6) << "every box is voiced";
  EXPECT_EQ(s.scene(), "Level01");
  EXPECT_FALSE(s.run.log().containsText("do not parse"));
}

TEST(Story, HoldingReturnSkipsTheBriefingOnce) {
  StoryRun s("Briefing", "briefing_skip.txt");
  ASSERT_TRUE(s.run.loaded());
  ASSERT_TRUE(s.run.stepUntil([&] { return s.scene() == "Level01"; }, 120)) << "skipped within two seconds";
  // Two more seconds are played so that a second load set off by the held key would reach the log
  // before the count is taken.
  s.run.step(120);
  EXPECT_EQ(s.run.log().count(LogLevel::Info, "SceneManager: loaded the scene 'Level01'"), 1u);
}

TEST(Story, TheDebriefingEndsWhereItsDataSays) {
  StoryRun s("Debriefing", "");
  ASSERT_TRUE(s.run.loaded());
  s.run.step();
  KeltoTextTyper& typer = *s.typer();
  ASSERT_EQ(typer.boxCount(), 6);
  // Copied while the debriefing is still up, because the typer and its bindings may be gone once
  // the last box has led to the next scene.
  const std::string destination = std::get<std::string>(typer.onBoxFinish.bindings().at(0).arg);
  // No script plays here: each pass waits up to 480 frames for the typing to end, checks that the
  // last advance moved on by exactly one box, then advances by hand. The step after the call lets
  // the change take effect, including the scene change after box 5.
  for (int box = 0; box < 6 && s.scene() == "Debriefing"; ++box) {
    ASSERT_TRUE(s.run.stepUntil([&] { return typer.isDoneTyping(); }, 60 * 8)) << "box " << box;
    EXPECT_EQ(typer.boxIndex, box);
    typer.AdvanceText();
    s.run.step();
  }
  EXPECT_EQ(s.scene(), destination);
}

// The options' voice volume is the one a story's spoken lines answer to; the
// typing ticks are effects, like every other small sound of the game.
TEST(Story, EveryStorySceneSpeaksOnTheVoiceVolumeAndTicksOnTheEffects) {
  for (const char* scene : {"Briefing", "Debriefing", "Quayside", "Finale"}) {
    SCOPED_TRACE(scene);
    StoryRun s(scene, "");
    ASSERT_TRUE(s.run.loaded());
    s.run.step();
    KeltoTextTyper* typer = s.typer();
    ASSERT_NE(typer, nullptr);
    ASSERT_TRUE(typer->voices && typer->voices->source);
    ASSERT_TRUE(typer->typerSound);
    EXPECT_EQ(typer->voices->source->bus, AudioBus::Voice);
    EXPECT_EQ(typer->typerSound->bus, AudioBus::Effects);
  }
}

}  // namespace
}  // namespace kelto
