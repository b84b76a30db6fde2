/*
 * Checks a text format for scripted input, first its parser and then its playback into a live
 * input service. Parsing turns lines into events sorted for playback, or into errors with line
 * numbers. For playback, a fixture hands the parsed script to a player and registers a feeder that
 * applies the due events on each world step. The tests then step the world and read keys, axes and
 * the pointer as a game would.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

using Kind = InputScriptEvent::Kind;

TEST(InputScriptParse, ValidLines) {
  const std::string text =
      "# a comment line\n"
      "\n"
      "0 down D\n"
      "  3   up   D   # trailing comment\n"
      "5 tap Space\n"
      "6 axis Horizontal -0.5\n"
      "7 pointer 100 200.5 down\n"
      "8 pointer 101 201 move\n"
      "9 pointer 102 202 up\n"
      "@1.25 down JoystickButton7\n"
      "2 down W\n"
      "10 quit\n";
  std::vector<std::string> axes = {"Horizontal", "Vertical"};
  InputScript s = InputScript::parse(text, "t.txt", &axes);
  ASSERT_TRUE(s.ok()) << s.errorText();
  const auto& ev = s.events();
  // Twelve lines, less the comment and the blank one, give ten events.
  ASSERT_EQ(ev.size(), 10u);
  struct Want {
    Kind kind;
    int line;
    // Empty for an event given in seconds, which carries its time in the seconds field instead.
    std::optional<uint64_t> frame;
  };
  // By frame (file order among equal frames), then timed events.
  const std::vector<Want> want = {
      {Kind::Down, 3, 0},        {Kind::Down, 11, 2},        {Kind::Up, 4, 3},          {Kind::Tap, 5, 5},
      {Kind::Axis, 6, 6},        {Kind::PointerDown, 7, 7}, {Kind::PointerMove, 8, 8}, {Kind::PointerUp, 9, 9},
      {Kind::Quit, 12, 10},      {Kind::Down, 10, std::nullopt},
  };
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ev[i].kind, want[i].kind);
    EXPECT_EQ(ev[i].line, want[i].line);
    EXPECT_EQ(ev[i].frame, want[i].frame);
  }
  EXPECT_EQ(ev[0].key, KeyId(Key::D));
  EXPECT_EQ(ev[4].axis, "Horizontal");
  EXPECT_FLOAT_EQ(ev[4].value, -0.5f);
  EXPECT_EQ(ev[5].position, Vec2(100, 200.5f));
  EXPECT_DOUBLE_EQ(*ev[9].seconds, 1.25);
  EXPECT_EQ(ev[9].key, KeyId(Key::JoystickButton7));
}

TEST(InputScriptParse, ErrorsCarryLineNumbers) {
  struct Case {
    const char* line;
    const char* message;
  };
  // None is a member of the key enum but is refused as a key name, with the same message as a
  // made-up one.
  const std::vector<Case> cases = {
      {"x down A", "'x' is not a frame number or @seconds"},
      {"-1 down A", "'-1' is not a frame number or @seconds"},
      {"@ down A", "'@' is not a time: expected @ and seconds, such as @1.5"},
      {"@-2 down A", "'@-2' is not a time: expected @ and seconds, such as @1.5"},
      {"4", "missing command after the time (down, up, tap, axis, pointer or quit)"},
      {"4 jump A", "unknown command 'jump' (down, up, tap, axis, pointer or quit)"},
      {"4 down", "missing fields: expected 'down <KeyName>'"},
      {"4 down Flux", "unknown key 'Flux'"},
      {"4 down None", "unknown key 'None'"},
      {"4 tap A B", "unexpected 'B' after 'tap <KeyName>'"},
      {"4 axis Horizontal", "missing fields: expected 'axis <AxisName> <value>'"},
      {"4 axis Horizontal 1.5", "axis value '1.5' is not a number from -1 to 1"},
      {"4 axis Horizontal fast", "axis value 'fast' is not a number from -1 to 1"},
      {"4 axis Sideways 1", "unknown axis 'Sideways'"},
      {"4 pointer 1 2", "missing fields: expected 'pointer <x> <y> down|up|move'"},
      {"4 pointer a 2 down", "pointer position 'a 2' is not two numbers"},
      {"4 pointer 1 2 click", "pointer action 'click' is not down, up or move"},
      {"4 quit now", "unexpected 'now' after 'quit'"},
  };
  // Passing a list turns on the check of axis names; Sideways is an error because it is not in it.
  std::vector<std::string> axes = {"Horizontal"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The broken line is the third; the good lines around it still parse.
    std::string text = "# header\n1 down A\n" + std::string(c.line) + "\n2 up A\n";
    InputScript s = InputScript::parse(text, "bad.txt", &axes);
    ASSERT_EQ(s.errors().size(), 1u);
    EXPECT_EQ(s.errors()[0].line, 3);
    EXPECT_EQ(s.errors()[0].message, c.message);
    EXPECT_EQ(s.errorText(), std::string("bad.txt:3: ") + c.message);
    // One bad line does not stop the parser: the events before and after it are both kept.
    EXPECT_EQ(s.events().size(), 2u);
  }
}

TEST(InputScriptParse, EveryErrorIsReportedAndMissingFilesAreAnError) {
  // Errors are gathered in line order and joined by a newline, with the good second line between
  // them.
  InputScript s = InputScript::parse("1 down Flux\n2 down A\n3 hop\n", "s.txt");
  ASSERT_EQ(s.errors().size(), 2u);
  EXPECT_EQ(s.errorText(), "s.txt:1: unknown key 'Flux'\ns.txt:3: unknown command 'hop' (down, up, tap, axis, pointer or quit)");
  // Without a list of axes any axis name is taken.
  EXPECT_TRUE(InputScript::parse("1 axis Anything 1\n", "a.txt").ok());
  // A file that cannot be read is reported through the same error text, with no line number since
  // there is no line to name.
  InputScript missing = InputScript::load("/nonexistent/script.txt");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.errorText(), "/nonexistent/script.txt: cannot read the input script");
}

// ---------------------------------------------------------------- playback

class InputScriptPlayback : public ::testing::Test {
 protected:
  // Call this before the first step. The script must parse cleanly, and the player is created
  // before the feeder that uses it is added.
  void play(const std::string& text) {
    InputScript s = InputScript::parse(text, "play.txt");
    ASSERT_TRUE(s.ok()) << s.errorText();
    player_.emplace(std::move(s));
    input_ = &tw->setService(std::make_unique<Input>());
    input_->setAxes(defaultAxes());
    input_->attach(tw.world());
    // The feeder runs as part of a step and gets the clock's frame number and unscaled time, so
    // slowing game time does not delay events given in seconds.
    input_->addFeeder([this](Input& in) {
      player_->apply(tw->clock().frameCount(), tw->clock().unscaledTime(), in, &tw.world());
    });
  }
  test::TestWorld tw;
  Input* input_ = nullptr;
  std::optional<InputScriptPlayer> player_;
};

TEST_F(InputScriptPlayback, KeysTapsAndAxesOverFrames) {
  // The axis lines come last in the text although frame 2 is before the taps, so playback depends
  // on the sorting done by the parser.
  play("1 down D\n3 up D\n4 tap Space\n5 tap Space\n2 axis Vertical 0.5\n6 axis Vertical 0\n");
  struct Frame {
    bool dHeld, dPressed, dReleased, spaceHeld, spacePressed;
    float vertical;
  };
  // A tap holds its key for one frame and lets go in the next. The tap at frame 5 meets the
  // release of the one at frame 4, so Space is pressed in both rows and is up by frame 6.
  const std::vector<Frame> frames = {
      /*0*/ {false, false, false, false, false, 0},
      /*1*/ {true, true, false, false, false, 0},
      /*2*/ {true, false, false, false, false, 0.5f},
      /*3*/ {false, false, true, false, false, 0.5f},
      /*4*/ {false, false, false, true, true, 0.5f},
      /*5*/ {false, false, false, true, true, 0.5f},  // released and pressed again
      /*6*/ {false, false, false, false, false, 0},
      /*7*/ {false, false, false, false, false, 0},
  };
  for (size_t f = 0; f < frames.size(); ++f) {
    // The first step runs frame 0, so after this call the row index equals the frame just played.
    tw.step();
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(input_->held(Key::D), frames[f].dHeld);
    EXPECT_EQ(input_->pressed(Key::D), frames[f].dPressed);
    EXPECT_EQ(input_->released(Key::D), frames[f].dReleased);
    EXPECT_EQ(input_->held(Key::Space), frames[f].spaceHeld);
    EXPECT_EQ(input_->pressed(Key::Space), frames[f].spacePressed);
    EXPECT_FLOAT_EQ(input_->axisRaw("Vertical"), frames[f].vertical);
    // Without an override for it, Horizontal still follows the keys.
    EXPECT_FLOAT_EQ(input_->axisRaw("Horizontal"), frames[f].dHeld ? 1.0f : 0.0f);
  }
  EXPECT_TRUE(player_->finished());
}

