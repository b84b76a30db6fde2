/*
 * Runs the typer frame by frame and checks which characters, events, sounds and hooks come out.
 * Each frame adds time multiplied by speed to a character clock; each step then fires the events
 * at the current position, types that character and takes one off the clock. Events can change the
 * speed, pause the typing, start a voice line or call a hook, so their order within a step
 * matters. AdvanceText completes a box that is still typing, moves on from a complete one, and
 * after the last box calls the finish hook and disables the typer.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/dialogue/dialogue_fixture.h"

namespace kelto {
namespace {

using test::DialogueFixture;
// The default frame length of the fixture's step.
constexpr float kFrame = 1.0f / 60.0f;

TEST(TextTyper, TypesAboutSixCharactersASecondAndShowsThePrefix) {
  DialogueFixture d(R"({talk: ["Hello there", "Bye"]})");
  d.addTyper("talk");
  d.start();
  d.step(1);
  EXPECT_EQ(d.typer->boxCount(), 2);
  EXPECT_EQ(d.text->text, "H") << "the first step comes in the first frame";
  d.step(9);  // 10 frames: 1/6 s
  EXPECT_EQ(d.typer->charIndex, 2);
  d.step(45);  // 0.92 s: characters at 0, 1/6, ... 5/6 s
  EXPECT_EQ(d.typer->charIndex, 6);
  EXPECT_EQ(d.text->text, "Hello ");
  // The clock is left at or below zero between frames, as a debt of less than one character. The
  // next character comes once the debt is paid.
  EXPECT_GT(d.typer->charClock, -1.0f);
  EXPECT_LE(d.typer->charClock, 0.0f);
}

TEST(TextTyper, SeveralCharactersInOneFrameFireEachPositionInOrder) {
  // 60 characters a second and frames of 0.1 s: six steps a frame.
  DialogueFixture d(R"({talk: ["abcdefghij"], "talk-properties": ["{c:0,s:60},{c:3,e:0,ea:3},{c:1,e:0,ea:1},{c:2,e:0,ea:2},{c:3,e:1,ea:30},{c:7,e:0,ea:7}"]})");
  d.addTyper("talk");
  d.recordHooks(2);
  d.start();
  d.step(1, 0.1f);
  // The clock moved at the old speed (0.6 characters) before position 0 set the new one.
  EXPECT_EQ(d.typer->charIndex, 1);
  // The first frame brought 0.6 and typed one character, leaving -0.4. At the new speed 0.1 s adds
  // 6, giving 5.6, which is good for six steps at positions 1 to 6. The event at position 7
  // therefore waits for the next frame.
  d.step(1, 0.1f);
  EXPECT_EQ(d.typer->charIndex, 7);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"e0:1", "e0:2", "e0:3", "e1:30"}))
      << "positions in order, two events at one position in the order written";
  d.step(1, 0.1f);
  EXPECT_EQ(d.calls.back(), "e0:7");
}

TEST(TextTyper, WithinOneEventPauseSpeedVoiceThenHook) {
  // The members are written with the hook first, so the order seen comes from the typer and not
  // from the entry.
  DialogueFixture d(R"({talk: ["Hi"], "talk-properties": ["{e:0, v:1, s:12, b:0.5}"]})");
  d.writeVoices("line", {1, 2});
  auto& voices = d.addVoices("line");
  d.addTyper("talk", &voices);
  float beatSeen = -1, speedSeen = -1;
  std::shared_ptr<AudioClip> clipSeen;
  d.typer->textEvents.resize(1);
  // The hook records the state at the moment it is called. Reading it after the step would not
  // show whether the pause, speed and voice were already set.
  d.typer->textEvents[0].addListener([&](int32_t) {
    beatSeen = d.typer->beat;
    speedSeen = d.typer->charactersPerSecond;
    clipSeen = voices.source->clip;
  });
  d.start();
  d.step(1);
  EXPECT_FLOAT_EQ(beatSeen, 0.5f);
  EXPECT_FLOAT_EQ(speedSeen, 12.0f);
  ASSERT_EQ(voices.loadedClips.size(), 2u);
  EXPECT_EQ(clipSeen, voices.loadedClips[1]);
  EXPECT_TRUE(voices.source->isPlaying());
}

TEST(TextTyper, ZeroValuedEventsCountAsGiven) {
  // b: 0 after a pause at the same position leaves no pause.
  DialogueFixture d(R"({talk: ["Hi"], "talk-properties": ["{b:5}, {b:0, v:0, e:0}"]})");
  d.writeVoices("line", {1});
  auto& voices = d.addVoices("line");
  d.addTyper("talk", &voices);
  d.recordHooks(1);
  d.start();
  d.step(1);
  EXPECT_FLOAT_EQ(d.typer->beat, 0.0f);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"e0:0"}));
  EXPECT_EQ(voices.source->clip, voices.loadedClips.at(0));
  EXPECT_TRUE(voices.source->isPlaying());
  d.step(10);
  EXPECT_EQ(d.text->text, "Hi") << "no pause held the typing";
}

TEST(TextTyper, PausesHoldTypingInGameTimeAndStopWithIt) {
  DialogueFixture d(R"({talk: ["Wait for it"], "talk-properties": ["{c:2, b:1}"]})");
  d.addTyper("talk");
  d.start();
  // At six characters a second, 20 frames reach position 2 just at their end, so the pause of one
  // second is still nearly whole when it is read.
  d.step(20);
  EXPECT_EQ(d.typer->charIndex, 3) << "the step that fires the pause still types its character";
  float beat = d.typer->beat;
  EXPECT_GT(beat, 0.5f);
  d.f.world().clock().setTimeScale(0);
  d.step(120);
  EXPECT_EQ(d.typer->charIndex, 3) << "paused time types nothing";
  EXPECT_FLOAT_EQ(d.typer->beat, beat) << "and the pause does not run down";
  d.f.world().clock().setTimeScale(1);
  // Ninety frames are 1.5 seconds, enough to run out the rest of the pause and leave time for more
  // characters.
  d.step(90);
  EXPECT_GT(d.typer->charIndex, 3);
}

TEST(TextTyper, SpacesMakeNoTickEveryOtherCharacterDoes) {
  DialogueFixture d(R"({talk: ["a b, c!"]})");
  d.addTyper("talk");
  d.start();
  // Two seconds leave room to spare for seven characters, which need a little over one.
  d.step(120);
  EXPECT_TRUE(d.typer->isDoneTyping());
  EXPECT_EQ(d.ticks(), 5u) << "a b , c ! but neither space";
}

TEST(TextTyper, AdvanceCompletesATypingBoxAndSkipsItsRemainingEvents) {
  DialogueFixture d(R"({talk: ["abcdef", "gh"], "talk-properties": ["{c:1,e:0,ea:1},{c:4,e:0,ea:4},{c:2,b:5}", "{e:0,ea:9}"]})");
  d.addTyper("talk");
  d.recordHooks(1);
  d.start();
  // Half a second gets the typer to position 2, where the five-second pause holds it. The hook at
  // position 1 has fired by then and the one at position 4 has not, although it is written before
  // the pause.
  d.step(30);
  ASSERT_GT(d.typer->beat, 0.0f);
  d.typer->AdvanceText();
  EXPECT_FLOAT_EQ(d.typer->beat, 0.0f);
  EXPECT_EQ(d.typer->boxIndex, 0) << "the first advance only completes";
  d.step(1);
  EXPECT_EQ(d.text->text, "abcdef");
  // A further second would let the event at position 4 through if completing the box had only put
  // it off.
  d.step(60);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"e0:1"})) << "position 4 was skipped";
  d.typer->AdvanceText();
  EXPECT_EQ(d.typer->boxIndex, 1);
  EXPECT_EQ(d.typer->charIndex, 0);
  d.step(10);  // the clock carries its remainder: one character within 1/6 s
  EXPECT_EQ(d.calls.back(), "e0:9") << "the next box's events fire";
  EXPECT_EQ(d.text->text, "g");
}

TEST(TextTyper, FinishingInvokesOnBoxFinishOnceAndDisables) {
  DialogueFixture d(R"({talk: ["ab"]})");
  d.addTyper("talk");
  int finished = 0;
  d.typer->onBoxFinish.addListener([&] {
    ++finished;
    // This calls AdvanceText from within AdvanceText. The finish must already be settled when the
    // hook runs, or the hook would call itself without end.
    d.typer->AdvanceText();  // a hook that advances again changes nothing
  });
  d.start();
  d.step(60);
  d.typer->AdvanceText();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(d.typer->enabled());
  d.typer->AdvanceText();
  d.step(5);
  EXPECT_EQ(finished, 1) << "a finished typer ignores advances";
  // Enabling does not rewind the dialogue, but it lets one more advance finish it, which is why
  // the count reaches 2.
  d.typer->setEnabled(true);
  d.step(1);
  EXPECT_EQ(d.text->text, "ab") << "enabled again it shows the last box complete";
  d.typer->AdvanceText();
  EXPECT_EQ(finished, 2);
}

TEST(TextTyper, AFinishHookThatFreesTheTyperAtOnceIsSafe) {
  DialogueFixture d(R"({talk: ["ab"]})");
  d.addTyper("talk");
  SceneObject& box = d.typer->object();
  // The typer and the hook being run are both destroyed while AdvanceText is still on the stack,
  // so it must not touch the typer's members once the hook returns.
  d.typer->onBoxFinish.addListener([&] { d.f.world().destroyImmediate(box); });
  d.start();
  d.step(60);
  d.typer->AdvanceText();
  // The fixture's pointers to the typer and its text now dangle, so the check asks the world by
  // name.
  EXPECT_EQ(d.f.world().findActiveObject("Dialogue"), nullptr);
}

TEST(TextTyper, IndicatorShowsExactlyInCompleteFrames) {
  DialogueFixture d(R"({talk: ["abc", "de"], "talk-properties": ["", "{c:1,b:0.2}"]})");
  d.addTyper("talk");
  d.start();
  int completeFrames = 0;
  for (int frame = 0; frame < 150; ++frame) {
    // Read before the step because the indicator follows the state in which a frame begins: it
    // comes on one frame after the last character. Frame 0 is left out because the typer has not
    // run yet.
    bool completeBefore = d.typer->isDoneTyping() && d.typer->enabled() && frame > 0;
    d.step(1);
    EXPECT_EQ(d.indicator->activeSelf(), completeBefore) << "frame " << frame;
    completeFrames += completeBefore;
    // Box 0 was complete long before frame 80, so this single advance moves on, and the indicator
    // must go off and later come back for box 1.
    if (frame == 80) d.typer->AdvanceText();
  }
  EXPECT_GT(completeFrames, 40);
}

TEST(TextTyper, EventsPastTheEndFireOnlyFromLeftoverSteps) {
  struct Case {
    float speed, dt;
    bool fires;
  };
  // "ab" with an event at position 2, its end: at 60 a second in 0.1 s frames
  // the frame that types the box has steps left over; at 6 in 1/60 s frames it has none.
  for (Case c : {Case{60, 0.1f, true}, Case{6, kFrame, false}}) {
    DialogueFixture d(R"({talk: ["ab"], "talk-properties": ["{c:2,e:0,ea:2}"]})");
    d.addTyper("talk");
    d.recordHooks(1);
    d.typer->charactersPerSecond = c.speed;
    d.start();
    // At 60 a second the first frame brings six steps; two type the box and the others find the
    // event at position 2. At 6 a second a frame adds only 0.1, so the step that types the last
    // character leaves nothing over.
    d.step(30, c.dt);
    EXPECT_TRUE(d.typer->isDoneTyping());
    EXPECT_EQ(d.typer->charIndex, 2) << "clamped to the box";
    EXPECT_EQ(d.calls.size(), c.fires ? 1u : 0u) << c.speed;
  }
}

TEST(TextTyper, AnEndlessSpeedTypesTheBoxWithoutHanging) {
  // 1e39 is past the largest float: the speed reads as infinite.
  DialogueFixture d(R"({talk: ["abc", "def"], "talk-properties": ["{s:1e39}", "{c:1, e:0}"]})");
  d.addTyper("talk");
  d.recordHooks(1);
  d.start();
  // The first frame types one character at the old speed and sets the new one; the second frame
  // types the rest.
  d.step(2);
  EXPECT_EQ(d.text->text, "abc");
  // Taking one at a time off an infinite clock never brings it down, so it has to be reset when
  // the box is full.
  EXPECT_FLOAT_EQ(d.typer->charClock, 0.0f);
  // Box 1 sets no speed and the infinite one carries over, so one frame types it whole.
  d.typer->AdvanceText();
  d.step(1);
  EXPECT_EQ(d.text->text, "def");
  EXPECT_EQ(d.calls.size(), 1u) << "positions inside the box still fire";
}

TEST(TextTyper, MissingKeyLogsEveryFrameAndLeavesTheTextAlone) {
  DialogueFixture d(R"({other: ["x"]})");
  d.addTyper("talk");
  d.start();
  d.step(3);
  // One message for each of three frames: the typer tries the key again every frame.
  EXPECT_EQ(d.f.tw().log().count(LogLevel::Info, "Failed to load text"), 3u);
  EXPECT_EQ(d.text->text, "untouched");
}

TEST(TextTyper, ABrokenEventsEntryWarnsOnceAndTheDialogueGoesOn) {
  // The first entry lacks its closing brace. It is parsed apart from the second, whose event must
  // still fire.
  DialogueFixture d(R"({talk: ["abc", "de"], "talk-properties": ["{c:1, e:0 ", "{c:1, e:0, ea:5}"]})");
  d.addTyper("talk");
  d.recordHooks(1);
  d.start();
  d.step(60);
  EXPECT_EQ(d.text->text, "abc") << "the box types without its events";
  EXPECT_TRUE(d.calls.empty());
  // Sixty frames in the same box give a single warning, so the entry is not reported again each
  // frame.
  ASSERT_EQ(d.f.tw().log().countLevel(LogLevel::Warning), 1u);
  EXPECT_TRUE(d.f.tw().log().containsText("'talk-properties', box 0"));
  d.typer->AdvanceText();
  d.step(30);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"e0:5"}));
  EXPECT_EQ(d.f.tw().log().countLevel(LogLevel::Warning), 1u);
}

TEST(TextTyper, BoxesWithoutAnEventsEntryHaveNoEvents) {
  // The events array is shorter than the text array, and the missing entry reads as no events,
  // without a warning.
  DialogueFixture d(R"({talk: ["ab", "cd"], "talk-properties": ["{c:1, e:0}"]})");
  d.addTyper("talk");
  d.recordHooks(1);
  d.start();
  d.step(30);
  d.typer->AdvanceText();
  d.step(30);
  EXPECT_EQ(d.text->text, "cd");
  EXPECT_EQ(d.calls.size(), 1u);
  EXPECT_EQ(d.f.tw().log().countLevel(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace kelto
