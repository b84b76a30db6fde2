/*
 * Checks how keys, the d-pad and the pointer select, light and click UI controls. Tests place
 * controls on the fixture's canvas, tap keys or queue pointer events, step the world, then read
 * the world's one selection, the fixture's list of clicked names or the image tints. Queued events
 * take effect at the step, in the order they were queued. The first pointer move of a test only
 * tells where the pointer rests, so tests that need a hover first queue a move to a far corner.
 */
#include "engine/core/gui_event.h"
#include "engine/platform/platform_backend.h"
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

// A row of three buttons with one above the middle:
//            [Top]
//   [Left] [Middle] [Right]
class Navigation : public UIFixture {
 protected:
  // These initialisers run after the UIFixture constructor but before any SetUp(), so button()
  // must already work by then. Their order matters too: with Left unusable, the first-control test
  // expects Middle, the next one declared.
  UIButton& left = button("Left", {-200, 0});
  UIButton& middle = button("Middle", {0, 0});
  UIButton& right = button("Right", {200, 0});
  UIButton& top = button("Top", {0, 150});
};

// Starts each case from a named control, so no case depends on where the one before it ended.
// Right plus RightArrow ends on Right again: with nothing further that way the selection stays,
// and it does not wrap round to Left. Top plus DownArrow takes Middle, straight below, over Left
// and Right, which are as far down but 200 to the side.
TEST_F(Navigation, KeysMoveToTheNearestControlInThatDirection) {
  struct Case {
    const char* from;
    KeyId key;
    const char* to;
  };
  for (Case c : {Case{"Middle", Key::RightArrow, "Right"}, Case{"Middle", Key::LeftArrow, "Left"},
                 Case{"Middle", Key::UpArrow, "Top"}, Case{"Top", Key::DownArrow, "Middle"},
                 Case{"Left", Key::RightArrow, "Middle"}, Case{"Right", Key::RightArrow, "Right"},
                 // The d-pad moves the same way.
                 Case{"Middle", Key::JoystickButton13, "Right"}, Case{"Middle", Key::JoystickButton10, "Top"},
                 Case{"Top", Key::JoystickButton11, "Middle"}, Case{"Middle", Key::JoystickButton12, "Left"}}) {
    selection().setSelected(w.findActiveObject(c.from));
    tap(c.key);
    // The name is read through this pointer on the next line, so a lost selection has to stop the
    // test here.
    ASSERT_NE(selection().selectedObject(), nullptr);
    EXPECT_EQ(selection().selectedObject()->name(), c.to) << c.from << " + " << keyName(c.key);
  }
}

TEST_F(Navigation, SkipsControlsThatCannotBeUsed) {
  right.interactable = false;
  selection().setSelected(&left);
  // The first tap goes from Left to Middle. The second finds only the unusable Right ahead and
  // leaves the selection on Middle.
  tap(Key::RightArrow);
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), &middle);
}

// A control with navigable off is still a full pointer target: the keys find nothing to the right
// of Middle, and a press gives it no selection, yet press and release together click it. Press and
// release are stepped apart so that the selection can be checked while the button is held.
TEST_F(Navigation, AControlForThePointerOnlyIsPassedByAndNotSelectedByAPress) {
  right.navigable = false;
  selection().setSelected(&middle);
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), &middle);
  w.queueGuiEvent({GuiEventType::PointerDown, {}, pointerAt(right)});
  tw.step();
  EXPECT_EQ(selection().selected(), &middle) << "pressing it leaves the selection alone";
  w.queueGuiEvent({GuiEventType::PointerUp, {}, pointerAt(right)});
  tw.step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right"})) << "and it still clicks";
}

// With Left unusable the first control that can take the selection is Middle, so the pick follows
// the same rule about usable controls as the moves do.
TEST_F(Navigation, WithNothingSelectedAKeyPicksTheFirstControl) {
  left.interactable = false;
  EXPECT_EQ(selection().selected(), nullptr);
  tap(Key::DownArrow);
  EXPECT_EQ(selection().selected(), &middle);
}

// Return and the pad's button each add exactly one entry, and the selection stays on Right in
// between, or the second confirm would have nothing to click.
TEST_F(Navigation, ConfirmClicksTheSelectedButtonOnce) {
  selection().setSelected(&right);
  tap(Key::Return);
  tap(Key::JoystickButton0);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Right"}));
}

