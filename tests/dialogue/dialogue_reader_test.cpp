/*
 * Drives a dialogue reader through scripted input, frame by frame, and watches what it does to the
 * typer, the voice line, the skip meter and the finish hook. A test schedules events under frame
 * numbers; each step runs one world frame, in which the input feeder looks up the current number
 * and applies its event, and then raises the number. Events must therefore be scheduled before the
 * step that reaches their frame. The tests cover the controls that advance, the hold that skips,
 * the direct ways to skip, and pointer hover.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dialogue/kelto_dialogue_reader.h"
#include "engine/input/input.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "tests/dialogue/dialogue_fixture.h"

namespace kelto {
namespace {

using test::DialogueFixture;

// A two-box dialogue with a reader, a Skip button at the bottom right of the
// 1280x720 screen (pixels 1160..1260 across, 640..680 down) and a hold meter.
class ReaderTest : public ::testing::Test {
 public:
  ReaderTest() : d(R"({talk: ["First box here", "Second one"], "talk-properties": ["{v:0}", ""]})") {
    World& w = d.f.world();
    input = &w.setService(std::make_unique<Input>());
    input->attach(w);
    input->addFeeder([this](Input& in) {
      auto it = script.find(frame);
      if (it != script.end()) it->second(in);
    });
    // Three seconds is far longer than any stretch in which a test expects the line to have
    // stopped, so silence there means it was cut and did not simply run out.
    d.writeVoices("talk", {1}, 3.0f);
    auto& voices = d.addVoices("talk");
    d.addTyper("talk", &voices);
    d.typer->onBoxFinish.addListener([this] { ++finished; });
    auto& canvas = w.createObject("Canvas");
    canvas.add<UICanvas>();
    auto& skipObj = w.createObject("Skip", &canvas.node());
    auto* rect = skipObj.add<UIRect>();
    // Anchor and pivot share the bottom right corner, and y counts upward from it. The right edge
    // is 1280 - 20 = 1260 and the bottom edge lies 40 above the screen's, at 720 - 40 = 680
    // counted down, which gives the pixel box named above and puts kOnSkip in its middle.
    rect->anchorMin = rect->anchorMax = {1, 0};
    rect->pivot = {1, 0};
    rect->anchoredPosition = {-20, 40};
    rect->sizeDelta = {100, 40};
    auto* skipImage = skipObj.add<UIImage>();
    auto& meterObj = w.createObject("Meter", &canvas.node());
    meterObj.add<UIRect>();
    auto* meter = meterObj.add<UIImage>();
    auto& readerObj = w.createObject("Reader");
    reader = readerObj.add<KeltoDialogueReader>();
    reader->typer = d.typer;
    reader->skipButton = skipImage;
    reader->skipMeter = meter;
    d.start();
  }

  // One event fits in a frame: a second call for the same number replaces the first.
  void at(int f, std::function<void(Input&)> event) { script[f] = std::move(event); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      d.step(1);
      // Raised after the world step, so the feeder sees the number of the frame being run, counted
      // from 0.
      ++frame;
    }
  }
  // Takes two frames, f for the press and f + 1 for the release, so nothing else may be scheduled
  // on either.
  void tapKey(int f, KeyId k) {
    at(f, [k](Input& in) { in.setKey(k, true); });
    at(f + 1, [k](Input& in) { in.setKey(k, false); });
  }
  void click(int f, Vec2 down, Vec2 up) {
    at(f, [down](Input& in) { in.setPointerButton(0, true, down); });
    at(f + 1, [up](Input& in) { in.setPointerButton(0, false, up); });
  }
  AudioSource& voice() { return *d.typer->voices->source; }

  DialogueFixture d;
  Input* input = nullptr;
  KeltoDialogueReader* reader = nullptr;
  std::map<int, std::function<void(Input&)>> script;
  int frame = 0;
  int finished = 0;
  static constexpr Vec2 kOnSkip{1210, 660};
  static constexpr Vec2 kElsewhere{640, 300};
};

TEST_F(ReaderTest, EveryAdvanceControlCompletesFirstThenMovesOn) {
  struct Control {
    const char* name;
    std::function<void(ReaderTest&, int)> press;
  };
  const Control controls[] = {
      {"Return", [](ReaderTest& t, int f) { t.tapKey(f, Key::Return); }},
      {"Space", [](ReaderTest& t, int f) { t.tapKey(f, Key::Space); }},
      {"pad A", [](ReaderTest& t, int f) {
         t.at(f, [](Input& in) { in.setPadButton(1, 0, true); });
         t.at(f + 1, [](Input& in) { in.setPadButton(1, 0, false); });
       }},
      {"a click", [](ReaderTest& t, int f) { t.click(f, kElsewhere, kElsewhere); }},
  };
  // Each pass uses 12 frames: the first press falls on base + 5 and the second on base + 10, each
  // released a frame later. The 14 characters of box 0 need over two seconds at the default speed,
  // so the first press surely finds it still typing. Frame numbers keep rising, so old script
  // entries never fire again.
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    d.typer->setEnabled(true);
    d.typer->boxIndex = 0;
    d.typer->charIndex = 0;
    d.typer->charClock = 0;  // the line starts in the next frame
    int base = frame;
    c.press(*this, base + 5);
    step(7);
    EXPECT_EQ(d.typer->boxIndex, 0) << "the first press completes the box";
    EXPECT_TRUE(d.typer->isDoneTyping());
    EXPECT_TRUE(voice().isPlaying()) << "completing a box keeps its line";
    c.press(*this, base + 10);
    step(5);
    EXPECT_EQ(d.typer->boxIndex, 1) << "the second moves on";
    EXPECT_FALSE(voice().isPlaying()) << "moving on cuts the line of the box left";
    EXPECT_FALSE(d.typer->isDoneTyping());
  }
  EXPECT_EQ(finished, 0);
}

TEST_F(ReaderTest, HoldingTheAdvanceControlSkipsToTheEnd) {
  // The key is never released. After 30 frames it has been down for about 27, just under half of
  // the one-second hold, and the tolerance of 0.03 allows for nearly two frames either way. The
  // next 40 frames carry it past the full second.
  at(3, [](Input& in) { in.setKey(Key::Return, true); });
  step(10);
  EXPECT_FALSE(reader->skipMeter->object().activeSelf()) << "a short hold is an ordinary press";
  step(20);
  EXPECT_TRUE(reader->skipMeter->object().activeSelf());
  EXPECT_NEAR(reader->skipMeter->fillAmount(), 28.0f / 60.0f, 0.03f);
  EXPECT_EQ(finished, 0);
  step(40);
  EXPECT_EQ(finished, 1) << "after a second of holding";
  EXPECT_FALSE(d.typer->enabled());
  EXPECT_EQ(d.text->text, "Second one") << "the last box shows, as when the dialogue ends";
  EXPECT_FALSE(voice().isPlaying());
  EXPECT_FALSE(reader->skipMeter->object().activeSelf());
  // The key stays down for another whole second, which would finish the dialogue again if the hold
  // started over.
  step(60);
  EXPECT_EQ(finished, 1) << "once";
}

TEST_F(ReaderTest, TheSkipButtonAndEscapeSkipButAPressThatLeavesItDoesNot) {
  struct Case {
    const char* name;
    std::function<void(ReaderTest&)> input;
    int finishes;
    int32_t box;
  };
  const Case cases[] = {
      {"click on Skip", [](ReaderTest& t) { t.click(2, kOnSkip, kOnSkip); }, 1, 1},
      {"press on Skip, release elsewhere", [](ReaderTest& t) { t.click(2, kOnSkip, kElsewhere); }, 0, 0},
      {"Escape", [](ReaderTest& t) { t.tapKey(2, Key::Escape); }, 1, 1},
      {"pad Start", [](ReaderTest& t) {
         t.at(2, [](Input& in) { in.setPadButton(1, 7, true); });
         t.at(3, [](Input& in) { in.setPadButton(1, 7, false); });
       }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    finished = 0;
    // The cases give absolute frame numbers, so the counter and the script start afresh for each.
    // The typer is enabled and rewound too, because a case that skipped has left it disabled on
    // the last box.
    frame = 0;
    script.clear();
    d.typer->setEnabled(true);
    d.typer->boxIndex = 0;
    d.typer->charIndex = 0;
    c.input(*this);
    // Eight frames are too few to type box 0, so a finished box can only come from the input.
    step(8);
    EXPECT_EQ(finished, c.finishes);
    EXPECT_EQ(d.typer->boxIndex, c.box);
    EXPECT_EQ(d.typer->enabled(), c.finishes == 0);
    EXPECT_EQ(d.typer->isDoneTyping(), c.finishes == 1) << "a press that leaves the button is no advance either";
  }
}

TEST_F(ReaderTest, TheSkipButtonBrightensUnderThePointer) {
  // The pointer enters in frame 1 and leaves in frame 3, so each pair of steps ends on the frame
  // of a move and the tint must follow within that same frame.
  at(1, [](Input& in) { in.movePointer(kOnSkip); });
  at(3, [](Input& in) { in.movePointer(kElsewhere); });
  step(2);
  EXPECT_EQ(reader->skipButton->tint.r, 1.0f);
  step(2);
  EXPECT_EQ(reader->skipButton->tint.r, reader->skipIdleTint.r);
  EXPECT_EQ(d.typer->boxIndex, 0) << "moving the pointer advances nothing";
}

}  // namespace
}  // namespace kelto
