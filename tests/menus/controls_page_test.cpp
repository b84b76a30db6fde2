// The Controls page as it ships (Prefabs/ControlsPage, in a panel as the
// options screen holds it), over the game's own
// services headless, beside a level's control sets: rebinding with keys, pad
// and mouse, the offer to swap a taken key, cancelling, resetting one control
// and all of them, and the pause control that never loses its key.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/kelto_game_pad_inputs.h"
#include "actors/kelto_player_controls.h"
#include "app/services.h"
#include "dialogue/kelto_text_loader.h"
#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/platform/platform_backend.h"
#include "engine/scene/prefab.h"
#include "engine/store/preferences_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_text.h"
#include "input_actions/backend.h"
#include "input_actions/rebinding_button.h"
#include "menus/kelto_controls_page.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

using Quorvane::BackEnd::Backend;
using Quorvane::Examples::RebindingButton;
using controls = KeltoGamePadInputs::controls;

// The keys the level's scene sets for itself. Tests expect them back after a reset (D for
// moveRight, for instance), so a change here has to be carried into the expected values.
controls levelKeyboard() {
  controls c;
  c.moveLeft = Key::A, c.moveRight = Key::D, c.moveUp = Key::W, c.moveDown = Key::S, c.pauseButton = Key::Escape;
  c.runButton = Key::LeftShift, c.actionButton = Key::E, c.tabletButton = Key::T;
  return c;
}
// The same for a pad. The page shows these by their pad names: button 12 as D-Pad Left, 2 as X, 6
// as Back and 7 as Start.
controls levelPad() {
  controls c;
  c.moveLeft = Key::JoystickButton12, c.moveRight = Key::JoystickButton13, c.moveUp = Key::JoystickButton10;
  c.moveDown = Key::JoystickButton11, c.pauseButton = Key::JoystickButton7, c.runButton = Key::JoystickButton2;
  c.actionButton = Key::JoystickButton3, c.tabletButton = Key::JoystickButton6;
  return c;
}

// Builds a headless world with the services, one object of control sets and a closed panel holding
// the page. Tests open the panel themselves, so they can first change the store or the selection.
// Input goes in through the helpers, which step the world, and results are read from the cells,
// the actions, the control sets and the store.
class ControlsPage : public ::testing::Test {
 protected:
  // The order matters: services must be registered before Input and the store can be looked up,
  // and the control sets are in place before the page exists, as in a level.
  void SetUp() override {
    backend_ = makeHeadlessBackend();
    ASSERT_TRUE(registerServices(world(), {test::assetsDir(), std::string(), backend_.get()}));
    input = world().service<Input>();
    store = world().service<PreferencesStore>();
    pads = placeControlSets();
    SceneObject& canvas = world().createObject("Canvas");
    canvas.add<UICanvas>();
    screen = &world().createObject("Panel", &canvas.node(), false);
    screen->add<UIRect>()->sizeDelta = {960, 620};
    // Switched off before it is brought to life, so the page does not open during setup.
    screen->setActive(false);
    world().bringToLife(*screen);
    ASSERT_NE(instantiatePrefab(world(), "Prefabs/ControlsPage", &screen->node()), nullptr);
    // The panel is inactive at this point, so the search has to take in inactive children.
    page = screen->getInChildren<KeltoControlsPage>(true).front();
    w_.step();
  }

  // The keys are filled in before the object comes to life, so they count as the scene's own when
  // stored ones are laid over them. Two pads are set so that tests can see a change reach both.
  // Later tests call this again after writing to the store, to watch a fresh object load from it.
  // The world owns the object; the pointer is only borrowed.
  KeltoGamePadInputs* placeControlSets() {
    SceneObject& o = world().createObject("Controls", nullptr, false);
    auto* p = o.add<KeltoGamePadInputs>();
    p->keyboardInputs = levelKeyboard();
    p->gamepads = {levelPad(), levelPad()};
    world().bringToLife(o);
    return p;
  }