// Runs each way of making a button unusable through all three ways of clicking it: submit(),
// submitButton() and click() itself. A usable button therefore counts 3 clicks and an unusable one
// 0, which shows that click() refuses by itself and does not rely on its callers to check.
TEST(Submit, ClicksOnlyActiveInteractableButtons) {
  struct Case {
    const char* name;
    // A plain function pointer, so the setups below must be lambdas that capture nothing; what
    // they need comes in as arguments.
    void (*setup)(UIButton&, SceneObject& canvas);
    bool clicks;
  };
  for (Case c : {Case{"usable", [](UIButton&, SceneObject&) {}, true},
                 Case{"not interactable", [](UIButton& b, SceneObject&) { b.interactable = false; }, false},
                 Case{"object inactive", [](UIButton& b, SceneObject&) { b.object().setActive(false); }, false},
                 Case{"parent inactive", [](UIButton&, SceneObject& cv) { cv.setActive(false); }, false},
                 Case{"component disabled", [](UIButton& b, SceneObject&) { b.setEnabled(false); }, false},
                 Case{"group not interactable",
                      [](UIButton&, SceneObject& cv) { cv.add<UIGroup>()->interactable = false; }, false}}) {
    // A world for each case, since the setups switch off objects and add groups that would
    // otherwise carry over into the next one.
    TestWorld fresh;
    SceneObject& cv = fresh->createObject("Canvas");
    cv.add<UICanvas>();
    SceneObject& bo = fresh->createObject("B", &cv.node());
    bo.add<UIRect>();
    auto* b = bo.add<UIButton>();
    int n = 0;
    b->onClick.addListener([&n] { ++n; });
    UISelection& sel = UISelection::of(fresh.world());
    sel.setSelected(b);
    // The setup comes after the selection, so each case spoils a button that is already selected.
    // That leaves the refusal to the submit calls and not to setSelected().
    c.setup(*b, cv);
    EXPECT_EQ(sel.submit(), c.clicks) << c.name;
    EXPECT_EQ(sel.submitButton(), c.clicks) << c.name;
    b->click();
    EXPECT_EQ(n, c.clicks ? 3 : 0) << c.name;
  }
}

// submitButton() is the narrow form that acts on buttons alone: it returns false for a toggle and
// leaves its flag as it was. submit() acts on whatever kind of control is selected.
TEST_F(UIFixture, SubmitButtonIgnoresEmptySelectionsAndToggles) {
  EXPECT_FALSE(selection().submitButton());
  SceneObject& t = element("Toggle", {0, 0}, {40, 40});
  auto* toggle = t.add<UIToggle>();
  selection().setSelected(toggle);
  EXPECT_FALSE(selection().submitButton());
  EXPECT_FALSE(toggle->isOn);
  // The confirm key does flip a selected toggle.
  EXPECT_TRUE(selection().submit());
  EXPECT_TRUE(toggle->isOn);
}

// The selection must notice that its control has gone and read as null, not as a stale pointer.
// After the step b refers to a destroyed component, so nothing below may use it.
TEST_F(UIFixture, ADestroyedSelectionReadsAsNothing) {
  UIButton& b = button("B", {0, 0});
  selection().setSelected(&b);
  b.object().destroy();
  tw.step();
  EXPECT_EQ(selection().selected(), nullptr);
  EXPECT_FALSE(selection().submit());
}

// ------------------------------------------------------------ groups

