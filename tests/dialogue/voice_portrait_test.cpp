/*
 * Checks the voice manager and the portrait, alone and then joined through a typer. The manager
 * loads the clips of one path and plays them by index on its source, one at a time. The portrait
 * switches between state objects and shows the current state's mouth while the typer's voice
 * source plays. In the joined test, events in the text start the lines and a hook changes the
 * state, so each frame can be checked across the whole chain.
 */
#include <gtest/gtest.h>

#include "dialogue/kelto_dialogue_portrait.h"
#include "engine/core/world.h"
#include "tests/dialogue/dialogue_fixture.h"

namespace kelto {
namespace {

using test::DialogueFixture;

TEST(VoiceClips, LoadsTheSequenceWithoutGaps) {
  struct Case {
    std::vector<int> files;
    size_t lines;
  };
  // Loading counts up from 01 and stops at the first number without a file: {1, 2, 4} gives two
  // lines and {2, 3} none. Eleven files carry the count past the padded single digits.
  const Case cases[] = {{{1, 2}, 2}, {{1, 2, 4}, 2}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11}, {{2, 3}, 0}};
  for (const Case& c : cases) {
    DialogueFixture d("{}");
    d.writeVoices("intro", c.files);
    auto& v = d.addVoices("intro");
    d.step(1);
    EXPECT_EQ(v.loadedClips.size(), c.lines) << c.files.size();
    if (c.lines > 0) {
      EXPECT_TRUE(d.f.tw().log().contains(
          LogLevel::Info, "Voices  VOICE: " + std::to_string(c.lines) + " lines loaded from Audio/ENG/intro ENG-01 on"));
    }
  }
}

TEST(VoiceClips, PlayVoiceCountsFromZeroAndANewPlayCutsTheLine) {
  DialogueFixture d("{}");
  d.writeVoices("intro", {1, 2}, 1.0f);
  auto& v = d.addVoices("intro");
  d.step(1);
  v.playVoice(1);
  EXPECT_EQ(v.source->clip, v.loadedClips[1]) << "-02 is line 1";
  // Six frames play about 0.1 s of a one-second line, so a smaller time after the next play shows
  // that it began anew.
  d.step(6);
  float into = v.source->time();
  EXPECT_GT(into, 0.05f);
  v.playVoice(0);
  EXPECT_EQ(v.source->clip, v.loadedClips[0]);
  EXPECT_LT(v.source->time(), into) << "the new line starts from its beginning";
  EXPECT_EQ(d.audio().voiceCount(), 1u) << "one line at a time";
  v.playVoice(2);
  EXPECT_FALSE(v.source->isPlaying()) << "an index past the lines stops and plays nothing";
  v.playVoice(-1);
  EXPECT_FALSE(v.source->isPlaying());
  v.playRandomVoice();
  EXPECT_TRUE(v.source->isPlaying());
}

TEST(VoiceClips, FallsBackToTheSingleClipAndSaysSo) {
  DialogueFixture d("{}");
  // The file name carries no number, so it is found only once the search for a sequence has come
  // up empty.
  d.f.writeAsset("Audio/ENG/Story/shout ENG.wav", DialogueFixture::wav(0.3f));
  auto& v = d.addVoices("Story/shout", "Guard");
  auto& none = d.addVoices("nothing", "Ghost");
  // Three frames and a count of one show that the fallback is tried once and not every frame.
  d.step(3);
  ASSERT_EQ(v.loadedClips.size(), 1u);
  EXPECT_EQ(d.f.tw().log().count(LogLevel::Info, "Guard  VOICE: No sequence. Attempting loading single audio clip."), 1u);
  EXPECT_EQ(d.f.tw().log().count(LogLevel::Error, "Guard  VOICE: No clips available at path"), 0u);
  EXPECT_TRUE(none.loadedClips.empty());
  EXPECT_TRUE(d.f.tw().log().contains(LogLevel::Error, "Ghost  VOICE: No clips available at path nothing"));
  // With no clips there is no index to draw, and the call must leave the source silent.
  none.playRandomVoice();
  EXPECT_FALSE(none.source->isPlaying());
}

TEST(VoiceClips, TheVoiceLanguageStaysEnglishWhateverTheTextLanguage) {
  DialogueFixture d("{}");
  d.f.writeAsset("Text/Kelto French.json", "{}");
  d.f.startManager().language = "French";
  d.writeVoices("intro", {1});
  auto& v = d.addVoices("intro");
  d.step(1);
  EXPECT_EQ(KeltoVoiceClipManager::lang, "ENG");
  EXPECT_EQ(KeltoVoiceClipManager::basePath("intro"), "Audio/ENG/intro ENG");
  EXPECT_EQ(v.loadedClips.size(), 1u);
  // Numbers are padded to at least two digits, and longer ones keep all of theirs.
  EXPECT_EQ(KeltoVoiceClipManager::sequenceSuffix(7), "-07");
  EXPECT_EQ(KeltoVoiceClipManager::sequenceSuffix(100), "-100");
}

// A portrait with three states, each a target with a mouth under it and two eye sequences.
struct PortraitRig {
  // The root stays inactive while the states are built, so a test can bind the remaining parts
  // before activation runs on a full list. Only the target of state 0 starts active, matching the
  // state that activation names.
  explicit PortraitRig(DialogueFixture& d) {
    World& w = d.f.world();
    auto& root = w.createObject("Portrait");
    root.setActive(false);
    portrait = root.add<KeltoDialoguePortrait>();
    for (int i = 0; i < 3; ++i) {
      auto& target = w.createObject("State" + std::to_string(i), &root.node());
      target.setActive(i == 0);
      auto& eyes = w.createObject("Eyes", &target.node());
      auto* eyeAnim = eyes.add<KeltoSpriteAnimator>();
      auto& mouthObj = w.createObject("Mouth", &target.node());
      auto* mouthAnim = mouthObj.add<KeltoSpriteAnimator>();
      KeltoDialoguePortrait::states s;
      s.name = "state " + std::to_string(i);
      s.target = &target;
      s.eyes = eyeAnim;
      s.mouth = mouthAnim;
      for (int k = 0; k < 2; ++k) s.eyeSequences.push_back(eyes.add<KeltoSpriteSequence>());
      portrait->m_states.push_back(s);
      // Kept in state order, so currentState indexes this list as well.
      mouths.push_back(&mouthObj);
    }
  }
  KeltoDialoguePortrait* portrait = nullptr;
  std::vector<SceneObject*> mouths;
};

TEST(Portrait, ChangeStateSwapsTargetsAndLogs) {
  DialogueFixture d("{}");
  PortraitRig rig(d);
  KeltoDialoguePortrait& p = *rig.portrait;
  p.object().setActive(true);
  EXPECT_TRUE(d.f.tw().log().contains(LogLevel::Info, "Changing portrait to 0"));
  EXPECT_EQ(d.f.tw().log().count(LogLevel::Info, "Change done!"), 0u) << "activation only names the state";
  p.changeState(2);
  EXPECT_FALSE(p.m_states[0].target->activeSelf());
  EXPECT_TRUE(p.m_states[2].target->activeSelf());
  EXPECT_EQ(p.currentState, 2);
  EXPECT_EQ(d.f.tw().log().count(LogLevel::Info, "Change done!"), 1u);
  // Of three states, 3 is past the end, -1 is before the start and 2 is already showing. None of
  // them counts as a change, so the target stays active and "Change done!" stays at one.
  for (int bad : {3, -1, 2}) {
    p.changeState(bad);
    EXPECT_EQ(p.currentState, 2) << bad;
    EXPECT_TRUE(p.m_states[2].target->activeSelf()) << bad;
  }
  EXPECT_TRUE(d.f.tw().log().contains(LogLevel::Info, "Changing portrait to -1"));
  EXPECT_EQ(d.f.tw().log().count(LogLevel::Info, "Change done!"), 1u);
}

TEST(Portrait, ChangeModPicksTheCurrentStatesEyeSequence) {
  DialogueFixture d("{}");
  PortraitRig rig(d);
  KeltoDialoguePortrait& p = *rig.portrait;
  p.object().setActive(true);
  p.changeState(1);
  p.changeMod(1);
  EXPECT_EQ(p.m_states[1].eyes->targetSequence.get(), p.m_states[1].eyeSequences[1].get());
  EXPECT_EQ(p.m_states[0].eyes->targetSequence.get(), nullptr) << "other states keep theirs";
  // With two sequences, 2 and -1 are both out of range and keep the earlier choice.
  p.changeMod(2);
  p.changeMod(-1);
  EXPECT_EQ(p.m_states[1].eyes->targetSequence.get(), p.m_states[1].eyeSequences[1].get());
}

TEST(Portrait, TheMouthShowsExactlyWhileTheVoicePlaysInWhicheverState) {
  DialogueFixture d(R"({talk: ["Hello there, friend", "Again"], "talk-properties": ["{v:0}, {c:10, e:0, ea:2}", "{v:1}"]})");
  d.writeVoices("talk", {1, 2}, 0.4f);
  auto& voices = d.addVoices("talk");
  d.addTyper("talk", &voices);
  PortraitRig rig(d);
  KeltoDialoguePortrait& p = *rig.portrait;
  p.typer = d.typer;
  d.typer->textEvents.resize(1);
  d.typer->textEvents[0].addListener([&](int32_t s) { p.changeState(s); });
  p.object().setActive(true);
  d.start();
  int talking = 0, silent = 0;
  for (int frame = 0; frame < 400; ++frame) {
    if (frame == 250) d.typer->AdvanceText();
    if (frame == 260) d.typer->AdvanceText();
    d.step(1);
    bool playing = voices.source->isPlaying();
    // Compared in the same frame as the source, so a mouth that lagged even one frame behind would
    // fail.
    EXPECT_EQ(rig.mouths[static_cast<size_t>(p.currentState)]->activeSelf(), playing) << "frame " << frame;
    (playing ? talking : silent)++;
  }
  EXPECT_EQ(p.currentState, 2) << "the hook changed the state";
  // The two lines together play for about 48 frames, so both floors show that the comparison above
  // met each state of the mouth many times.
  EXPECT_GT(talking, 30);
  EXPECT_GT(silent, 30);
}

}  // namespace
}  // namespace kelto