  World& world() { return w_.world(); }
  // Paths start below the page object, where Rows, Conflict and ResetAll sit side by side. The
  // result is null if nothing has that path.
  SceneObject* at(const std::string& path) {
    Node* n = page->object().node().find(path);
    return n ? &n->object() : nullptr;
  }
  // A row is named after its action, and its column is "Key" or "Pad".
  RebindingButton& cell(const std::string& action, const char* column) {
    return *at("Rows/" + action + "/" + column)->get<RebindingButton>();
  }
  std::string shown(const std::string& action, const char* column) { return cell(action, column).textUI()->text; }
  std::string status() { return page->status->text; }
  // Index 0 is the keyboard binding and 1 the pad's. This asks the action itself, so a test can
  // compare what is bound with what the cell shows.
  std::string path(const std::string& action, int index) {
    return Backend::GetAction(action)->bindings()[static_cast<size_t>(index)].effectivePath();
  }
  // Gives only the last two names, so a cell reads "moveLeft/Key" and a button in a question
  // "Box/Swap". Both questions have a Box/Cancel, so tests check separately which panel is up.
  std::string selected() {
    SceneObject* s = UISelection::of(world()).selectedObject();
    return s ? s->node().parent()->object().name() + "/" + s->name() : "<nothing>";
  }
  // Press and release each get a frame of their own, so the world sees the key go down in one step
  // and up in the next.
  void tap(KeyId k) {
    input->queueKey(k, true);
    w_.step();
    input->queueKey(k, false);
    w_.step();
  }
  // A pad's button, as the platform reports it at the start of a frame.
  void padTap(int button) {
    // The feeder lives for one step per state and is then removed, or it would keep writing that
    // state each frame. The number counts from JoystickButton0, so 13 is the button levelPad()
    // uses for moving right.
    for (bool down : {true, false}) {
      int id = input->addFeeder([button, down](Input& in) { in.setPadButton(1, button, down); });
      w_.step();
      input->removeFeeder(id);
    }
  }
  void click(SceneObject& o) {
    Vec2 size = UIScreen::sizeOf(world());
    Vec2 c = screenRectOf(o, size).center();
    // The rect and the pointer measure y from opposite edges of the screen, hence the flip: on a
    // screen 600 high, a centre at 150 becomes a pointer at 450.
    Vec2 p{c.x, size.y - c.y};
    input->setPointerButton(0, true, p);
    w_.step();
    input->setPointerButton(0, false, p);
    w_.step();
  }
  // Rebinds one cell by keyboard: select it, Return, the key.
  void rebind(const std::string& action, const char* column, KeyId key) {
    // Selecting the cell directly spares walking there, but the screen has to be open. If the key
    // is taken, this returns with the swap question up and nothing changed yet; the caller answers
    // it.
    UISelection::of(world()).setSelected(at("Rows/" + action + "/" + column));
    tap(Key::Return);
    // Return starts the wait in both columns, but a Pad cell is then given a pad button.
    // Key::JoystickButton5 becomes button 5.
    if (std::string(column) == "Pad") padTap(key.index() - static_cast<int>(Key::JoystickButton0));
    else tap(key);
  }
  size_t errors() { return w_.log().countLevel(LogLevel::Error); }

  // Declared before the world so that it is destroyed after it: the services registered in that
  // world were given a bare pointer to this backend.
  std::unique_ptr<PlatformBackend> backend_;
  test::TestWorld w_;
  Input* input = nullptr;
  PreferencesStore* store = nullptr;
  KeltoGamePadInputs* pads = nullptr;
  SceneObject* screen = nullptr;
  KeltoControlsPage* page = nullptr;
};