TEST_F(UIFixture, NestedGroupsMultiplyAlphaAndAndInteractivity) {
  struct Case {
    bool outer, inner;
  };
  SceneObject& panel = element("Panel", {0, 0}, {500, 500});
  UIButton& b = button("B", {0, 0}, &panel);
  // The canvas is the parent of Panel, and Panel that of the button, so both groups apply to the
  // button: alpha 0.5 * 0.4 = 0.2, and it is usable only if both groups say so.
  auto* outer = canvas.add<UIGroup>();
  auto* inner = panel.add<UIGroup>();
  outer->setAlpha(0.5f);
  inner->setAlpha(0.4f);
  EXPECT_FLOAT_EQ(groupStateOf(b.object()).alpha, 0.2f);
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    outer->interactable = c.outer;
    inner->interactable = c.inner;
    EXPECT_EQ(groupStateOf(b.object()).interactable, c.outer && c.inner);
    EXPECT_EQ(b.isInteractable(), c.outer && c.inner);
  }
  // A group that ignores its parents starts afresh.
  outer->interactable = false;
  // Outer now forbids use and inner allows it. Cut off from its parents, inner alone decides: the
  // button is usable and its alpha is 0.4, no longer 0.2.
  inner->interactable = true;
  inner->ignoreParentGroups = true;
  EXPECT_TRUE(b.isInteractable());
  EXPECT_FLOAT_EQ(groupStateOf(b.object()).alpha, 0.4f);
  // A disabled group has no say.
  inner->ignoreParentGroups = false;
  // Inner listens to its parents again and outer still has interactable off, so the button can be
  // usable only because a disabled group is left out.
  outer->setEnabled(false);
  EXPECT_TRUE(b.isInteractable());
  // setAlpha() clamps to the range up to 1, so 7 is stored as 1.
  inner->setAlpha(7);
  EXPECT_FLOAT_EQ(inner->alpha, 1);
}

TEST_F(UIFixture, DisabledButtonsShowTheDisabledColour) {
  UIButton& b = button("B", {0, 0});
  auto* img = b.object().get<UIImage>();
  // State colours are written to the image's tint during a step, so the field is read only after
  // one.
  tw.step();
  EXPECT_EQ(img->tint, b.normalColor);
  // The group sits on the canvas and not on the button: the colour follows whether the control can
  // be used through all its parents, not just its own flag.
  canvas.add<UIGroup>()->interactable = false;
  tw.step();
  EXPECT_EQ(img->tint, b.disabledColor);
  EXPECT_EQ(img->color, (Rgba{1, 1, 1, 1}));  // the designer's colour is untouched
}

// ------------------------------------------------------------ pointer

class Pointer : public UIFixture {
 protected:
  // Queues press and release at one point for the same step, which handles them in that order. The
  // point is in drawable pixels counted from the top left, as pointerAt() gives it.
  void click(Vec2 p) {
    w.queueGuiEvent({GuiEventType::PointerDown, {}, p});
    w.queueGuiEvent({GuiEventType::PointerUp, {}, p});
    tw.step();
  }
};

TEST_F(Pointer, OnAHighDensityScreenAWindowPointHitsWhatIsDrawnThere) {
  // A window of 1280x720 units drawn in 2560x1440 pixels: the canvas scales
  // by two, and the mouse reports window units.
  UIScreen::of(w).size = {2560, 1440};
  // The centre lands at pixel 1280 - 400 * 2 = 480 across and 720 - 200 * 2 = 320 down, since the
  // canvas counts y upwards and the screen counts it downwards.
  button("Corner", {-400, 200}, nullptr, {160, 60});
  button("Middle", {0, 0}, nullptr, {160, 60});
  const Vec2i window{1280, 720}, drawable{2560, 1440};
  // Where the corner button's centre shows in the window, in window units.
  Vec2 cornerOnWindow{640 - 400, 360 - 200};
  // Window point (240, 160) becomes pixel (480, 320), the centre of Corner.
  click(windowToDrawable(cornerOnWindow, window, drawable));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Corner"}));
  // Taken as pixels, the same window point lands elsewhere: on nothing.
  click(cornerOnWindow);
  // Pixel (240, 160) is canvas point (-520, 280). Corner spans -480 to -320 across and 170 to 230
  // up, so the point misses it and no click is added.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Corner"}));
  click(windowToDrawable({640, 360}, window, drawable));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Corner", "Middle"}));
}

// Under spans -100 to 100 and Over -50 to 150. The point at 50 lies in both and goes to Over,
// which was created later and so lies on top; the one at -90 lies only in Under. The last press
// also decides the selection.
TEST_F(Pointer, TheTopmostControlUnderThePointerIsClicked) {
  UIButton& under = button("Under", {0, 0}, nullptr, {200, 200});
  UIButton& over = button("Over", {50, 0}, nullptr, {200, 200});
  click(pointerAt(over));  // inside both
  click(pointerAt(under) + Vec2{-90, 0});  // only inside the lower one
  EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));
  EXPECT_EQ(selection().selected(), &under);
}

