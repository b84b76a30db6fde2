/*
 * Feeds an Input service by hand and checks what it reports: keys, pad buttons and the pointer
 * frame by frame, axes as clamped sums, the axis settings file, and the events a world's scripts
 * receive. A stand-alone Input needs beginFrame before a new frame's events, since that call ends
 * the previous frame's pressed and released flags. Once attached to a world, Input is driven by
 * the world's step instead, and the test queues keys or registers a feeder. The settings tests
 * check the parsed definitions and read the log for the reported lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gui_event.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// ---------------------------------------------------------------- key states

struct KeyFrame {
  std::vector<bool> events;  // true = down, false = up, in order within the frame
  bool held, pressed, released;
};

TEST(InputKeys, HeldPressedReleasedAcrossFrames) {
  const std::vector<KeyFrame> frames = {
      {{true}, true, true, false},           // goes down
      {{}, true, false, false},              // stays down
      {{true}, true, false, false},          // a repeated down is no new press
      {{false}, false, false, true},         // goes up
      {{}, false, false, false},             // stays up
      {{false}, false, false, false},        // an up while up is nothing
      {{true, false}, true, true, true},     // a tap between two frames is still seen
      {{}, false, false, false},             // and gone the next frame
      {{false, true}, true, true, false},    // up (ignored) then down
      {{false, true}, true, true, true},     // released and pressed again in one frame
      {{false}, false, false, true},
  };
  // One Input lives through the whole table, so each row starts from the key state the row before
  // it left. Row 2 sends a repeated down: held is still true from row 0, so pressed stays false.
  Input in;
  for (size_t f = 0; f < frames.size(); ++f) {
    in.beginFrame();
    for (bool d : frames[f].events) in.setKey(Key::Space, d);
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(in.held(Key::Space), frames[f].held);
    EXPECT_EQ(in.pressed(Key::Space), frames[f].pressed);
    EXPECT_EQ(in.released(Key::Space), frames[f].released);
    EXPECT_FALSE(in.held(Key::Return));
  }
}

TEST(InputKeys, NoneIsNeverHeld) {
  Input in;
  in.beginFrame();
  in.setKey(KeyId{}, true);
  EXPECT_FALSE(in.held(KeyId{}));
  EXPECT_FALSE(in.pressed(KeyId{}));
}

TEST(InputKeys, PadButtonsMergeAcrossPadsAndUnplugReleases) {
  Input in;
  in.beginFrame();
  // The first argument is a pad id, not a position in a list, so 7 and 9 are simply two pads. A
  // button counts as held while at least one pad holds it.
  in.setPadButton(7, 0, true);
  in.setPadButton(9, 0, true);
  EXPECT_TRUE(in.pressed(Key::JoystickButton0));
  in.beginFrame();
  in.setPadButton(7, 0, false);  // the other pad still holds it
  EXPECT_TRUE(in.held(Key::JoystickButton0));
  EXPECT_FALSE(in.released(Key::JoystickButton0));
  in.beginFrame();
  in.setPadButton(9, 13, true);
  EXPECT_TRUE(in.pressed(Key::JoystickButton13));
  in.beginFrame();
  // Unplugging must release what pad 9 still held, buttons 0 and 13, within this frame; otherwise
  // they would stay held with no pad left to send the up. Pad 7 remains, hence a count of 1.
  in.removePad(9);
  EXPECT_FALSE(in.held(Key::JoystickButton0));
  EXPECT_TRUE(in.released(Key::JoystickButton0));
  EXPECT_TRUE(in.released(Key::JoystickButton13));
  EXPECT_EQ(in.padCount(), 1);
  in.setPadButton(1, 15, true);  // outside the 15 buttons: ignored
  in.setPadButton(1, -1, true);
  EXPECT_FALSE(in.held(Key::JoystickButton14));
}

TEST(InputKeys, PointerButtonsFollowTheSameRules) {
  Input in;
  in.beginFrame();
  in.setPointerButton(0, true, {10, 20});
  EXPECT_TRUE(in.pointerPressed(0));
  EXPECT_TRUE(in.pointerHeld(0));
  EXPECT_EQ(in.pointerPosition(), Vec2(10, 20));
  in.beginFrame();
  in.movePointer({30, 40});
  EXPECT_FALSE(in.pointerPressed(0));
  EXPECT_TRUE(in.pointerHeld(0));
  in.setPointerButton(0, false, {31, 41});
  EXPECT_TRUE(in.pointerReleased(0));
  EXPECT_EQ(in.pointerPosition(), Vec2(31, 41));
  EXPECT_FALSE(in.pointerHeld(1));
  EXPECT_FALSE(in.pointerHeld(7));
}

// ---------------------------------------------------------------- axes

struct AxisCase {
  const char* name;
  std::vector<Key> keys;
  // The index in either list is used as the pad id, so {0.6f, 0.9f} means pad 0 at 0.6 and pad 1
  // at 0.9.
  std::vector<float> leftX;  // one value per pad
  std::vector<float> leftY;
  float horizontal, vertical;
};

TEST(InputAxes, RawSumsOfKeysAndSticksClamped) {
  // Dead zone 0.2: a stick at 0.5 reads (0.5 - 0.2) / 0.8 = 0.375.
  const std::vector<AxisCase> cases = {
      {"nothing", {}, {}, {}, 0, 0},
      {"D", {Key::D}, {}, {}, 1, 0},
      {"A", {Key::A}, {}, {}, -1, 0},
      {"A and D cancel", {Key::A, Key::D}, {}, {}, 0, 0},
      {"D and right arrow are still 1", {Key::D, Key::RightArrow}, {}, {}, 1, 0},
      {"W up, S down", {Key::W}, {}, {}, 0, 1},
      {"down arrow", {Key::DownArrow}, {}, {}, 0, -1},
      {"stick inside the dead zone", {}, {0.15f}, {-0.19f}, 0, 0},
      {"half stick", {}, {0.5f}, {}, 0.375f, 0},
      {"full stick", {}, {1.0f}, {-1.0f}, 1, 1},
      {"stick up is +1 vertical", {}, {}, {-0.5f}, 0, 0.375f},
      {"key plus stick clamps", {Key::D}, {0.5f}, {}, 1, 0},
      {"key against stick", {Key::A}, {0.5f}, {}, -0.625f, 0},
      {"two pads add up and clamp", {}, {0.6f, 0.9f}, {}, 1, 0},
      {"two pads cancel", {}, {0.6f, -0.6f}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    in.setAxes(defaultAxes());
    in.beginFrame();
    for (Key k : c.keys) in.setKey(k, true);
    for (size_t p = 0; p < c.leftX.size(); ++p) in.setPadAxis(static_cast<int>(p), PadAxis::LeftX, c.leftX[p]);
    for (size_t p = 0; p < c.leftY.size(); ++p) in.setPadAxis(static_cast<int>(p), PadAxis::LeftY, c.leftY[p]);
    EXPECT_NEAR(in.axisRaw("Horizontal"), c.horizontal, 1e-6);
    EXPECT_NEAR(in.axisRaw("Vertical"), c.vertical, 1e-6);
  }
}

TEST(InputAxes, UnknownNamesReadZeroAndOverridesReplaceTheSum) {
  Input in;
  in.setAxes(defaultAxes());
  in.beginFrame();
  in.setKey(Key::D, true);
  EXPECT_EQ(in.axisRaw("Horiz"), 0);
  EXPECT_FALSE(in.hasAxis("Horiz"));
  // D alone would give 1. The override replaces that sum rather than adding to it, is itself
  // clamped (3 reads as 1), and once cleared lets the key count again.
  in.setAxisOverride("Horizontal", -0.25f);
  EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), -0.25f);
  in.setAxisOverride("Horizontal", 3);
  EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 1);
  in.clearAxisOverride("Horizontal");
  EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 1);
}

TEST(InputAxes, DefinitionsOfOneNameAddUp) {
  Input in;
  AxisDefinition keys{"Turn", {Key::Q}, {Key::E}};
  // With a dead zone of 0 the stick's 0.25 passes unchanged, so Turn is -1 from Q plus 0.25, or
  // -0.75.
  AxisDefinition stick{"Turn", {}, {}, PadAxis::RightX, 0.0f};
  in.setAxes({keys, stick});
  in.beginFrame();
  in.setKey(Key::Q, true);
  in.setPadAxis(3, PadAxis::RightX, 0.25f);
  EXPECT_FLOAT_EQ(in.axisRaw("Turn"), -0.75f);
}

// ---------------------------------------------------------------- settings file

TEST(AxisSettings, ShippedFileDefinesHorizontalAndVertical) {
  test::TestWorld tw;
  auto axes = loadAxisSettings(test::assetsDir() + "/Settings/input_axes.yaml", tw->log());
  ASSERT_TRUE(axes.has_value());
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error) + tw.log().countLevel(LogLevel::Warning), 0u);
  // The engine's defaults, less the letter keys: the game's movement keys
  // come from its control sets, which players rebind.
  auto defaults = defaultAxes();
  ASSERT_EQ(axes->size(), defaults.size());
  // Rows follow the order of defaultAxes, Horizontal then Vertical, because the loop compares by
  // index; the size check above keeps it in range.
  const std::vector<std::vector<KeyId>> negative = {{Key::LeftArrow}, {Key::DownArrow}};
  const std::vector<std::vector<KeyId>> positive = {{Key::RightArrow}, {Key::UpArrow}};
  for (size_t i = 0; i < defaults.size(); ++i) {
    EXPECT_EQ((*axes)[i].name, defaults[i].name);
    EXPECT_EQ((*axes)[i].negative, negative[i]);
    EXPECT_EQ((*axes)[i].positive, positive[i]);
    EXPECT_EQ((*axes)[i].padAxis, defaults[i].padAxis);
    EXPECT_EQ((*axes)[i].invert, defaults[i].invert);
    EXPECT_FLOAT_EQ((*axes)[i].deadZone, defaults[i].deadZone);
  }
}

TEST(AxisSettings, ErrorsNameFileAndLineAndSkipOnlyTheBrokenDefinition) {
  const std::string text =
      "axes:\n"
      "  - name: Good\n"
      "    positive: [E]\n"
      "  - name: BadKey\n"
      "    positive: [Flux]\n"
      "  - name: BadStick\n"
      "    gamepadAxis: Wheel\n"
      "  - name: BadZone\n"
      "    deadZone: 1.5\n"
      "  - positive: [Q]\n"
      "  - name: Extra\n"
      "    colour: red\n";
  test::TestWorld tw;
  auto axes = parseAxisSettings(text, "axes.yaml", tw->log());
  ASSERT_TRUE(axes.has_value());
  // Of six definitions four are dropped: Flux, Wheel, 1.5 and the missing name each cost only
  // their own entry. An unknown field is just a warning, so Extra survives.
  ASSERT_EQ(axes->size(), 2u);
  EXPECT_EQ((*axes)[0].name, "Good");
  EXPECT_EQ((*axes)[1].name, "Extra");
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "axes.yaml:5: unknown key 'Flux'"));
  EXPECT_TRUE(tw.log().containsText("axes.yaml:7: unknown gamepad axis 'Wheel'"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "axes.yaml:9: deadZone must be at least 0 and below 1"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "axes.yaml:10: axis definition without a name"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Warning, "axes.yaml:12: unknown field 'colour' ignored"));
}

// Broken YAML, a document without the axes list and an absent file all give an empty optional
// rather than an empty list, so a caller can see that loading failed.
TEST(AxisSettings, UnreadableFilesGiveNothing) {
  test::TestWorld tw;
  EXPECT_FALSE(parseAxisSettings("axes: [unclosed\n", "a.yaml", tw->log()).has_value());
  EXPECT_FALSE(parseAxisSettings("something: else\n", "b.yaml", tw->log()).has_value());
  EXPECT_FALSE(loadAxisSettings("/nonexistent/axes.yaml", tw->log()).has_value());
  EXPECT_TRUE(tw.log().containsText("b.yaml:1: expected a list 'axes:'"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Warning, "input settings file /nonexistent/axes.yaml not found"));
}

// ---------------------------------------------------------------- GUI events

std::vector<GuiEvent>* g_events = nullptr;

// Copies each GUI event into the vector g_events points to. The world creates the component, so
// the test hands over its vector through this shared pointer; while it is null, events are
// dropped.
struct InputGuiRecorder : Script {
  void onGui(const GuiEvent& e) override {
    if (g_events) g_events->push_back(e);
  }
};
KELTO_COMPONENT(InputGuiRecorder, Script) {}

TEST(InputAttached, QueuesGuiEventsAndAppliesQueuedKeysAfterTheFrameStarts) {
  std::vector<GuiEvent> events;
  g_events = &events;
  test::TestWorld tw;
  auto& in = tw->setService(std::make_unique<Input>());
  in.attach(tw.world());
  tw->createObject("gui").add<InputGuiRecorder>();
  int feeds = 0;
  in.addFeeder([&](Input& i) {
    ++feeds;
    if (feeds == 2) i.setPointerButton(0, true, {5, 6});
  });

  in.queueKey(Key::Escape, true);
  // The queued key is applied inside the step after the frame has begun; applied earlier,
  // beginFrame would wipe its pressed flag before anyone could read it.
  tw.step();
  EXPECT_TRUE(in.pressed(Key::Escape));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, GuiEventType::KeyDown);
  EXPECT_EQ(events[0].key, KeyId(Key::Escape));

  events.clear();
  in.queueKey(Key::Escape, false);
  tw.step();
  EXPECT_TRUE(in.released(Key::Escape));
  // Queued keys come before what feeders send. The single setPointerButton call also moves the
  // pointer to a new position, so it yields a move and then the down.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, GuiEventType::KeyUp);
  EXPECT_EQ(events[1].type, GuiEventType::PointerMove);
  EXPECT_EQ(events[2].type, GuiEventType::PointerDown);
  EXPECT_EQ(events[2].pointer, Vec2(5, 6));
  EXPECT_EQ(feeds, 2);

  events.clear();
  tw.step();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(in.released(Key::Escape));
  // The vector is a local of this test, so the pointer must not outlive it.
  g_events = nullptr;
}

}  // namespace
}  // namespace kelto