TEST_F(ControlsPage, ShowsEveryControlByNameAndRebindsWithKeysPadAndMouse) {
  screen->setActive(true);
  w_.step();
  struct Row {
    const char* action;
    const char* key;
    const char* pad;
  };
  for (Row r : {Row{"moveLeft", "A", "D-Pad Left"}, Row{"runButton", "Left Shift", "X"}, Row{"tabletButton", "T", "Back"},
                Row{"pauseButton", "Escape", "Start"}}) {
    EXPECT_EQ(shown(r.action, "Key"), r.key);
    EXPECT_EQ(shown(r.action, "Pad"), r.pad);
  }
  // Opening the screen selects the first cell, which is why the Return below needs no selection
  // step.
  EXPECT_EQ(selected(), "moveLeft/Key");

  // Keyboard: Return waits (and says so), J is the new key.
  tap(Key::Return);
  EXPECT_TRUE(at("Rows/moveLeft/Key/Waiting")->activeSelf());
  EXPECT_EQ(status(), "Press a key for Move left. Escape cancels.");
  tap(Key::J);
  EXPECT_EQ(shown("moveLeft", "Key"), "J");
  EXPECT_EQ(status(), "Move left is now J.");
  EXPECT_EQ(pads->keyboardInputs.moveLeft, KeyId(Key::J)) << "a level in play follows at once";

  // Pad: across with the d-pad, A waits, the right shoulder is the new button.
  padTap(13);
  EXPECT_EQ(selected(), "moveLeft/Pad");
  padTap(0);
  // The prompt differs from the keyboard's: a pad wait offers no cancel button, and pressing the
  // button already bound serves instead.
  EXPECT_EQ(status(), "Press a pad button for Move left. Its own button again keeps it.");
  padTap(5);
  EXPECT_EQ(shown("moveLeft", "Pad"), "Right Shoulder");
  // One Pad cell stands for every pad, so both sets must follow.
  for (const controls& g : pads->gamepads) EXPECT_EQ(g.moveLeft, KeyId(Key::JoystickButton5));

  // Mouse: click a cell, then press the key.
  click(*at("Rows/moveUp/Key"));
  // Capturing() names the one cell that is waiting for input, and is null when none is.
  EXPECT_EQ(RebindingButton::Capturing(), &cell("moveUp", "Key"));
  tap(Key::I);
  EXPECT_EQ(shown("moveUp", "Key"), "I");
  // Only changed bindings are stored, not the whole set, so controls left alone keep their
  // defaults. The text is compared exactly, which pins the order of entries and fields as well.
  EXPECT_EQ(store->getStringOr(KeltoPlayerControls::storeKey()),
            R"({"bindings":[{"action":"Game/moveLeft","id":"key","path":"<Keyboard>/j","interactions":"","processors":""},)"
            R"({"action":"Game/moveLeft","id":"pad","path":"<Gamepad>/rightShoulder","interactions":"","processors":""},)"
            R"({"action":"Game/moveUp","id":"key","path":"<Keyboard>/i","interactions":"","processors":""}]})");
  EXPECT_EQ(errors(), 0u);
}

TEST_F(ControlsPage, AKeyAnotherControlUsesIsOfferedAsASwap) {
  struct Case {
    const char* what;
    std::function<void()> answer;
    bool swapped;
  };
  const std::vector<Case> cases = {
      {"Return on Swap, which is selected", [this] { tap(Key::Return); }, true},
      {"a click on Cancel", [this] { click(*at("Conflict/Box/Cancel")); }, false},
  };
  screen->setActive(true);
  w_.step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // D belongs to moveRight, so the page must ask instead of binding it.
    rebind("moveLeft", "Key", Key::D);
    EXPECT_TRUE(at("Conflict")->activeSelf());
    // The rows stop taking input while the question is up, so the answer cannot land on a cell
    // behind it.
    EXPECT_FALSE(at("Rows")->get<UIGroup>()->interactable);
    EXPECT_EQ(selected(), "Box/Swap");
    EXPECT_EQ(status(), "D is taken by Move right.");
    EXPECT_EQ(page->conflictText->text,
              "<color=#ffd080>D</color> is already used by <color=#ffd080>Move right</color>.\n"
              "Swap them? Move left takes D, Move right takes A.");
    EXPECT_EQ(path("moveLeft", 0), "<Keyboard>/a") << "nothing changes before the answer";
    c.answer();
    EXPECT_FALSE(at("Conflict")->activeSelf());
    EXPECT_TRUE(at("Rows")->get<UIGroup>()->interactable);
    // Either answer puts the selection back on the cell that raised the question.
    EXPECT_EQ(selected(), "moveLeft/Key");
    EXPECT_EQ(shown("moveLeft", "Key"), c.swapped ? "D" : "A");
    EXPECT_EQ(shown("moveRight", "Key"), c.swapped ? "A" : "D");
    EXPECT_EQ(pads->keyboardInputs.moveLeft, KeyId(c.swapped ? Key::D : Key::A));
    EXPECT_EQ(pads->keyboardInputs.moveRight, KeyId(c.swapped ? Key::A : Key::D));
    // Puts A and D back for the next case, which expects the same starting keys. Called directly,
    // this skips the confirmation that the button brings up.
    page->resetAll();
  }
}