// Both buttons fill the same spot. With equal sort orders the canvas made later wins; raising the
// first canvas to 5 turns that round, whatever the order of creation.
TEST_F(Pointer, ALaterCanvasIsOnTopAndSortOrderDecides) {
  UIButton& low = button("Low", {0, 0});
  SceneObject& front = makeCanvas("Front", 0);
  UIButton& high = button("High", {0, 0}, &front);
  EXPECT_EQ(selection().hitTest(pointerAt(low)), &high);
  canvas.get<UICanvas>()->sortOrder = 5;
  EXPECT_EQ(selection().hitTest(pointerAt(low)), &low);
  // Two canvases pass each event on; the click still happens once.
  click(pointerAt(low));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Low"}));
}

// The panel is created after the button and covers it, so its image takes the hit although it is
// no control, and hitTest() gives null instead of looking further down.
TEST_F(Pointer, PanelsBlockAndGroupsLetThrough) {
  UIButton& b = button("B", {0, 0});
  SceneObject& panel = element("Panel", {0, 0}, {400, 400});
  auto* img = panel.add<UIImage>();
  EXPECT_EQ(selection().hitTest(pointerAt(b)), nullptr);
  img->raycastTarget = false;
  EXPECT_EQ(selection().hitTest(pointerAt(b)), &b);
  // Turned back on so that only the group can be what lets the pointer through next.
  img->raycastTarget = true;
  panel.add<UIGroup>()->blocksRaycasts = false;
  EXPECT_EQ(selection().hitTest(pointerAt(b)), &b);
  panel.setActive(false);
  EXPECT_EQ(selection().hitTest(pointerAt(b)), &b);
  EXPECT_EQ(selection().hitTest({1, 1}), nullptr);
}

// The label is a child drawn over its button, and its text takes the hit. The hit then counts for
// the control above it in the tree, so hitTest() answers with the button and not with null.
TEST_F(Pointer, ALabelClicksItsButton) {
  UIButton& b = button("B", {0, 0}, nullptr, {200, 60});
  SceneObject& label = element("Label", {0, 0}, {200, 60}, &b.object());
  label.add<UIText>()->raycastTarget = true;
  EXPECT_EQ(selection().hitTest(pointerAt(label)), &b);
}

