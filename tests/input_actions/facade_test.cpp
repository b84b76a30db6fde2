/*
 * Checks the static NewInput calls as a game uses them: reading actions, rebinding them, switching
 * maps, and saving overrides under the name of the object that carries the player input. Calls go
 * to the handle registered last, so a test places a handle before it expects any effect.
 * Registration also reads the stored overrides, which is why several tests place a second handle
 * to see what was really saved. The fixture supplies the store; one test instead builds whole
 * worlds over a directory on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/stored_overrides.h"
#include "tests/input_actions/input_actions_fixture.h"

namespace kelto::test {
namespace {

using Quorvane::NewInput;
using Quorvane::BackEnd::Backend;

class Facade : public InputActionsFixture {};

// Effective path of a binding of the current handle's action, or "?" when the action is not found.
// The index is not checked, so it must exist.
std::string path(const std::string& action, int index) {
  InputAction* a = Backend::GetAction(action);
  return a ? a->bindings()[static_cast<size_t>(index)].effectivePath() : "?";
}

TEST_F(Facade, RebindSavesUnderTheObjectNameAndANewRegistrationRestoresIt) {
  placeHandle("Player");
  NewInput::Rebind("Jump", "<Keyboard>/j", 0);
  EXPECT_EQ(NewInput::GetBindingName("Jump", 0), "J");
  // The stored text names the action with its map and the binding by id. Only the overridden
  // binding is written, not the action's other two.
  EXPECT_EQ(store.getStringOr("Quorvane.Rebinds.Player"),
            R"({"bindings":[{"action":"Player/Jump","id":"0","path":"<Keyboard>/j","interactions":"","processors":""}]})");

  // A second handle on an object of the same name starts from the asset's
  // defaults and takes the stored override on registration.
  PlayerInput& again = placeHandle("Player");
  EXPECT_EQ(Backend::InputHandle(), &again);
  EXPECT_EQ(path("Jump", 0), "<Keyboard>/j");
  press(Key::J);
  EXPECT_TRUE(NewInput::GetButtonDown("Jump"));
  release(Key::J);
  press(Key::Space);
  // The override replaces the default rather than adding to it, so Space must no longer trigger
  // Jump.
  EXPECT_FALSE(NewInput::GetButton("Jump"));
}

TEST(FacadeRuns, AnOverrideSurvivesANewRun) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("kelto-rebinds-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // One program run: the world and its store are created and destroyed inside the call, so only
  // the directory links one run to the next. The second run does not rebind, hence its K can come
  // only from disk.
  auto run = [&dir](bool rebind) {
    TestWorld tw;
    auto& input = tw->setService(std::make_unique<Input>());
    input.attach(tw.world());
    tw->setService(std::make_unique<PreferencesStore>(dir.string(), tw->log()));
    auto set = InputActionSet::parse(kActionSet, "test.inputactions", tw->log());
    // The object is created without going live, because InputHandler registers the handle on load
    // and the actions must be in place by then.
    SceneObject& o = tw->createObject("Player", nullptr, false);
    o.add<PlayerInput>()->actions = std::make_shared<InputActionAsset>(std::move(*set));
    o.add<Quorvane::Handler::InputHandler>();
    tw->bringToLife(o);
    if (rebind) NewInput::Rebind("Jump", "<Keyboard>/k", 0);
    return NewInput::GetBindingName("Jump", 0);
  };
  EXPECT_EQ(run(true), "K");
  EXPECT_EQ(run(false), "K");
  fs::remove_all(dir);
}

TEST_F(Facade, ResetRebindWithIndexZeroClearsTheWholeActionAndOtherIndicesOneBinding) {
  struct Case {
    int resetIndex;
    std::vector<std::string> after;
  };
  // Each row starts with all three bindings overridden to j, buttonEast and l. Resetting index 1
  // brings back only buttonSouth and leaves j and l; index 0 is the exception and clears every
  // binding of the action.
  const std::vector<Case> cases = {
      {0, {"<Keyboard>/space", "<Gamepad>/buttonSouth", "<Keyboard>/w"}},
      {1, {"<Keyboard>/j", "<Gamepad>/buttonSouth", "<Keyboard>/l"}},
      {2, {"<Keyboard>/j", "<Gamepad>/buttonEast", "<Keyboard>/w"}},
  };
  placeHandle("Player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resetIndex);
    NewInput::Rebind("Jump", "<Keyboard>/j", 0);
    NewInput::Rebind("Jump", "<Gamepad>/buttonEast", 1);
    NewInput::Rebind("Jump", "<Keyboard>/l", 2);
    NewInput::ResetRebind("Jump", c.resetIndex);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(path("Jump", i), c.after[static_cast<size_t>(i)]) << i;
    // What is stored is what the set holds.
    PlayerInput& fresh = placeHandle("Player");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(path("Jump", i), c.after[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Backend::InputHandle(), &fresh);
    // Clears the newest handle, on which the next row works, and the stored overrides.
    NewInput::ResetRebinds();
  }
}

TEST_F(Facade, ResetRebindsLeavesAnEmptyStringAndTheNextRegistrationKeepsTheDefaults) {
  placeHandle("Player");
  NewInput::Rebind("Jump", "<Keyboard>/j", 0);
  // Qualified with its map, since a bare Jump resolves to the one in the Player map here. The
  // reset must reach both maps.
  NewInput::Rebind("Menu/Jump", "<Keyboard>/k", 0);
  NewInput::ResetRebinds();
  EXPECT_EQ(path("Jump", 0), "<Keyboard>/space");
  EXPECT_EQ(path("Menu/Jump", 0), "<Keyboard>/return");
  ASSERT_TRUE(store.hasKey("Quorvane.Rebinds.Player"));
  // The fallback tells an absent key from an emptied one: the reset keeps the key.
  EXPECT_EQ(store.getStringOr("Quorvane.Rebinds.Player", "missing"), "");
  placeHandle("Player");
  EXPECT_EQ(path("Jump", 0), "<Keyboard>/space");
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
}

TEST_F(Facade, HandlesOnObjectsOfDifferentNamesKeepTheirOwnOverrides) {
  placeHandle("Player");
  NewInput::Rebind("Jump", "<Keyboard>/j", 0);
  placeHandle("Second");
  // Both handles are given the same asset, yet the override made on Player must not show on
  // Second.
  EXPECT_EQ(path("Jump", 0), "<Keyboard>/space");
  NewInput::Rebind("Jump", "<Keyboard>/k", 0);
  EXPECT_NE(store.getStringOr("Quorvane.Rebinds.Second").find("<Keyboard>/k"), std::string::npos);
  EXPECT_NE(store.getStringOr("Quorvane.Rebinds.Player").find("<Keyboard>/j"), std::string::npos);
  placeHandle("Player");
  EXPECT_EQ(path("Jump", 0), "<Keyboard>/j");
}

TEST_F(Facade, ReadsFollowThePhaseTest) {
  placeHandle("Player");
  struct Frame {
    std::vector<std::pair<Key, bool>> keys;
    bool down, held, up;
    float throttle;
  };
  // Jump's press and release; then Throttle, whose value can be triggered at
  // or below 0 while the action is active.
  const std::vector<Frame> jump = {
      {{{Key::Space, true}}, true, true, false, 0},
      {{}, false, true, false, 0},
      // Released: no longer active, yet up is seen in that frame.
      {{{Key::Space, false}}, false, false, true, 0},
      {{}, false, false, false, 0},
  };
  for (size_t i = 0; i < jump.size(); ++i) {
    for (auto [k, d] : jump[i].keys) input.queueKey(k, d);
    tw.step();
    SCOPED_TRACE("jump frame " + std::to_string(i));
    EXPECT_EQ(NewInput::GetButtonDown("Jump"), jump[i].down);
    EXPECT_EQ(NewInput::GetButton("Jump"), jump[i].held);
    EXPECT_EQ(NewInput::GetButtonUp("Jump"), jump[i].up);
  }
  EXPECT_EQ(Backend::GetAction("Jump")->phase(), ActionPhase::Waiting);

  press(Key::Q);  // active, triggered, value -1: not a press, and an up
  EXPECT_TRUE(NewInput::GetButton("Throttle"));
  EXPECT_FALSE(NewInput::GetButtonDown("Throttle"));
  EXPECT_TRUE(NewInput::GetButtonUp("Throttle"));
  EXPECT_FLOAT_EQ(NewInput::GetAxis("Throttle"), -1);
  press(Key::E);  // both: the value is 0 and the action stops
  EXPECT_FALSE(NewInput::GetButtonDown("Throttle"));
  EXPECT_TRUE(NewInput::GetButtonUp("Throttle"));
  EXPECT_FLOAT_EQ(NewInput::GetAxis("Throttle"), 0);
  // E is still held, so letting go of Q moves the value from 0 to 1, and that counts as a press
  // although no key went down.
  release(Key::Q);
  EXPECT_TRUE(NewInput::GetButtonDown("Throttle"));
  EXPECT_FLOAT_EQ(NewInput::GetAxis("Throttle"), 1);

  press(Key::LeftArrow);
  EXPECT_EQ(NewInput::GetVector2("Move"), Vec2(-1, 0));
  EXPECT_EQ(NewInput::GetVector3("Move"), Vec3(-1, 0, 0));
  // A disabled map reads zero, whatever its keys do.
  NewInput::DisableActionMap("Player");
  tw.step();
  EXPECT_EQ(NewInput::GetVector2("Move"), Vec2(0, 0));
  EXPECT_FALSE(NewInput::GetButton("Move"));
  NewInput::EnableActionMap("Nowhere");  // unknown: nothing
  NewInput::EnableActionMap("Player");
  // Opposite parts cancel, as Throttle shows above, so left has to go up before right can read as
  // 1.
  release(Key::LeftArrow);
  press(Key::RightArrow);
  EXPECT_EQ(NewInput::GetVector2("Move"), Vec2(1, 0));
}

TEST_F(Facade, NothingHappensBeforeAHandleIsRegistered) {
  NewInput::Rebind("Jump", "<Keyboard>/j", 0);
  NewInput::ResetRebinds();
  NewInput::ResetRebind("Jump", 0);
  NewInput::SwitchActionMap("Menu");
  NewInput::EnableActionMap("Menu");
  press(Key::Space);
  EXPECT_FALSE(NewInput::GetButtonDown("Jump"));
  EXPECT_FALSE(NewInput::GetButton("Jump"));
  EXPECT_FALSE(NewInput::GetButtonUp("Jump"));
  EXPECT_EQ(NewInput::GetAxis("Jump"), 0);
  EXPECT_EQ(NewInput::GetBindingName("Jump", 0), "");
  // This is the key that saving with an empty object name would produce.
  EXPECT_FALSE(store.hasKey("Quorvane.Rebinds."));
  EXPECT_TRUE(tw.log().lines().empty());
}

TEST_F(Facade, UnknownNamesAndIndicesAreReportedAndChangeNothing) {
  placeHandle("Player");
  // A game polls its actions every frame, so an unknown name is reported once and then stays
  // quiet.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(NewInput::GetButton("Fly"));
  EXPECT_EQ(tw.log().count(LogLevel::Error, "Input actions of Player: no action 'Fly'"), 1u);
  NewInput::Rebind("Fly", "<Keyboard>/j", 0);
  NewInput::Rebind("Jump", "<Keyboard>/j", 7);
  NewInput::ResetRebind("Jump", 5);
  EXPECT_EQ(NewInput::GetBindingName("Jump", 3), "");
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "input action Player/Jump: no binding 7 (it has 3)"));
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "input action Player/Jump: no binding 3 (it has 3)"));
  // A refused rebind or reset must not save either, or the key would exist by now.
  EXPECT_FALSE(store.hasKey("Quorvane.Rebinds.Player"));
  NewInput::SwitchActionMap("Vehicle");
  EXPECT_TRUE(tw.log().contains(LogLevel::Error, "PlayerInput on Player: no action map 'Vehicle'"));
  EXPECT_EQ(Backend::InputHandle()->currentActionMap(), "Player");
}

TEST_F(Facade, AnActionThatMustStayBoundRefusesAPathThatReadsNothing) {
  placeHandle("Player");
  NewInput::Rebind("Menu", "<Gamepad>/nothing", 1);  // the key still works
  EXPECT_EQ(path("Menu", 1), "<Gamepad>/nothing");
  // Binding 1 no longer reads anything, so clearing this one would leave Menu without a working
  // control; the old path is kept.
  NewInput::Rebind("Menu", "", 0);
  EXPECT_EQ(path("Menu", 0), "<Keyboard>/tab");
  EXPECT_TRUE(tw.log().contains(LogLevel::Error,
                                "input action Player/Menu: '' is no control, and the action must keep a binding; kept '<Keyboard>/tab'"));
  NewInput::Rebind("Jump", "", 0);  // an ordinary action may be left unbound
  EXPECT_EQ(path("Jump", 0), "");
}

// ---------------------------------------------------------------- damaged stored values

TEST_F(Facade, ADamagedStoredValueKeepsTheDefaultsLogsOnceAndIsKeptAside) {
  struct Case {
    const char* name;
    std::string stored;
    std::string jump0;  // what Jump's first binding reads afterwards
    std::string menu0;
  };
  // A sound entry placed after a bad one: the bad entry is skipped on its own, so Jump still gets
  // j.
  const std::string good = R"({"action":"Player/Jump","id":"0","path":"<Keyboard>/j"})";
  const std::vector<Case> cases = {
      {"not json", "{bindings: [", "<Keyboard>/space", "<Keyboard>/tab"},
      {"not an overrides document", "[1, 2]", "<Keyboard>/space", "<Keyboard>/tab"},
      {"an action that is gone", R"({"bindings":[{"action":"Player/Fly","id":"0","path":"<Keyboard>/g"},)" + good + "]}",
       "<Keyboard>/j", "<Keyboard>/tab"},
      {"a binding that is gone", R"({"bindings":[{"action":"Player/Jump","id":"9","path":"<Keyboard>/g"}]})",
       "<Keyboard>/space", "<Keyboard>/tab"},
      {"a control that is gone",
       R"({"bindings":[{"action":"Player/Menu","id":"0","path":"<Keyboard>/hyper"},)" + good + "]}", "<Keyboard>/j",
       "<Keyboard>/tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw.log().clear();
    for (const std::string& k : {std::string("Quorvane.Rebinds.Player")}) store.deleteKey(k);
    store.setString("Quorvane.Rebinds.Player", c.stored);
    placeHandle("Player");
    EXPECT_EQ(path("Jump", 0), c.jump0);
    EXPECT_EQ(path("Menu", 0), c.menu0);
    ASSERT_EQ(tw.log().countLevel(LogLevel::Error), 1u);
    const std::string& line = tw.log().lines().back().text;
    // The log line quotes the key under which the original text was kept. The search finds the
    // opening quote, so the name starts one character later and runs to the next quote: with
    // quotes at 10 and 50 it is 39 characters long.
    auto at = line.find("'Quorvane.Rebinds.Player.damaged-");
    ASSERT_NE(at, std::string::npos) << line;
    std::string aside = line.substr(at + 1, line.find('\'', at + 1) - at - 1);
    EXPECT_EQ(store.getStringOr(aside), c.stored);
    store.deleteKey(aside);
    // The key now holds what was understood: the next start is quiet.
    tw.log().clear();
    placeHandle("Player");
    EXPECT_EQ(path("Jump", 0), c.jump0);
    EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
  }
}

}  // namespace
}  // namespace kelto::test