TEST_F(ControlsPage, CancellingOrRefusingAWaitKeepsTheOldKey) {
  struct Case {
    const char* what;
    const char* action;
    KeyId key;
    std::string status;
  };
  // Escape is also the pause key, yet during a wait it cancels and raises no swap question. A
  // control's own key is no clash with itself. Arrows always move the player, so another control
  // cannot have one.
  const std::vector<Case> cases = {
      {"Escape", "moveLeft", Key::Escape, "Nothing changed: Move left keeps A."},
      {"the key it has", "moveLeft", Key::A, "Nothing changed: Move left keeps A."},
      {"an arrow, which always moves", "actionButton", Key::LeftArrow, "Left Arrow always moves the player: choose another key."},
  };
  screen->setActive(true);
  w_.step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before = path(c.action, 0);
    rebind(c.action, "Key", c.key);
    // A refused key ends the wait too; the page does not go on listening for another.
    EXPECT_EQ(RebindingButton::Capturing(), nullptr);
    EXPECT_EQ(path(c.action, 0), before);
    EXPECT_EQ(status(), c.status);
    EXPECT_FALSE(at("Conflict")->activeSelf());
  }
  // Neither a cancel nor a refusal writes to the store, not even an unchanged set.
  EXPECT_FALSE(store->hasKey(KeltoPlayerControls::storeKey()));
  // An arrow for its own direction is no clash.
  rebind("moveLeft", "Key", Key::LeftArrow);
  EXPECT_EQ(shown("moveLeft", "Key"), "Left Arrow");
}

TEST_F(ControlsPage, ResetOneControlAndResetAllAfterAConfirmation) {
  screen->setActive(true);
  w_.step();
  rebind("moveLeft", "Key", Key::J);
  rebind("moveLeft", "Pad", Key::JoystickButton5);
  // moveLeft has moved to J, so A is taken without a question. This prepares the clash that the
  // reset below creates.
  rebind("moveRight", "Key", Key::A);  // free now
  // Resets both columns of the control at once. It asks nothing, so A may now belong to two
  // controls, which the page reports instead of preventing.
  page->resetAction("moveLeft");
  EXPECT_EQ(shown("moveLeft", "Key"), "A");
  EXPECT_EQ(shown("moveLeft", "Pad"), "D-Pad Left");
  // The reset brought back a key that Move right took meanwhile: both say so.
  EXPECT_EQ(status(), "<color=#ff8070>A does two things: Move left and Move right.</color>");
  EXPECT_EQ(cell("moveLeft", "Key").textUI()->color, page->clashColor);
  EXPECT_EQ(cell("moveRight", "Key").textUI()->color, page->clashColor);
  // A cell outside the clash keeps its colour, which shows that the marking is not simply applied
  // to all of them.
  EXPECT_NE(cell("moveUp", "Key").textUI()->color, page->clashColor);

  click(*at("Rows/ResetAllButton"));
  EXPECT_TRUE(at("ResetAll")->activeSelf());
  EXPECT_EQ(selected(), "Box/Cancel") << "the safe answer is the one under the thumb";
  tap(Key::Return);
  EXPECT_FALSE(at("ResetAll")->activeSelf());
  EXPECT_EQ(shown("moveRight", "Key"), "A") << "cancelled: nothing reset";

  click(*at("Rows/ResetAllButton"));
  click(*at("ResetAll/Box/Reset"));
  EXPECT_EQ(shown("moveRight", "Key"), "D");
  EXPECT_EQ(status(), "Every control is back to its default.");
  EXPECT_NE(cell("moveLeft", "Key").textUI()->color, page->clashColor);
  // The fallback text would come back if the entry had been removed, so this also checks that the
  // key itself stays in the store.
  EXPECT_EQ(store->getStringOr(KeltoPlayerControls::storeKey(), "missing"), "");
  EXPECT_EQ(pads->keyboardInputs.moveRight, KeyId(Key::D));
  EXPECT_EQ(pads->gamepads[0].moveLeft, KeyId(Key::JoystickButton12)) << "the scene's own keys are back";
}