TEST_F(InputScriptPlayback, TimedEventsLandOnTheFirstFrameAtOrAfterTheirTime) {
  // At 60 frames per second frame n starts at n/60 s: @0.5 is frame 30.
  play("@0.5 down A\n@0.51 up A\n");
  // Thirty steps run frames 0 to 29, and frame 29 starts at about 0.483 s, still before the press.
  tw.step(30);
  EXPECT_FALSE(input_->held(Key::A));
  tw.step();
  EXPECT_TRUE(input_->pressed(Key::A));
  // Frame 31 starts at about 0.517 s, the first frame start not before 0.51.
  tw.step();
  EXPECT_TRUE(input_->released(Key::A));
  EXPECT_TRUE(player_->finished());
}

TEST_F(InputScriptPlayback, PointerAndQuit) {
  play("0 pointer 10 20 down\n1 pointer 15 25 move\n2 pointer 15 25 up\n3 quit\n");
  tw.step();
  EXPECT_TRUE(input_->pointerPressed(0));
  EXPECT_EQ(input_->pointerPosition(), Vec2(10, 20));
  // The move changes the position while the button stays down, so this is a drag and not a new
  // press.
  tw.step();
  EXPECT_TRUE(input_->pointerHeld(0));
  EXPECT_EQ(input_->pointerPosition(), Vec2(15, 25));
  tw.step();
  EXPECT_TRUE(input_->pointerReleased(0));
  // Quit is due in frame 3, and frame 2 has just run.
  EXPECT_FALSE(tw->quitRequested());
  tw.step();
  EXPECT_TRUE(tw->quitRequested());
}

TEST_F(InputScriptPlayback, PointerPositionsAreWindowUnitsScaledToPixels) {
  // A window drawn at twice its size in pixels: a script written for the
  // window lands on the same things.
  play("0 pointer 640 360 down\n1 pointer 100 50.5 move\n");
  // Set after play(), which creates the player, and before the first step, which applies the first
  // event. 640 x 360 becomes 1280 x 720, and 50.5 becomes 101.
  player_->setPointerScale({2, 2});
  tw.step();
  EXPECT_EQ(input_->pointerPosition(), Vec2(1280, 720));
  tw.step();
  EXPECT_EQ(input_->pointerPosition(), Vec2(200, 101));
}

TEST_F(InputScriptPlayback, AxisOverrideBeatsKeys) {
  play("0 down D\n0 axis Horizontal -1\n");
  tw.step();
  EXPECT_TRUE(input_->held(Key::D));
  // D alone would give +1. The override replaces that value instead of adding to it, which would
  // give 0, and D itself still reads as held.
  EXPECT_FLOAT_EQ(input_->axisRaw("Horizontal"), -1.0f);
}

}  // namespace
}  // namespace kelto
