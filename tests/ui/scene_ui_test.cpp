// A menu built from scene data, as a level designer writes it: fields,
// references and hook bindings reach the UI components through the registry.
#include "engine/core/gui_event.h"
#include "engine/scene/scene_loader.h"
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

// Enum fields are plain numbers here, object references are paths starting at the root object, and
// each hook names a component type and operation. A hook's arg is either a fixed value or the word
// pass, which forwards the value the event carries, so Mirror receives whatever Vsync has just
// become.
constexpr const char* kMenu = R"(
objects:
  - name: Canvas
    components:
      - {type: UICanvas, referenceResolution: [640, 360], matchWidthOrHeight: 1}
      - {type: UIGroup}
    children:
      - name: Play
        components:
          - {type: UIRect, anchoredPosition: [-100, 0], sizeDelta: [160, 40]}
          - {type: UIImage, color: "#3366ff"}
          - type: UIButton
            selectOnActivate: true
            onClick:
              - {target: Canvas/Label, op: UIText.setText, arg: "<color=yellow>Go!</color>"}
              - {target: Canvas/Bar, op: UIImage.setFillAmount, arg: 0.5}
              - {target: Canvas, op: UIGroup.setAlpha, arg: 0.25}
      - name: Vsync
        components:
          - {type: UIRect, anchoredPosition: [100, 0], sizeDelta: [40, 40]}
          - {type: UIImage}
          - type: UIToggle
            graphic: Canvas/Vsync/Check
            onValueChanged:
              - {target: Canvas/Mirror, op: UIToggle.setIsOn, arg: pass}
        children:
          - name: Check
            components: [{type: UIRect, sizeDelta: [30, 30]}, {type: UIImage}]
      - name: Mirror
        components: [{type: UIRect, anchoredPosition: [0, -120]}, {type: UIToggle}]
      - name: Label
        components:
          - {type: UIRect, anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 40]}
          - {type: UIText, text: Ready, fontSize: 20, alignment: 1}
      - name: Bar
        components:
          - {type: UIRect, anchorMin: [0, 0], anchorMax: [1, 0], pivot: [0.5, 0], sizeDelta: [0, 10]}
          - {type: UIImage, fillMethod: 1, fillAmount: 1}
)";

TEST_F(UIFixture, AMenuFromSceneDataWorks) {
  canvas.destroy();  // the scene brings its own
  tw.step();
  // The load must succeed before anything else is read: roots[0] and each lookup below are
  // dereferenced at once, so the paths have to match the names in kMenu.
  auto r = loadSceneText(w, kMenu, "menu.yaml");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front().message);
  SceneObject& menu = *r.roots[0];
  auto* play = menu.node().find("Play")->object().get<UIButton>();
  auto* vsync = menu.node().find("Vsync")->object().get<UIToggle>();
  auto* mirror = menu.node().find("Mirror")->object().get<UIToggle>();
  auto* check = menu.node().find("Vsync/Check")->object().get<UIImage>();
  auto* label = menu.node().find("Label")->object().get<UIText>();
  auto* bar = menu.node().find("Bar")->object().get<UIImage>();
  EXPECT_EQ(selection().selected(), play);  // selectOnActivate
  // Vsync sets no isOn in the scene data and starts off, so its graphic has to be off as well.
  EXPECT_FALSE(check->enabled());
  EXPECT_EQ(label->alignment, TextAlign::UpperCenter);
  EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);

  tap(Key::Return);
  // The text keeps its colour tags as written; setText does not strip them. The bar starts at 1,
  // so 0.5 proves the second hook ran too.
  EXPECT_EQ(label->text, "<color=yellow>Go!</color>");
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(menu.get<UIGroup>()->alpha, 0.25f);

  // Canvas scaled by height from 360 to 720: the toggle sits 200 px right of the centre.
  EXPECT_EQ(screenRectOf(vsync->object(), UIScreen::sizeOf(w)), (UIRectF{800, 320, 80, 80}));
  // Play sits at x -100 and Vsync at 100 on the same line, so Right goes there and not to Mirror,
  // 120 lower.
  tap(Key::RightArrow);
  EXPECT_EQ(selection().selected(), vsync);
  tap(Key::JoystickButton0);
  EXPECT_TRUE(vsync->isOn);
  EXPECT_TRUE(check->enabled());
  EXPECT_TRUE(mirror->isOn) << "the toggle's value passed on through the binding";
}

// The target C exists and does carry a UIButton, so the unknown operation name is the one thing
// left for the loader to reject. It has to surface at load time in r.errors, not when the button
// is clicked.
TEST_F(UIFixture, AMisspelledOperationIsASceneError) {
  auto r = loadSceneText(w, R"(
objects:
  - name: C
    components:
      - type: UIButton
        onClick: [{target: C, op: UIButton.clik}]
)", "bad.yaml");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.errors.empty());
}

}  // namespace
}  // namespace kelto::test