// The options screen closes over the page (Escape, pad B, its Back button)
// while one of the page's questions is up: the selection goes back to what
// opened the screen, not to a row that is being hidden with it.
TEST_F(ControlsPage, ClosingTheScreenWithAQuestionUpGivesTheSelectionBackToItsOpener) {
  struct Case {
    const char* what;
    std::function<void()> ask;
    const char* panel;
  };
  const std::vector<Case> cases = {
      {"the swap question", [this] { rebind("moveLeft", "Key", Key::D); }, "Conflict"},
      {"the reset-all question", [this] { click(*at("Rows/ResetAllButton")); }, "ResetAll"},
  };
  // Placed beside the panel under the canvas, not inside it, so it stays active and selectable
  // when the screen closes.
  SceneObject& opener = world().createObject("Opener", &screen->node().parent()->object().node());
  opener.add<UIRect>()->sizeDelta = {100, 40};
  opener.add<UIButton>();
  screen->add<UIModalPanel>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Selected before the screen opens, because the selection at that moment is the one to be
    // given back.
    UISelection::of(world()).setSelected(&opener);
    screen->setActive(true);
    w_.step();
    c.ask();
    ASSERT_TRUE(at(c.panel)->activeSelf());
    screen->setActive(false);
    w_.step();
    EXPECT_EQ(selected(), "Canvas/Opener");
    // The question must close along with the screen, or the next opening would start with it still
    // up.
    EXPECT_FALSE(at(c.panel)->activeSelf());
    EXPECT_EQ(path("moveLeft", 0), "<Keyboard>/a") << "an unanswered question changes nothing";
  }
}