// A click needs press and release on the same usable control. Pressing A and letting go on B
// clicks neither, and a complete press and release on B does nothing while it is not interactable.
TEST_F(Pointer, ReleasingElsewhereOrOnADisabledButtonDoesNotClick) {
  UIButton& a = button("A", {-200, 0});
  UIButton& b = button("B", {200, 0});
  w.queueGuiEvent({GuiEventType::PointerDown, {}, pointerAt(a)});
  w.queueGuiEvent({GuiEventType::PointerUp, {}, pointerAt(b)});
  tw.step();
  b.interactable = false;
  click(pointerAt(b));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Pointer, AControlThatMovesAwayUnderAStillPointerIsStillClicked) {
  // A menu that scrolls toward the button just pressed: the button leaves
  // the pointer before the release, which must still click it.
  UIButton& b = button("B", {0, 0});
  Vec2 p = pointerAt(b);
  w.queueGuiEvent({GuiEventType::PointerDown, {}, p});
  // The press has to be handled while B is still under the pointer, so it gets its own step before
  // the button moves.
  tw.step();
  b.object().get<UIRect>()->anchoredPosition = {300, 0};
  // The release point is no longer over B, but the pointer itself has moved by no more than
  // kTapSlop, which still counts as a tap. The limit itself is included: the offset here is
  // exactly that much.
  w.queueGuiEvent({GuiEventType::PointerUp, {}, p + Vec2{UISelection::kTapSlop, 0}});
  tw.step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
  // A pointer dragged away and released over nothing clicks nothing.
  w.queueGuiEvent({GuiEventType::PointerDown, {}, pointerAt(b)});
  // This release is 120 away from its press and not on B, so neither rule for a click holds and
  // the count stays at 1.
  w.queueGuiEvent({GuiEventType::PointerUp, {}, pointerAt(b) + Vec2{0, 120}});
  tw.step();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Pointer, HoverAndPressShowTheirColours) {
  UIButton& b = button("B", {0, 0});
  UIButton& arrow = button("Arrow", {200, 0});
  arrow.navigable = false;  // for the pointer only: hover lights it, nothing selects it
  auto* img = b.object().get<UIImage>();
  auto* arrowImg = arrow.object().get<UIImage>();
  w.queueGuiEvent({GuiEventType::PointerMove, {}, {1, 1}});  // where the pointer rested at the start
  w.queueGuiEvent({GuiEventType::PointerMove, {}, pointerAt(arrow)});
  tw.step();
  // The highlight colour shows only because Arrow is not navigable. A navigable control becomes
  // the selection when the pointer reaches it, and then shows the selected colour, as B does next.
  EXPECT_EQ(arrowImg->tint, arrow.highlightedColor);
  w.queueGuiEvent({GuiEventType::PointerMove, {}, pointerAt(b)});
  tw.step();
  EXPECT_EQ(selection().selected(), &b) << "the pointer moved onto it: it is the selection";
  EXPECT_EQ(img->tint, b.selectedColor);
  EXPECT_EQ(arrowImg->tint, arrow.normalColor);
  w.queueGuiEvent({GuiEventType::PointerDown, {}, pointerAt(b)});
  tw.step();
  EXPECT_EQ(img->tint, b.pressedColor);
  w.queueGuiEvent({GuiEventType::PointerUp, {}, pointerAt(b)});
  // The pointer leaves in the same step as the release. B must still show the selected colour,
  // because the selection outlives the hover.
  w.queueGuiEvent({GuiEventType::PointerMove, {}, {1, 1}});
  tw.step();
  EXPECT_EQ(img->tint, b.selectedColor);  // clicked, so selected
  // The cast picks one overload, as setSelected() also takes a scene object and a bare nullptr
  // would fit both. No step follows, so the colour has to change within the call.
  selection().setSelected(static_cast<UISelectable*>(nullptr));
  EXPECT_EQ(img->tint, b.normalColor);
}

// The keys and the pointer share one selection: never two controls lit.
class OneLit : public Pointer {
 protected:
  UIButton& a = button("A", {-150, 0});
  UIButton& b = button("B", {0, 0});
  UIButton& c = button("C", {150, 0});
  // Names the buttons whose tint differs from their normal colour, so a hover, a press and a
  // selection all count as lit. The list runs in the order a, b, c, whatever was lit first. Tests
  // call it after a step or a tap, when the tints are up to date.
  std::vector<std::string> lit() {
    std::vector<std::string> out;
    for (UIButton* x : {&a, &b, &c})
      if (x->object().get<UIImage>()->tint != x->normalColor) out.push_back(x->object().name());
    return out;
  }
};

TEST_F(OneLit, ThePointersRestingPlaceAtTheStartLightsNothing) {
  selection().setSelected(&a);
  // The only move in this test, and so the first the selection hears of: it tells where the
  // pointer lies and does not count as reaching for B.
  w.queueGuiEvent({GuiEventType::PointerMove, {}, pointerAt(b)});
  tw.step();
  EXPECT_EQ(selection().selected(), &a) << "the menu's first selection stays";
  EXPECT_EQ(lit(), (std::vector<std::string>{"A"}));
}

