/*
 * Tests the toggle through direct calls, key presses and fields written from outside, then drives
 * several controls by name through the type registry. The toggle tests share a list that the
 * change hook appends to, so one comparison at the end shows both which changes were announced and
 * which were silent. The registry test looks up a type, then an operation on it, and calls that on
 * a live component, checking the effect on the component itself.
 */
#include "engine/reflect/type_info.h"
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

class Toggle : public UIFixture {
 protected:
  // Members are built in this order: the check mark needs its parent, and the toggle needs the
  // mark.
  SceneObject& obj = element("Toggle", {0, 0}, {40, 40});
  SceneObject& check = element("Check", {0, 0}, {30, 30}, &obj);
  UIImage& mark = *check.add<UIImage>();
  UIToggle& toggle = *[this] {
    auto* t = obj.add<UIToggle>();
    t->graphic = &mark;
    // The list is declared after the toggle, so nothing may change the toggle's value while the
    // fixture is still being built.
    t->onValueChanged.addListener([this](int32_t v) { values.push_back(v); });
    return t;
  }();
  std::vector<int32_t> values;
};

TEST_F(Toggle, FlipsShowsItsGraphicAndTellsTheHook) {
  toggle.refreshGraphic();
  EXPECT_FALSE(mark.enabled());
  toggle.toggle();
  EXPECT_TRUE(toggle.isOn);
  EXPECT_TRUE(mark.enabled());
  toggle.setIsOn(true);  // no change, no call
  toggle.setIsOn(false);
  EXPECT_FALSE(mark.enabled());
  // The graphic follows but the hook stays quiet, which is why the list below holds only 1 and 0.
  toggle.setIsOnWithoutNotify(true);
  EXPECT_TRUE(mark.enabled());
  EXPECT_EQ(values, (std::vector<int32_t>{1, 0}));
}

TEST_F(Toggle, ClickedWithThePointerOrConfirmed) {
  selection().setSelected(&toggle);
  tap(Key::Return);
  EXPECT_TRUE(toggle.isOn);
  // The second Return must neither flip the value back nor reach the hook.
  toggle.interactable = false;
  tap(Key::Return);
  EXPECT_TRUE(toggle.isOn);
  EXPECT_EQ(values, (std::vector<int32_t>{1}));
}

TEST_F(Toggle, AnObjectGraphicFollowsAFieldSetDirectly) {
  SceneObject& on = element("OnLabel", {0, 0}, {10, 10}, &obj);
  toggle.graphicObject = &on;
  toggle.isOn = false;  // as scene data or an animation writes it
  // A plain field write runs no code, so the object catches up only when a frame is stepped.
  tw.step();
  EXPECT_FALSE(on.activeSelf());
  toggle.isOn = true;
  tw.step();
  EXPECT_TRUE(on.activeSelf());
  EXPECT_TRUE(values.empty());
}

// Scene data builds UIs through the registry; its operations must act.
TEST_F(UIFixture, RegisteredOperationsAct) {
  auto call = [](Component* c, const char* type, const char* op, OpArg arg) {
    const TypeInfo* t = findType(type);
    // A failed ASSERT leaves only this lambda; the checks after the call still run.
    ASSERT_NE(t, nullptr) << type;
    const OpInfo* o = t->findOp(op);
    ASSERT_NE(o, nullptr) << type << "." << op;
    // The pointer is passed untyped, so the type name given must match the component.
    o->call(static_cast<void*>(c), arg);
  };
  UIButton& b = button("B", {0, 0});
  call(&b, "UIButton", "click", {});
  EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
  call(&b, "UIButton", "setInteractable", false);
  EXPECT_FALSE(b.interactable);

  SceneObject& o = element("O", {0, 0}, {10, 10});
  auto* text = o.add<UIText>();
  call(text, "UIText", "setText", std::string("<color=red>Hi</color>"));
  EXPECT_EQ(text->text, "<color=red>Hi</color>");
  auto* img = o.add<UIImage>();
  call(img, "UIImage", "setFillAmount", 1.25f);
  // The operation goes through the clamping setter, so 1.25 ends as 1.
  EXPECT_FLOAT_EQ(img->fillAmount(), 1);
  auto* g = o.add<UIGroup>();
  call(g, "UIGroup", "setAlpha", 0.25f);
  EXPECT_FLOAT_EQ(g->alpha, 0.25f);
  auto* t = o.add<UIToggle>();
  call(t, "UIToggle", "setIsOn", true);
  EXPECT_TRUE(t->isOn);

  for (const char* type : {"UICanvas", "UIRect", "UIText", "UIImage", "UIButton", "UIToggle", "UIGroup"}) {
    const TypeInfo* ti = findType(type);
    ASSERT_NE(ti, nullptr) << type;
    EXPECT_TRUE(ti->creatable()) << type;
  }
  EXPECT_EQ(findType("UIToggle")->findOp("setIsOn")->arg, ArgKind::Bool);
  EXPECT_NE(findType("UIButton")->findField("onClick"), nullptr);
  EXPECT_NE(findType("UIButton")->findField("interactable"), nullptr);  // from its base
  EXPECT_NE(findType("UIImage")->findField("fillAmount"), nullptr);
}

}  // namespace
}  // namespace kelto::test