// Escape or pad B on a question answers it with Cancel and closes only the
// question: the screen under it stays, and nothing changes.
TEST_F(ControlsPage, EscapeOnAQuestionClosesOnlyTheQuestion) {
  struct Case {
    const char* what;
    std::function<void()> ask;
    const char* panel;
    KeyId key;
  };
  const std::vector<Case> cases = {
      {"the swap question, Escape", [this] { rebind("moveLeft", "Key", Key::D); }, "Conflict", Key::Escape},
      {"the reset-all question, pad B", [this] { click(*at("Rows/ResetAllButton")); }, "ResetAll",
       Key::JoystickButton1},
  };
  // Stands for the options screen's own modal panel, which would also react to Escape or pad B if
  // the question let the press through.
  auto* outer = screen->add<UIModalPanel>();
  // Kept across both cases and never set back, so a single press that reaches the outer panel in
  // either one fails the test.
  int outerCancels = 0;
  outer->onCancel.addListener([&] { ++outerCancels; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen->setActive(true);
    w_.step();
    c.ask();
    w_.step();
    ASSERT_TRUE(at(c.panel)->activeSelf());
    // The pad's B goes in here as a queued key, not through padTap(), so both cases take the same
    // route.
    tap(c.key);
    EXPECT_FALSE(at(c.panel)->activeSelf());
    EXPECT_TRUE(screen->activeSelf()) << "the screen under the question stays";
    EXPECT_EQ(outerCancels, 0);
    EXPECT_EQ(path("moveLeft", 0), "<Keyboard>/a");
    // Closing the screen lets the next case open it afresh.
    screen->setActive(false);
    w_.step();
  }
}

TEST_F(ControlsPage, PauseNeverEndsWithoutAKey) {
  screen->setActive(true);
  w_.step();
  // Looks at both sides: the action must have a binding that reads, and the level's control sets
  // must hold a key for pause. A default KeyId means no key. Keyboard or pad alone is enough,
  // since the player can still pause with either.
  auto pauseKept = [this] {
    InputAction* pause = Backend::GetAction("pauseButton");
    bool reads = pause->bindingReads(0) || pause->bindingReads(1);
    return reads && (pads->keyboardInputs.pauseButton != KeyId() || pads->gamepads[0].pauseButton != KeyId());
  };
  // The steps run in order on one world, each starting from what the last one left. Pause goes
  // from Escape to P, then trades P for Interact's E. After that runButton takes pad button 7 and
  // pause gets button 2 in return. The resets then undo this, and the last step puts in a stored
  // value of which neither entry can be used.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"rebound", [this] { rebind("pauseButton", "Key", Key::P); }},
      {"swapped with Interact", [this] {
         rebind("pauseButton", "Key", Key::E);
         page->swap();
       }},
      {"its pad button given away", [this] {
         rebind("runButton", "Pad", Key::JoystickButton7);
         page->swap();
       }},
      {"reset", [this] { page->resetAction("pauseButton"); }},
      {"all reset", [this] { page->resetAll(); }},
      {"a stored value that names no control", [this] {
         // Written straight to the store, without the page knowing. That is why the screen is
         // closed, the input handle cleared and the screen opened again, and why the control sets
         // are told by hand to apply the player's keys.
         store->setString(KeltoPlayerControls::storeKey(),
                          R"({"bindings":[{"action":"Game/pauseButton","id":"key","path":"<Keyboard>/hyper"},)"
                          R"({"action":"Game/pauseButton","id":"pad","path":""}]})");
         screen->setActive(false);
         Backend::SetInputHandle(nullptr);
         screen->setActive(true);
         pads->applyPlayerControls();
       }},
  };
  for (auto& [what, act] : steps) {
    SCOPED_TRACE(what);
    act();
    EXPECT_TRUE(pauseKept());
  }
  // With no usable key in the store, both bindings are back at their defaults, not left without a
  // key.
  EXPECT_EQ(path("pauseButton", 0), "<Keyboard>/escape");
  EXPECT_EQ(path("pauseButton", 1), "<Gamepad>/start");
}

TEST_F(ControlsPage, TextsThatNameAKeyNameThePlayersKey) {
  // Fetches the text anew on each call, so the checks see the keys as they are at that moment.
  auto hint = [] { return KeltoTextLoader::GetTextBank("ui-level-keys").at(0); };
  EXPECT_EQ(hint(), "WASD move   Left Shift run   T tablet   Escape pause");
  screen->setActive(true);
  w_.step();
  rebind("moveLeft", "Key", Key::J);
  rebind("tabletButton", "Key", Key::Tab);
  // The first word is built from the keys for up, left, down and right in that order, so J for
  // moveLeft turns WASD into WJSD.
  EXPECT_EQ(hint(), "WJSD move   Left Shift run   Tab tablet   Escape pause");
  EXPECT_EQ(KeltoTextLoader::GetTextBank("msg-interact").at(0), "Press E to interact");
  // Without a level's control sets (the title) the stored keys answer.
  pads->object().destroy();
  w_.step();
  EXPECT_EQ(hint(), "WJSD move   Left Shift run   Tab tablet   Escape pause");
}