// The last device used decides. The pointer selects B, then Right goes on from B to C, not from A,
// where the keys had started. The key also drops the hover, or B would stay lit beside C under the
// unmoved pointer.
TEST_F(OneLit, AKeyPutsTheHoverOutAndMovesOnFromThePointersControl) {
  selection().setSelected(&a);
  w.queueGuiEvent({GuiEventType::PointerMove, {}, {1, 1}});
  w.queueGuiEvent({GuiEventType::PointerMove, {}, pointerAt(b)});
  tw.step();
  EXPECT_EQ(lit(), (std::vector<std::string>{"B"}));
  tap(Key::RightArrow);  // the pointer stays over B
  EXPECT_EQ(selection().selected(), &c);
  EXPECT_EQ(lit(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(selection().hovered(), nullptr);
  // B is selected again, this time by key while the pointer still lies on it. The tint must come
  // from the selection, since the dropped hover may not return without a real move.
  tap(Key::JoystickButton12);  // d-pad left, back over the pointer's control
  EXPECT_EQ(lit(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(b.object().get<UIImage>()->tint, b.selectedColor) << "the selection's colour, not the hover's";
}

TEST_F(OneLit, AControlThatSlidesUnderARestingPointerIsNotChosen) {
  // The title's signs slide toward the selection: the next sign comes in
  // under a pointer that only twitches.
  w.queueGuiEvent({GuiEventType::PointerMove, {}, {1, 1}});
  w.queueGuiEvent({GuiEventType::PointerMove, {}, pointerAt(c)});
  tw.step();
  ASSERT_EQ(selection().selected(), &c);
  // Taken before the slide, because pointerAt(c) would follow C to its new place.
  Vec2 resting = pointerAt(c);
  // The buttons stand at -150, 0 and 150. Moved by 150 each, B comes to 150, where C was, and so
  // under the resting pointer.
  for (UIButton* x : {&a, &b, &c}) x->object().get<UIRect>()->anchoredPosition.x += 150;  // b is now under it
  // Two moves of a couple of pixels each, both now over B. Neither the small size nor their adding
  // up may turn them into a choice of B.
  w.queueGuiEvent({GuiEventType::PointerMove, {}, resting + Vec2{2, 1}});
  w.queueGuiEvent({GuiEventType::PointerMove, {}, resting + Vec2{4, 2}});
  tw.step();
  EXPECT_EQ(selection().selected(), &c);
  EXPECT_EQ(lit(), (std::vector<std::string>{"C"}));
  // Moving off and back on is a reach.
  w.queueGuiEvent({GuiEventType::PointerMove, {}, {1, 1}});
  // The same resting point as before, but now reached from far off, so B is chosen.
  w.queueGuiEvent({GuiEventType::PointerMove, {}, resting});
  tw.step();
  EXPECT_EQ(selection().selected(), &b);
  EXPECT_EQ(lit(), (std::vector<std::string>{"B"}));
}

// With keyNavigation off the pointer may not move the selection either: the control waiting for
// the key has to stay the selected one until it gets it. The move to C is a real reach, after the
// first one to the corner, so it would otherwise select C.
TEST_F(OneLit, APointerOverAControlThatWaitsForAKeyMovesNothing) {
  selection().setSelected(&a);
  selection().keyNavigation = false;  // a control takes the next key
  w.queueGuiEvent({GuiEventType::PointerMove, {}, {1, 1}});
  w.queueGuiEvent({GuiEventType::PointerMove, {}, pointerAt(c)});
  tw.step();
  EXPECT_EQ(selection().selected(), &a);
}

// ------------------------------------------------------------ left and right

TEST_F(UIFixture, LeftAndRightOnAButtonDoWhatItsSideKeysSay) {
  UIButton& row = button("Row", {0, 0});
  button("Beside", {200, 0});
  struct Case {
    int32_t sideKeys;
    KeyId key;
    const char* selected;
    size_t clicks;
  };
  // Stay swallows the side keys, Press turns them into a click, and Move leaves them to find a
  // neighbour. The d-pad follows the arrows. The UpArrow case shows that Press covers left and
  // right only: Up clicks nothing, and with no control above the selection stays.
  for (Case c : {Case{UIButton::SideKeys::Move, Key::RightArrow, "Beside", 0},
                 Case{UIButton::SideKeys::Stay, Key::RightArrow, "Row", 0},
                 Case{UIButton::SideKeys::Stay, Key::JoystickButton13, "Row", 0},
                 Case{UIButton::SideKeys::Press, Key::RightArrow, "Row", 1},
                 Case{UIButton::SideKeys::Press, Key::JoystickButton12, "Row", 1},
                 Case{UIButton::SideKeys::Press, Key::UpArrow, "Row", 0}}) {
    // Each case starts afresh, since the Move case leaves the selection on Beside and the Press
    // cases leave clicks behind.
    clicks.clear();
    row.sideKeys = c.sideKeys;
    selection().setSelected(&row);
    tap(c.key);
    EXPECT_EQ(selection().selectedObject()->name(), c.selected) << c.sideKeys << " " << keyName(c.key);
    EXPECT_EQ(clicks.size(), c.clicks) << c.sideKeys << " " << keyName(c.key);
  }
}

// With Press and a step-back listener, left runs onStepBack instead of onClick, while right and
// Return still click. Without such a listener left clicks just as right does, as the d-pad case of
// the test before shows.
TEST_F(UIFixture, LeftStepsBackOnARowThatCanStepBack) {
  UIButton& row = button("Row", {0, 0});
  row.sideKeys = UIButton::SideKeys::Press;
  std::vector<std::string> steps;
  row.onClick.addListener([&steps] { steps.push_back("on"); });
  row.onStepBack.addListener([&steps] { steps.push_back("back"); });
  selection().setSelected(&row);
  // The KeyId casts give the list one element type, which the loop needs to deduce it.
  for (KeyId k : {KeyId(Key::RightArrow), KeyId(Key::LeftArrow), KeyId(Key::JoystickButton12),
                  KeyId(Key::JoystickButton13), KeyId(Key::Return)})
    tap(k);
  EXPECT_EQ(steps, (std::vector<std::string>{"on", "back", "back", "on", "on"}));
  // Five taps have given five steps, so a count of 5 after the sixth means that onStepBack too is
  // held back by interactable.
  row.interactable = false;
  tap(Key::LeftArrow);
  EXPECT_EQ(steps.size(), 5u) << "a disabled row does not step";
}

// Either side flips the toggle: left does not mean off, nor right on. Starting from off, right,
// left and right again report 1, 0, 1. Beside lies to the right but is not reached, because the
// toggle uses the key up.
TEST_F(UIFixture, LeftAndRightFlipASelectedToggleAndKeepTheSelection) {
  SceneObject& o = element("Toggle", {0, 0}, {60, 40});
  o.add<UIImage>();
  auto* t = o.add<UIToggle>();
  button("Beside", {200, 0});
  std::vector<int> told;
  t->onValueChanged.addListener([&told](int v) { told.push_back(v); });
  selection().setSelected(t);
  tap(Key::RightArrow);
  tap(Key::LeftArrow);
  tap(Key::JoystickButton13);
  EXPECT_EQ(told, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(selection().selected(), t);
  // The third flip left the toggle on, so it would read off here if the key still worked.
  t->interactable = false;
  tap(Key::RightArrow);
  EXPECT_TRUE(t->isOn) << "a disabled toggle does not flip";
}

// From Reset, LeftTab is 145 to the left but 405 up, too far off the line of travel for Left to
// take it, so the selection stays. The same holds for Back and RightTab on the other side, while
// Back itself is 340 to the right on the same line and is taken.
TEST_F(UIFixture, LeftOrRightNeverJumpsToAControlFarOffToTheSide) {
  // An options screen's foot: Reset and Back side by side, a tab row far above.
  UIButton& reset = button("Reset", {-170, -200});
  UIButton& back = button("Back", {170, -200});
  UIButton& leftTab = button("LeftTab", {-315, 205});
  UIButton& rightTab = button("RightTab", {315, 205});
  selection().setSelected(&reset);
  tap(Key::LeftArrow);
  EXPECT_EQ(selection().selected(), &reset);
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), &back);
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), &back);
  // Something up and well aside (but not far off) is still reached.
  leftTab.object().setActive(false);
  rightTab.object().setActive(false);
  // From Back this is 140 up and 150 to the left: more aside than ahead, yet still within reach.
  // The tabs are switched off first so that they are no candidates for Up.
  button("Up", {20, -60});
  tap(Key::UpArrow);
  EXPECT_EQ(selection().selectedObject()->name(), "Up");
}

// A table of cells 240 apart under a tab row 70 above: Left and Right stay on
// the row (its next cell), although a tab is nearer; past the row's end the
// rule for anything ahead applies as before.
TEST_F(UIFixture, LeftOrRightStaysOnTheRowWhenAnotherControlSharesIt) {
  // From Key, TabLeft is only 40 across and 70 up, about 81 away, while Pad is 240 away on the
  // row; Right must still take Pad. From Pad the same goes for TabRight, 60 across and 70 up,
  // against Reset at 180.
  UIButton& key = button("Key", {-120, 100});
  UIButton& pad = button("Pad", {120, 100});
  UIButton& reset = button("Reset", {300, 100});
  button("TabLeft", {-80, 170});
  UIButton& tabRight = button("TabRight", {180, 170});
  selection().setSelected(&key);
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), &pad);
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), &reset);
  tap(Key::LeftArrow);
  tap(Key::LeftArrow);
  EXPECT_EQ(selection().selected(), &key);
  tap(Key::UpArrow);
  EXPECT_EQ(selection().selectedObject()->name(), "TabLeft") << "up and down are as before";
  // The tabs form a row of their own. Pad is 200 to the right and 70 down, about 212 away, and so
  // nearer than TabRight at 260, but it is off the row.
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), &tabRight);
}

}  // namespace
}  // namespace kelto::test

