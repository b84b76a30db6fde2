#include "engine/ui/ui_modal_panel.h"
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

// A menu of two buttons in a group, and two panels that can open over it.
class ModalPanel : public UIFixture {
 protected:
  void SetUp() override {
    menu.add<UIGroup>();
    for (auto* p : {&first, &second}) p->object().setActive(false);
    first.blockedGroups = {menu.get<UIGroup>()};
    first.firstSelected = &yes;
    second.firstSelected = &deeper;
    first.onCancel.addListener([this] { cancels.push_back("first"); });
    second.onCancel.addListener([this] { cancels.push_back("second"); });
    selection().setSelected(&play);
  }
  UIModalPanel& panel(const std::string& name) { return *element(name, {0, 0}, {600, 400}).add<UIModalPanel>(); }
  void press(KeyId k) {
    input.beginFrame();
    input.setKey(k, true);
    tw.step();
    input.beginFrame();
    input.setKey(k, false);
  }

  SceneObject& menu = element("Menu", {0, -250}, {600, 100});
  UIButton& play = button("Play", {-100, 0}, &menu);
  UIButton& quit = button("Quit", {100, 0}, &menu);
  UIModalPanel& first = panel("First");
  UIButton& yes = button("Yes", {0, 0}, &first.object());
  UIModalPanel& second = panel("Second");
  UIButton& deeper = button("Deeper", {0, 0}, &second.object());
  std::vector<std::string> cancels;
};

TEST_F(ModalPanel, OpeningBlocksTheMenuAndClosingGivesEverythingBack) {
  first.object().setActive(true);
  EXPECT_FALSE(play.isInteractable());
  EXPECT_EQ(selection().selected(), &yes);
  tap(Key::LeftArrow);  // the menu's buttons cannot be reached
  EXPECT_EQ(selection().selected(), &yes);
  first.close();
  EXPECT_TRUE(play.isInteractable());
  EXPECT_EQ(selection().selected(), &play);
  // A group the scene had switched off stays off.
  menu.get<UIGroup>()->interactable = false;
  first.object().setActive(true);
  first.close();
  EXPECT_FALSE(menu.get<UIGroup>()->interactable);
}

TEST_F(ModalPanel, ACancelKeyClosesOnlyThePanelOpenedLast) {
  first.object().setActive(true);
  tw.step();
  second.object().setActive(true);
  tw.step();
  press(Key::Escape);
  EXPECT_EQ(cancels, (std::vector<std::string>{"second"}));
  EXPECT_FALSE(second.object().activeSelf());
  EXPECT_TRUE(first.object().activeSelf()) << "one press closes one panel";
  EXPECT_EQ(selection().selected(), &yes);
  press(Key::JoystickButton1);
  EXPECT_EQ(cancels, (std::vector<std::string>{"second", "first"}));
  EXPECT_FALSE(first.object().activeSelf());
  EXPECT_EQ(selection().selected(), &play);
}

TEST_F(ModalPanel, TheKeyThatOpensAPanelDoesNotCloseItAndCancelCanKeepItOpen) {
  input.beginFrame();
  input.setKey(Key::Escape, true);
  first.object().setActive(true);  // opened in a frame where Escape is down
  tw.step();
  EXPECT_TRUE(first.object().activeSelf());
  EXPECT_TRUE(cancels.empty());
  first.closeOnCancel = false;
  input.setKey(Key::Escape, false);
  press(Key::Escape);
  EXPECT_EQ(cancels, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(first.object().activeSelf());
}

// A panel opened by a confirm key (a pause bound to Return or pad A) does not
// press its own first button with that press; the next press does.
TEST_F(ModalPanel, TheConfirmPressThatOpensAPanelDoesNotPressItsFirstButton) {
  int yeses = 0;
  yes.onClick.addListener([&] { ++yeses; });
  for (KeyId k : {KeyId(Key::Return), KeyId(Key::JoystickButton0)}) {
    input.beginFrame();
    input.setKey(k, true);
    first.object().setActive(true);  // opened in a frame where the key went down
    tw.step();
    input.beginFrame();
    input.setKey(k, false);
    tw.step();
    EXPECT_TRUE(first.object().activeSelf());
    EXPECT_EQ(yeses, 0);
    press(k);
    tw.step();
    EXPECT_EQ(yeses, 1);
    yeses = 0;
    first.close();
  }
}

}  // namespace
}  // namespace kelto::test