// ---------------------------------------------------------------- the control sets on their own

class PlayerControls : public ControlsPage {};

TEST_F(PlayerControls, TheStoredKeysSetTheControlSetsWhenTheyLoad) {
  // The entries leave out the interactions and processors fields that the page writes, and must
  // load all the same.
  store->setString(KeltoPlayerControls::storeKey(),
                   R"({"bindings":[{"action":"Game/moveLeft","id":"key","path":"<Keyboard>/j"},)"
                   R"({"action":"Game/runButton","id":"pad","path":"<Gamepad>/rightShoulder"}]})");
  // A second object beside the one from SetUp, which came to life before anything was stored. Only
  // a new one shows what loading does.
  KeltoGamePadInputs* loaded = placeControlSets();
  EXPECT_EQ(loaded->keyboardInputs.moveLeft, KeyId(Key::J));
  // Bindings that the stored value does not mention keep the scene's keys, on the keyboard and on
  // the pads.
  EXPECT_EQ(loaded->keyboardInputs.moveRight, KeyId(Key::D));
  for (const controls& g : loaded->gamepads) EXPECT_EQ(g.runButton, KeyId(Key::JoystickButton5));
  EXPECT_EQ(loaded->gamepads[0].moveLeft, KeyId(Key::JoystickButton12));
  EXPECT_EQ(errors(), 0u);
}

TEST_F(PlayerControls, ADamagedStoredValueKeepsTheScenesKeysAndLogsOnce) {
  struct Case {
    const char* what;
    std::string stored;
    Key moveLeft;
    bool keptAside;  // a value the action set cannot read whole
  };
  // The first value cannot be parsed, so nothing from it applies. The second is read in part: the
  // unknown "jump" is skipped and J still reaches moveLeft. The third is well formed but names a
  // stick, which cannot act as a key, so A stays and no copy is set aside.
  const std::vector<Case> cases = {
      {"not json", "{bindings: [", Key::A, true},
      {"a control that is gone and one that reads",
       R"({"bindings":[{"action":"Game/jump","id":"key","path":"<Keyboard>/g"},{"action":"Game/moveLeft","id":"key","path":"<Keyboard>/j"}]})",
       Key::J, true},
      {"a stick where a key belongs", R"({"bindings":[{"action":"Game/moveLeft","id":"key","path":"<Gamepad>/leftStick"}]})",
       Key::A, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the count of one below covers this load alone.
    w_.log().clear();
    store->setString(KeltoPlayerControls::storeKey(), c.stored);
    KeltoGamePadInputs* loaded = placeControlSets();
    EXPECT_EQ(loaded->keyboardInputs.moveLeft, KeyId(c.moveLeft));
    EXPECT_EQ(loaded->keyboardInputs.pauseButton, KeyId(Key::Escape));
    // Has to stop the test on failure, since the next line takes the last entry of the log.
    ASSERT_EQ(errors(), 1u);
    const std::string& line = w_.log().lines().back().text;
    // The log line names the copy in single quotes, beginning with the store key and ".damaged-".
    // This offset hides the fixture's at() inside the loop.
    auto at = line.find(fmt::format("'{}.damaged-", KeltoPlayerControls::storeKey()));
    EXPECT_EQ(at != std::string::npos, c.keptAside) << line;
    if (at != std::string::npos) {
      // Cuts out the name between the quotes. With the opening quote at 10 and the closing one at
      // 30, it takes 19 characters, from 11 to 29.
      std::string aside = line.substr(at + 1, line.find('\'', at + 1) - at - 1);
      // The copy holds the damaged text unchanged, so the player's bindings are not lost when the
      // main entry is replaced.
      EXPECT_EQ(store->getStringOr(aside), c.stored);
    }
    // Removes this case's object so that the next load does not run beside it.
    loaded->object().destroy();
  }
}

}  // namespace
}  // namespace kelto