namespace kelto::test {
namespace {

TEST_F(UIFixture, AMenuThatOpensTakesTheSelectionFromOneThatClosed) {
  SceneObject& first = element("First", {0, 0}, {400, 400});
  UIButton& a = button("A", {0, 0}, &first);
  // The false keeps the object dormant, so that its child, components and selectOnActivate are in
  // place before bringToLife() activates the whole tree. Set later, the flag would miss that
  // moment.
  SceneObject& second = w.createObject("Second", &canvas.node(), false);
  second.add<UIRect>();
  SceneObject& bObj = w.createObject("B", &second.node(), false);
  bObj.add<UIRect>();
  auto* b = bObj.add<UIButton>();
  b->selectOnActivate = true;
  selection().setSelected(&a);
  // Closing First leaves A selected but inactive. Such a selection no longer counts as live, which
  // is what lets B take it when Second opens.
  first.setActive(false);
  w.bringToLife(second);
  EXPECT_EQ(selection().selected(), b);
  // While the selection is live, a new control does not steal it.
  SceneObject& cObj = w.createObject("C", &canvas.node(), false);
  cObj.add<UIRect>();
  cObj.add<UIButton>()->selectOnActivate = true;
  w.bringToLife(cObj);
  // Makes sure that C really came to life; otherwise the selection staying on B would prove
  // nothing.
  EXPECT_TRUE(cObj.activeInHierarchy());
  EXPECT_EQ(selection().selected(), b);
}

}  // namespace
}  // namespace kelto::test

