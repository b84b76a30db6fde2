/*
 * Checks the input action layer from control paths up to the component that owns a set of actions.
 * Paths are parsed, written back and turned into display names; a definition text is then parsed
 * into maps of actions, fed key and axis states frame by frame, and read through phase, triggered
 * and value. Later tests cover enabling maps, overriding bindings and saving those overrides as
 * JSON. A set must be updated after the frame's events are applied, because actions take their
 * state from the input at that moment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/control_path.h"
#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/input/player_input.h"
#include "engine/store/resources.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// ---------------------------------------------------------------- control paths

TEST(ControlPath, PathsNameKeysButtonsSticksAndPointerButtons) {
  struct Case {
    const char* path;
    Control::Kind kind;
    Key key;
  };
  // Several path names differ from the key names: enter is Return, digit3 is Alpha3, and gamepad
  // buttons are joystick keys, so dpad/left is JoystickButton12.
  const std::vector<Case> cases = {
      {"<Keyboard>/space", Control::Kind::Key, Key::Space},
      {"<Keyboard>/a", Control::Kind::Key, Key::A},
      {"<Keyboard>/leftArrow", Control::Kind::Key, Key::LeftArrow},
      {"<Keyboard>/enter", Control::Kind::Key, Key::Return},
      {"<Keyboard>/digit3", Control::Kind::Key, Key::Alpha3},
      {"<Keyboard>/f12", Control::Kind::Key, Key::F12},
      {"<Gamepad>/buttonSouth", Control::Kind::Key, Key::JoystickButton0},
      {"<Gamepad>/start", Control::Kind::Key, Key::JoystickButton7},
      {"<Gamepad>/dpad/left", Control::Kind::Key, Key::JoystickButton12},
      {"<Gamepad>/leftStick", Control::Kind::Stick, Key::None},
      {"<Gamepad>/rightStick/y", Control::Kind::PadAxis, Key::None},
      {"<Mouse>/rightButton", Control::Kind::PointerButton, Key::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto ctl = parseControlPath(c.path);
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->kind, c.kind);
    // The key column means something just for key controls; the None in the stick, axis and
    // pointer rows is filler and is not compared.
    if (c.kind == Control::Kind::Key) {
      EXPECT_EQ(ctl->key, KeyId(c.key));
    }
  }
  // Names are case-sensitive, so Space fails where space works, and a joystick key is refused
  // under the keyboard device.
  for (const char* bad : {"", "space", "<Keyboard>/", "<Keyboard>/Space", "<Keyboard>/none", "<Joystick>/trigger",
                          "<Gamepad>/buttonUp", "<Keyboard>/joystickButton0", "<Mouse>/wheel"})
    EXPECT_FALSE(parseControlPath(bad)) << bad;
}

TEST(ControlPath, EveryKeyHasAPathThatReadsBack) {
  // Value 0 is left out. Any key added to the enum without a path that parses back to it fails
  // here.
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    KeyId k(static_cast<Key>(i));
    std::string p = controlPathOf(k);
    auto c = parseControlPath(p);
    ASSERT_TRUE(c) << p;
    EXPECT_EQ(c->key, k) << p;
  }
  EXPECT_EQ(controlPathOf(Key::Space), "<Keyboard>/space");
  EXPECT_EQ(controlPathOf(Key::JoystickButton3), "<Gamepad>/buttonNorth");
  EXPECT_EQ(controlPathOf(KeyId{}), "");
}

TEST(ControlPath, DisplayNamesLeaveTheDeviceOut) {
  // Pad buttons show the letter or word printed on the pad, so buttonSouth becomes A, while other
  // names are split into words, so leftShift becomes Left Shift.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"<Keyboard>/space", "Space"},         {"<Keyboard>/leftArrow", "Left Arrow"},
      {"<Keyboard>/digit7", "7"},            {"<Keyboard>/q", "Q"},
      {"<Gamepad>/buttonSouth", "A"},        {"<Gamepad>/leftStick", "Left Stick"},
      {"<Gamepad>/dpad/up", "D-Pad Up"},     {"<Mouse>/leftButton", "Left Click"},
      {"<Gamepad>/buttonNorth", "Y"},        {"<Gamepad>/select", "Back"},
      {"<Gamepad>/home", "Guide"},           {"<Keyboard>/leftShift", "Left Shift"},
      {"<Pen>/tip", "Tip"},
  };
  for (auto [path, text] : cases) EXPECT_EQ(controlDisplayName(path), text) << path;
}

// ---------------------------------------------------------------- actions

const char* kDefinition = R"({
  maps: [
    { name: "Player", actions: [
      { name: "Jump", type: "Button", bindings: [
        { path: "<Keyboard>/space" }, { path: "<Gamepad>/buttonSouth" }, { path: "<Gamepad>/rightTrigger" } ] },
      { name: "Move", type: "Value", bindings: [
        { path: "<Gamepad>/leftStick" },
        { part: "up", path: "<Keyboard>/w" }, { part: "down", path: "<Keyboard>/s" },
        { part: "left", path: "<Keyboard>/a" }, { part: "right", path: "<Keyboard>/d" } ] },
      { name: "Throttle", type: "Value", bindings: [
        { part: "negative", path: "<Keyboard>/q" }, { part: "positive", path: "<Keyboard>/e" } ] },
    ] },
    { name: "Menu", actions: [
      { name: "Jump", bindings: [ { id: "confirm", path: "<Keyboard>/return" } ] },
    ] },
  ],
})";

// Gives each test its own parsed copy of the definition with the Player map enabled and Menu left
// disabled.
class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = InputActionSet::parse(kDefinition, "test.inputactions", tw->log());
    ASSERT_TRUE(s);
    set = std::move(*s);
    set.findMap("Player")->enable();
  }
  // One frame: events, then the actions' update.
  void frame(const std::vector<std::pair<Key, bool>>& keys = {}) {
    // Starting the frame first clears the previous frame's press and release marks. Held keys
    // carry over, so a test must pass false to let a key go.
    in.beginFrame();
    for (auto [k, d] : keys) in.setKey(k, d);
    set.update(in);
  }
  test::TestWorld tw;
  Input in;
  InputActionSet set;
};

TEST_F(Actions, LookupByNameOrMapAndName) {
  // Both maps have a Jump. A bare name finds the one in the first map; the map name with a slash
  // picks the other.
  ASSERT_NE(set.findAction("Jump"), nullptr);
  EXPECT_EQ(set.findAction("Jump")->mapName(), "Player");
  EXPECT_EQ(set.findAction("Menu/Jump")->mapName(), "Menu");
  EXPECT_EQ(set.findAction("Fly"), nullptr);
  EXPECT_EQ(set.findAction("Nowhere/Jump"), nullptr);
  EXPECT_EQ(set.findMap("Nowhere"), nullptr);
  EXPECT_EQ(set.findAction("Menu/Jump")->bindings()[0].id, "confirm");
  // This binding has no id in the definition, so it gets its position as text: the second binding
  // is 1.
  EXPECT_EQ(set.findAction("Player/Jump")->bindings()[1].id, "1");
}

TEST_F(Actions, ButtonPhasesAcrossFrames) {
  InputAction& jump = *set.findAction("Jump");
  struct Step {
    std::vector<std::pair<Key, bool>> keys;
    ActionPhase phase;
    bool triggered;
    float value;
  };
  // Triggered marks the frames where the button as a whole goes down or up, not each binding. With
  // Space and the pad button both held, letting go of Space changes nothing; the release comes
  // with the last binding. The tap row reads 1 for one frame although the key is already up, and
  // the release follows a frame later.
  const std::vector<Step> steps = {
      {{}, ActionPhase::Waiting, false, 0},
      {{{Key::Space, true}}, ActionPhase::Performed, true, 1},
      {{}, ActionPhase::Performed, false, 1},
      {{{Key::JoystickButton0, true}}, ActionPhase::Performed, false, 1},  // a second binding while held
      {{{Key::Space, false}}, ActionPhase::Performed, false, 1},
      {{{Key::JoystickButton0, false}}, ActionPhase::Waiting, true, 0},  // released: triggered, value 0
      {{}, ActionPhase::Waiting, false, 0},
      {{{Key::Space, true}, {Key::Space, false}}, ActionPhase::Performed, true, 1},  // a tap between frames counts
      {{}, ActionPhase::Waiting, true, 0},
  };
  // The rows are one continuous sequence: each starts from the keys the previous rows left down,
  // so they cannot be reordered.
  for (size_t i = 0; i < steps.size(); ++i) {
    frame(steps[i].keys);
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(jump.phase(), steps[i].phase) << actionPhaseName(jump.phase());
    EXPECT_EQ(jump.triggered(), steps[i].triggered);
    EXPECT_FLOAT_EQ(jump.readFloat(), steps[i].value);
  }
}

TEST_F(Actions, ButtonsActuateAtHalfTravel) {
  InputAction& jump = *set.findAction("Jump");
  in.beginFrame();
  // 0.3 is under the half-way point, so the button stays up and reads 0, not 0.3. At 0.8 it counts
  // as pressed and reads the raw 0.8, not 1.
  in.setPadAxis(1, PadAxis::TriggerRight, 0.3f);
  set.update(in);
  EXPECT_EQ(jump.phase(), ActionPhase::Waiting);
  EXPECT_FLOAT_EQ(jump.readFloat(), 0);
  in.setPadAxis(1, PadAxis::TriggerRight, 0.8f);
  set.update(in);
  EXPECT_EQ(jump.phase(), ActionPhase::Performed);
  EXPECT_FLOAT_EQ(jump.readFloat(), 0.8f);
}

TEST_F(Actions, ValueActionsFromCompositesAndSticks) {
  InputAction& move = *set.findAction("Move");
  frame({{Key::W, true}});
  EXPECT_EQ(move.phase(), ActionPhase::Performed);
  EXPECT_TRUE(move.triggered());
  EXPECT_EQ(move.readVec2(), Vec2(0, 1));
  frame({{Key::D, true}});  // diagonal: normalised
  // W is still held from the frame before, so the keys give (1, 1), which is scaled by 1/sqrt(2)
  // to 0.7071 on each axis.
  EXPECT_NEAR(move.readVec2().x, 0.70710678f, 1e-6);
  EXPECT_NEAR(move.readVec2().y, 0.70710678f, 1e-6);
  // Reading a two-axis value as a float gives its length, 1 here.
  EXPECT_NEAR(move.readFloat(), 1.0f, 1e-6);
  EXPECT_TRUE(move.triggered());  // changed
  frame();
  EXPECT_FALSE(move.triggered());  // unchanged
  frame({{Key::W, false}, {Key::D, false}});
  EXPECT_EQ(move.phase(), ActionPhase::Waiting);
  EXPECT_TRUE(move.triggered());
  EXPECT_EQ(move.readVec3(), Vec3(0, 0, 0));
  // The stick, up being +y; the larger of stick and keys wins.
  in.beginFrame();
  in.setPadAxis(2, PadAxis::LeftX, 0.25f);
  // The raw axis grows downwards, so -0.5 must come out as +0.5.
  in.setPadAxis(2, PadAxis::LeftY, -0.5f);
  set.update(in);
  EXPECT_EQ(move.readVec2(), Vec2(0.25f, 0.5f));
  // The stick's length is about 0.56 and the key's is 1, so the keys replace the stick. Adding the
  // two would have given (-0.75, 0.5).
  in.setKey(Key::A, true);
  set.update(in);
  EXPECT_EQ(move.readVec2(), Vec2(-1, 0));
  // A one-axis composite.
  frame({{Key::Q, true}});
  EXPECT_FLOAT_EQ(set.findAction("Throttle")->readFloat(), -1);
  // Q is still down, so -1 and +1 cancel to 0.
  frame({{Key::E, true}});
  EXPECT_FLOAT_EQ(set.findAction("Throttle")->readFloat(), 0);
}

TEST_F(Actions, DisabledMapsReadNothing) {
  InputAction& confirm = *set.findAction("Menu/Jump");
  frame({{Key::Return, true}});
  EXPECT_EQ(confirm.phase(), ActionPhase::Disabled);
  EXPECT_FALSE(confirm.triggered());
  set.findMap("Menu")->enable();
  // The key went down while the map was disabled, so it has to be released before a new press
  // counts.
  frame({{Key::Return, false}});
  frame({{Key::Return, true}});
  EXPECT_EQ(confirm.phase(), ActionPhase::Performed);
  // Disabling acts at once: the phase and value below are read with no update in between.
  set.findMap("Menu")->disable();
  EXPECT_EQ(confirm.phase(), ActionPhase::Disabled);
  EXPECT_FLOAT_EQ(confirm.readFloat(), 0);
}

TEST_F(Actions, AButtonHeldWhenItsMapIsEnabledWaitsForARelease) {
  InputAction& confirm = *set.findAction("Menu/Jump");
  InputAction& move = *set.findAction("Move");
  // Menu is still disabled when Return goes down. D goes down in the same frame, to compare a
  // button with a value action.
  frame({{Key::Return, true}, {Key::D, true}});
  set.findMap("Menu")->enable();
  // Turning the map off and on resets Move, so its value below comes from the held D key and not
  // from earlier state.
  set.findMap("Player")->disable();
  set.findMap("Player")->enable();
  frame();
  // The key that switched maps is still down: not a press of the new map.
  EXPECT_EQ(confirm.phase(), ActionPhase::Waiting);
  EXPECT_FALSE(confirm.triggered());
  // Values follow at once: a stick or keys held across a map switch keep moving.
  EXPECT_EQ(move.readVec2(), Vec2(1, 0));
  // A further frame shows that the held key is ignored until its release, not just in the first
  // update.
  frame();
  EXPECT_EQ(confirm.phase(), ActionPhase::Waiting);
  frame({{Key::Return, false}});
  // The action never reached Performed, so letting the key go is not reported as a release either.
  EXPECT_FALSE(confirm.triggered());
  frame({{Key::Return, true}});
  EXPECT_EQ(confirm.phase(), ActionPhase::Performed);
  EXPECT_TRUE(confirm.triggered());
  // A press in the very frame a map is enabled is a press.
  set.findMap("Menu")->disable();
  frame({{Key::Return, false}});
  // Return is up at this point, so the press in the next frame has nothing to wait for.
  set.findMap("Menu")->enable();
  frame({{Key::Return, true}});
  EXPECT_TRUE(confirm.triggered());
}

TEST_F(Actions, OverridesRebindAndRoundTripAsJson) {
  InputAction& jump = *set.findAction("Jump");
  // The override hides the binding's own path without replacing it, so Space stops working but can
  // be restored by removing the override.
  ASSERT_TRUE(jump.setOverridePath(0, "<Keyboard>/e", tw->log()));
  EXPECT_EQ(jump.bindings()[0].effectivePath(), "<Keyboard>/e");
  frame({{Key::Space, true}});
  EXPECT_EQ(jump.phase(), ActionPhase::Waiting);  // space no longer jumps
  frame({{Key::E, true}});
  EXPECT_EQ(jump.phase(), ActionPhase::Performed);

  // Just the overridden binding is written, named by map, action and binding id, so the text can
  // be applied to another set parsed from the same definition.
  std::string saved = set.saveOverridesJson();
  EXPECT_EQ(saved,
            R"({"bindings":[{"action":"Player/Jump","id":"0","path":"<Keyboard>/e","interactions":"","processors":""}]})");

  auto other = InputActionSet::parse(kDefinition, "again", tw->log());
  ASSERT_TRUE(other);
  // An override the saved text does not mention, put here to show that loading clears old
  // overrides before applying the new ones.
  other->findAction("Menu/Jump")->setOverridePath(0, "<Keyboard>/x", tw->log());
  ASSERT_TRUE(other->loadOverridesJson(saved, tw->log()));
  EXPECT_EQ(other->findAction("Jump")->bindings()[0].effectivePath(), "<Keyboard>/e");
  EXPECT_FALSE(other->findAction("Menu/Jump")->bindings()[0].overridePath);  // removed first
  EXPECT_EQ(other->saveOverridesJson(), saved);

  ASSERT_TRUE(jump.removeOverride(0, tw->log()));
  EXPECT_EQ(set.saveOverridesJson(), R"({"bindings":[]})");
}

TEST_F(Actions, BadOverridesAreReportedAndChangeNothing) {
  InputAction& jump = *set.findAction("Jump");
  // Jump has three bindings, numbered 0 to 2, so 3 is the first index out of range.
  EXPECT_FALSE(jump.setOverridePath(3, "<Keyboard>/e", tw->log()));
  EXPECT_FALSE(jump.removeOverride(-1, tw->log()));
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "input action Player/Jump: no binding 3 (it has 3)"));
  // This override must survive the two failed loads below: one text does not parse, the other is a
  // list instead of an object.
  jump.setOverridePath(1, "<Keyboard>/f", tw->log());
  EXPECT_FALSE(set.loadOverridesJson("{bindings: [", tw->log()));
  EXPECT_FALSE(set.loadOverridesJson("[1, 2]", tw->log()));
  EXPECT_EQ(jump.bindings()[1].effectivePath(), "<Keyboard>/f");  // kept
  // Well-formed JSON counts as loaded even when its entries match nothing. The entries are
  // skipped, but the old overrides are already cleared, so the override on binding 1 is gone too.
  EXPECT_TRUE(set.loadOverridesJson(
      R"({bindings: [{action: "Player/Fly", id: "0", path: "<Keyboard>/g"}, {action: "Jump", id: "9", path: "<Keyboard>/h"}]})",
      tw->log()));
  EXPECT_EQ(set.saveOverridesJson(), R"({"bindings":[]})");
  EXPECT_TRUE(tw.log().contains(LogLevel::Warning, "input overrides: no binding '0' of action 'Player/Fly' any more; skipped"));
}

TEST(ActionDefinitions, ProblemsNameTheFile) {
  test::TestWorld tw;
  EXPECT_FALSE(InputActionSet::parse("{maps: [", "a.inputactions", tw->log()));
  EXPECT_FALSE(InputActionSet::parse("{actions: []}", "b.inputactions", tw->log()));
  // A usable file is kept in part. An unknown type drops its action, an unknown path costs a
  // warning but keeps the action, and a map without a name is skipped, which leaves one map.
  auto s = InputActionSet::parse(
      R"({maps: [{name: "M", actions: [{name: "Spin", type: "Twist"}, {name: "Go", bindings: [{path: "<Keyboard>/nokey"}]}]}, {actions: []}]})",
      "c.inputactions", tw->log());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->maps().size(), 1u);
  EXPECT_EQ(s->findAction("Spin"), nullptr);
  EXPECT_NE(s->findAction("Go"), nullptr);
  EXPECT_TRUE(tw.log().containsText("b.inputactions: expected an object with a 'maps' list"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "c.inputactions: action M/Spin: type 'Twist' is not Button or Value"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Warning, "c.inputactions: action M/Go: unknown control path '<Keyboard>/nokey'"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "c.inputactions: an action map without a name is skipped"));
}

// ---------------------------------------------------------------- the component

TEST(PlayerInputComponent, LoadsItsSetEnablesTheDefaultMapAndUpdatesEachFrame) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("kelto-actions-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Settings");
  std::ofstream(dir / "Settings" / "Controls.inputactions") << kDefinition;
  {
    // The inner scope destroys the world and its resources before the folder is removed.
    test::TestWorld tw;
    auto& res = tw->setService(std::make_unique<Resources>(dir.string(), tw->log()));
    auto& in = tw->setService(std::make_unique<Input>());
    in.attach(tw.world());
    // The object is created without being brought to life, so the asset and default map are set
    // before the component starts and reads them.
    auto& obj = tw->createObject("Player", nullptr, false);
    auto* pi = obj.add<PlayerInput>();
    pi->actions = res.load<InputActionAsset>("Settings/Controls");
    ASSERT_TRUE(pi->actions);
    pi->defaultMap = "Menu";
    tw->bringToLife(obj);
    ASSERT_NE(pi->actionSet(), nullptr);
    EXPECT_EQ(pi->currentActionMap(), "Menu");

    // The key is queued rather than set, so it arrives inside the frame that the step runs.
    in.queueKey(Key::Return, true);
    tw.step();
    EXPECT_EQ(pi->actionSet()->findAction("Menu/Jump")->phase(), ActionPhase::Performed);
    EXPECT_EQ(pi->actionSet()->findAction("Player/Jump")->phase(), ActionPhase::Disabled);

    // A failed switch reports the name and keeps the current map, so a misspelt name does not
    // leave the player without controls.
    EXPECT_FALSE(pi->switchCurrentActionMap("Vehicle"));
    EXPECT_TRUE(tw.log().contains(LogLevel::Error, "PlayerInput on Player: no action map 'Vehicle'"));
    EXPECT_EQ(pi->currentActionMap(), "Menu");
    EXPECT_TRUE(pi->switchCurrentActionMap("Player"));
    EXPECT_EQ(pi->actionSet()->findAction("Menu/Jump")->phase(), ActionPhase::Disabled);
    in.queueKey(Key::Space, true);
    tw.step();
    EXPECT_EQ(pi->actionSet()->findAction("Player/Jump")->phase(), ActionPhase::Performed);
    // Each handle has its own copy: rebinding one leaves the asset alone.
    pi->actionSet()->findAction("Jump")->setOverridePath(0, "<Keyboard>/k", tw->log());
    // The first action of the first map is Player/Jump, the same binding that was just overridden
    // in the component's copy.
    EXPECT_FALSE(pi->actions->set().maps()[0].actions()[0].bindings()[0].overridePath);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelto
