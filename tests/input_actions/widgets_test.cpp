/*
 * Runs the example widgets through whole frames: the menu that switches action maps, the buttons
 * that capture a new control, and the interaction that removes clicked objects. The fixture
 * registers a player handle before each test and builds buttons and the menu on request. Menu and
 * buttons are tied together by the static MenuManager::OnMenuUpdate list, through which active
 * buttons refresh their labels. A capture spans two frames, one in which the input event is taken
 * and one in which the routine rebinds, so a test needs the second frame before it reads the
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_text.h"
#include "input_actions/menu_manager.h"
#include "input_actions/player_interaction.h"
#include "input_actions/rebinding_button.h"
#include "tests/input_actions/input_actions_fixture.h"
#include "tests/physics/physics_fixture.h"

namespace kelto::test {
namespace {

using Quorvane::NewInput;
using Quorvane::BackEnd::Backend;
using Quorvane::Examples::MenuManager;
using Quorvane::Examples::PlayerInteraction;
using Quorvane::Examples::RebindingButton;

class Widgets : public InputActionsFixture {
 protected:
  void SetUp() override { handle = &placeHandle("Player"); }

  // A rebinding button with its label on a child, under `parent`.
  RebindingButton& button(const std::string& name, const std::string& action, int index, Node* parent = nullptr,
                          const std::string& device = RebindingButton::INPUT_DEVICE) {
    // Created without going live so that action name, index, device and label child are in place
    // before bringToLife starts the components.
    SceneObject& o = w.createObject(name, parent ? parent : &canvas.node(), false);
    o.add<UIRect>()->sizeDelta = {200, 40};
    o.add<UIImage>();
    auto* ui = o.add<UIButton>();
    auto* b = o.add<RebindingButton>();
    b->actionName = action;
    b->bindingIndex = index;
    b->device = device;
    ui->onClick.addListener([b] { b->StartRebinding(); });
    SceneObject& label = w.createObject("Label", &o.node());
    label.add<UIText>();
    w.bringToLife(o);
    return *b;
  }
  static std::string label(const RebindingButton& b) { return b.textUI() ? b.textUI()->text : "<none>"; }
  static void changeBehindTheirBack(const std::string& action, int index, const std::string& path) {
    // Sets the path on the action itself instead of going through NewInput::Rebind, so a label
    // keeps its old text until something refreshes it. The local log keeps this step out of the
    // world's log.
    Log quiet;
    quiet.setStderr(false);
    Backend::GetAction(action)->setOverridePath(index, path, quiet);
  }
  MenuManager& menu() {
    SceneObject& m = w.createObject("Menu", nullptr, false);
    auto* mm = m.add<MenuManager>();
    mm->menuActionName = "Menu";
    mm->playerActionMapName = "Player";
    mm->menuActionMapName = "Menu";
    panel = &w.createObject("Panel", &m.node());
    w.bringToLife(m);
    return *mm;
  }

  PlayerInput* handle = nullptr;
  // A reference has to be bound on construction, so the canvas is built in a lambda called on the
  // spot. It can use w because the base fixture is constructed first.
  SceneObject& canvas = [this]() -> SceneObject& {
    SceneObject& c = w.createObject("Canvas");
    c.add<UICanvas>();
    return c;
  }();
  SceneObject* panel = nullptr;
};

TEST_F(Widgets, TheMenuActionOpensAndClosesTheMenuAcrossItsTwoMaps) {
  MenuManager& mm = menu();
  tw.step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(mm.currentMenuActionName(), "Player/Menu");
  std::vector<bool> heard;
  MenuManager::OnMenuUpdate.Add([&heard](bool open) { heard.push_back(open); });

  press(Key::Tab);
  EXPECT_TRUE(mm.isOpened());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(handle->currentActionMap(), "Menu");
  EXPECT_EQ(mm.currentMenuActionName(), "Menu/Menu");
  // Held for a while, as a person presses a key: the menu map's action must
  // not see the same press and close the menu again.
  tw.step(10);
  EXPECT_TRUE(mm.isOpened());
  release(Key::Tab);
  EXPECT_TRUE(mm.isOpened());

  // The pad's Start, looked up in the menu map this time, closes it.
  input.setPadButton(1, 7, true);
  // Start is held for five frames, and the menu must close once rather than toggle with each of
  // them.
  tw.step(5);
  EXPECT_FALSE(mm.isOpened());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(handle->currentActionMap(), "Player");
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(Widgets, EveryOpenCloseAndResetRefreshesTheActiveButtons) {
  MenuManager& mm = menu();
  RebindingButton& outside = button("Outside", "Jump", 0);
  RebindingButton& inside = button("Inside", "Menu/Jump", 0, &panel->node());
  tw.step();
  EXPECT_EQ(label(outside), "Space");

  struct Step {
    const char* what;
    std::string change;  // Jump's new binding, made without telling anyone
    std::string outsideAfter;
  };
  const std::vector<Step> steps = {{"open", "<Keyboard>/j", "J"}, {"close", "<Keyboard>/k", "K"}};
  // Tab toggles, so the first pass opens the menu and the second closes it. The button learns of
  // each silent change only through the notification sent then.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    changeBehindTheirBack("Jump", 0, s.change);
    press(Key::Tab);
    release(Key::Tab);
    EXPECT_EQ(label(outside), s.outsideAfter);
  }
  EXPECT_FALSE(mm.isOpened());
  changeBehindTheirBack("Jump", 0, "<Keyboard>/l");
  mm.ResetRebinds();
  EXPECT_EQ(label(outside), "Space");
  EXPECT_EQ(store.getStringOr("Quorvane.Rebinds.Player", "missing"), "");

  // The button in the menu shows what changed while it was hidden.
  changeBehindTheirBack("Menu/Jump", 0, "<Keyboard>/m");
  // Inside is a child of the panel and was inactive, so it catches up when the panel is shown.
  press(Key::Tab);
  EXPECT_EQ(label(inside), "M");
}

TEST_F(Widgets, ADeactivatedButtonIsNotNotified) {
  RebindingButton& b = button("Jump", "Jump", 0);
  tw.step();
  // The list is static and may hold other listeners, so later counts are compared with this one
  // rather than with fixed numbers.
  size_t before = MenuManager::OnMenuUpdate.Count();
  b.object().setActive(false);
  EXPECT_EQ(MenuManager::OnMenuUpdate.Count(), before - 1);
  changeBehindTheirBack("Jump", 0, "<Keyboard>/j");
  MenuManager::OnMenuUpdate.Notify(true);
  EXPECT_EQ(label(b), "Space");
  b.object().setActive(true);
  EXPECT_EQ(MenuManager::OnMenuUpdate.Count(), before);
}

TEST_F(Widgets, ACapturedKeyIsHeldUntilTheRoutineReadsItAndRebinds) {
  RebindingButton& b = button("Jump", "Jump", 0);
  tw.step();
  b.StartRebinding();
  EXPECT_FALSE(b.textUI()->enabled());
  EXPECT_EQ(RebindingButton::Capturing(), &b);
  // In one frame: J goes down, then more GUI events follow.
  input.queueKey(Key::J, true);
  // The first key is the one that counts; later events of the same frame must not overwrite it
  // before the routine reads it.
  input.queueKey(Key::Space, true);
  input.queueKey(Key::Space, false);
  w.queueGuiEvent({GuiEventType::PointerMove, {}, {5, 5}});
  tw.step();
  EXPECT_EQ(b.bindingPath(), "<Keyboard>/j");
  // The path was captured in the last frame; the routine picks it up in this one, rebinds and ends
  // the capture.
  tw.step();
  EXPECT_EQ(RebindingButton::Capturing(), nullptr);
  EXPECT_EQ(b.bindingPath(), RebindingButton::NULL_INPUT);
  EXPECT_TRUE(b.textUI()->enabled());
  EXPECT_EQ(label(b), "J");
  EXPECT_NE(store.getStringOr("Quorvane.Rebinds.Player").find("<Keyboard>/j"), std::string::npos);
}

TEST_F(Widgets, WhatEndsACaptureWithoutRebinding) {
  struct Case {
    const char* what;
    std::string device;
    // Runs while a capture is active; the last case relies on that when it reaches the button
    // through Capturing().
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"Escape", RebindingButton::INPUT_DEVICE, [this] { press(Key::Escape); }},
      {"a pad button while waiting for a key", RebindingButton::INPUT_DEVICE, [this] { press(Key::JoystickButton3); }},
      {"a key while waiting for a pad button", RebindingButton::GAMEPAD_DEVICE, [this] { press(Key::J); }},
      {"a pointer press", RebindingButton::INPUT_DEVICE,
       [this] {
         input.setPointerButton(0, true, {3, 3});
         tw.step();
       }},
      {"the button going away", RebindingButton::INPUT_DEVICE, [this] { RebindingButton::Capturing()->object().setActive(false); }},
  };
  auto& sel = UISelection::of(w);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RebindingButton& b = button("B" + std::to_string(n++), "Jump", 1, nullptr, c.device);
    tw.step();
    b.StartRebinding();
    EXPECT_FALSE(sel.keyNavigation);
    c.act();
    tw.step();
    // Releases whatever a case pressed, since a key still down would give no new press in a later
    // case.
    for (auto k : {Key::Escape, Key::JoystickButton3, Key::J}) input.queueKey(k, false);
    input.setPointerButton(0, false, {3, 3});
    tw.step();
    EXPECT_EQ(RebindingButton::Capturing(), nullptr);
    EXPECT_TRUE(sel.keyNavigation);
    EXPECT_TRUE(b.textUI()->enabled());
    EXPECT_EQ(Backend::GetAction("Jump")->bindings()[1].effectivePath(), "<Gamepad>/buttonSouth");
    EXPECT_EQ(label(b), "A");
    EXPECT_FALSE(store.hasKey("Quorvane.Rebinds.Player"));
    b.object().setActive(false);
  }
}

TEST_F(Widgets, APadButtonCapturesAGamepadPath) {
  RebindingButton& b = button("Pad", "Jump", 1, nullptr, RebindingButton::GAMEPAD_DEVICE);
  tw.step();
  b.StartRebinding();
  input.setPadButton(2, 12, true);
  tw.step(2);
  EXPECT_EQ(Backend::GetAction("Jump")->bindings()[1].effectivePath(), "<Gamepad>/dpad/left");
  EXPECT_EQ(label(b), "D-Pad Left");
}

TEST_F(Widgets, TheConfirmKeyThatStartsACaptureIsNotTheKeyItBinds) {
  RebindingButton& b = button("Jump", "Jump", 0);
  tw.step();
  // Return acts as confirm on the selected button, so the press itself starts the capture and must
  // not be bound by it. The release must not end the capture either.
  UISelection::of(w).setSelected(&b.object());
  press(Key::Return);
  EXPECT_EQ(RebindingButton::Capturing(), &b);
  release(Key::Return);
  EXPECT_EQ(RebindingButton::Capturing(), &b);
  // Arrows are not navigation while waiting: they are keys to bind.
  press(Key::DownArrow);
  tw.step();
  EXPECT_EQ(label(b), "Down Arrow");
  EXPECT_EQ(UISelection::of(w).selected(), b.get<UIButton>());
}

TEST_F(Widgets, TheMenuKeyWhileCapturingIsCapturedAndLeavesTheMenuOpen) {
  MenuManager& mm = menu();
  RebindingButton& b = button("Jump", "Menu/Jump", 0, &panel->node());
  press(Key::Tab);
  release(Key::Tab);
  ASSERT_TRUE(mm.isOpened());
  b.StartRebinding();
  // The capture takes this press, so it does not close the menu. The frame of the release is the
  // one in which the rebind happens.
  press(Key::Tab);
  release(Key::Tab);
  EXPECT_TRUE(mm.isOpened());
  EXPECT_EQ(label(b), "Tab");
}

// ---------------------------------------------------------------- player interaction

class Interaction : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    SceneObject& cam = w.createObject("Camera");
    cam.add<Camera>();
    interaction = w.createObject("Hands").add<PlayerInteraction>();
    interaction->interactableLayer = LayerSet::only(12);
    // The feeder repeats the button state each frame, so a test only sets mouseDown and steps. The
    // pointer stays at one spot.
    input.addFeeder([this](Input& in) { in.setPointerButton(0, mouseDown, {640, 360}); });
  }
  // Two frames, down and then up: without the second one the next click would be no new press.
  void click() {
    mouseDown = true;
    tw.step();
    mouseDown = false;
    tw.step();
  }
  PlayerInteraction* interaction = nullptr;
  bool mouseDown = false;
};

TEST_F(Interaction, RemovesOnlyWhatIsInReachOnItsLayersWhenClicked) {
  struct Case {
    const char* what;
    Vec3 at;
    int layer;
    bool clicked;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"in reach, clicked", {0, 0, 3}, 12, true, true},
      {"in reach, not clicked", {0, 0, 3}, 12, false, false},
      {"out of reach", {0, 0, 7}, 12, true, false},
      {"off the interactable layers", {0, 0, 3}, 10, true, false},
      {"around the camera already", {0, 0, 0}, 12, true, false},
      {"beside the view", {3, 0, 3}, 12, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A handle rather than a reference, because it turns empty once the object is destroyed, and
    // that is what the test reads.
    Handle<SceneObject> crate(&makeBox(tw, "Crate", c.at, Vec3::one(), c.layer));
    if (c.clicked) click();
    else tw.step(2);
    EXPECT_EQ(!crate, c.removed);
    // A box that survived has to go before the next row, or it could be the one in reach there.
    if (crate) crate->destroy();
    tw.step();
  }
}

}  // namespace
}  // namespace kelto::test