namespace kelto::test {
namespace {

// The selection looks after the controls that are active and enabled: one
// enabled later gets its state colour at the next frame, one switched off is
// no longer touched, and a toggle's graphic follows its flag set by hand.
TEST_F(UIFixture, ControlsJoinAndLeaveTheSelectionsCare) {
  UIButton& a = button("A", {0, 0});
  UIButton& b = button("B", {0, 100});
  // Disabled before the first step, so B joins the controls looked after only when it is enabled
  // again below.
  b.setEnabled(false);
  tw.step();
  a.interactable = false;  // a field written directly, as scene animations do
  b.setEnabled(true);
  b.interactable = false;
  tw.step();
  EXPECT_EQ(a.object().get<UIImage>()->tint, a.disabledColor);
  EXPECT_EQ(b.object().get<UIImage>()->tint, b.disabledColor);
  b.setEnabled(false);
  // A colour written by hand as a marker: if the selection still looked after B, the step would
  // paint the disabled colour over it.
  b.object().get<UIImage>()->tint = {0.1f, 0.2f, 0.3f, 1};
  tw.step();
  EXPECT_EQ(b.object().get<UIImage>()->tint, (Rgba{0.1f, 0.2f, 0.3f, 1})) << "a disabled control keeps its tint";

  SceneObject& t = w.createObject("Toggle");
  t.add<UIRect>();
  t.add<UIImage>();
  SceneObject& check = w.createObject("Check", &t.node());
  auto* toggle = t.add<UIToggle>();
  // graphicObject switches a whole object on and off, so activeSelf() is read here, whereas a
  // toggle's graphic switches one component's enabled flag.
  toggle->graphicObject = &check;
  // Written straight to the field and not through setIsOn(), so the object can follow only at the
  // next step.
  toggle->isOn = true;
  tw.step();
  EXPECT_TRUE(check.activeSelf());
  toggle->isOn = false;
  tw.step();
  EXPECT_FALSE(check.activeSelf());
}

}  // namespace
}  // namespace kelto::test
