/*
 * Checks that a slider takes its value from the side keys, from a press on its track and from a
 * drag, and that it reports changes alone. The fixture builds a row with a track, a fill and a
 * value text, and starts it selected at 50. Keys go through tap() and the pointer through a helper
 * that steps the world, so each result can be read right after the call.
 */
#include "engine/ui/ui_slider.h"
#include "tests/ui/ui_fixture.h"

namespace kelto::test {
namespace {

// A row-wide volume slider (its label on the left, its track on the right),
// with a button above it.
class Slider : public UIFixture {
 protected:
  void SetUp() override {
    row.add<UIImage>();
    slider = row.add<UISlider>();
    // Track is 200 wide around x 200 of the row, so it covers 100 to 300 of a row that reaches
    // from -400 to 400.
    SceneObject& t = element("Track", {200, 0}, {200, 40}, &row);
    t.add<UIImage>();
    slider->track = t.get<UIRect>();
    slider->fill = element("Fill", {0, 0}, {200, 10}, &t).add<UIImage>();
    slider->valueText = element("Value", {350, 0}, {60, 40}, &row).add<UIText>();
    // Set silently and before the listener is added, so told starts out empty.
    slider->setValueWithoutNotify(50);
    slider->onValueChanged.addListener([this](int32_t v) { told.push_back(v); });
    selection().setSelected(slider);
  }
  // Hands the same point to the event queue and to the input state before stepping, so the two
  // cannot disagree about where the pointer is or whether its button is down.
  void pointer(GuiEventType type, Vec2 p) {
    w.queueGuiEvent({type, {}, p});
    if (type == GuiEventType::PointerDown) input.setPointerButton(0, true, p);
    if (type == GuiEventType::PointerUp) input.setPointerButton(0, false, p);
    if (type == GuiEventType::PointerMove) input.movePointer(p);
    tw.step();
  }
  // The window point at a share of the track's width, on its middle line.
  Vec2 onTrack(float share) {
    // screenRect() counts y from the bottom and window points count it from the top, hence the
    // subtraction. A share above 1 gives a point past the right end.
    UIRectF r = slider->track->screenRect();
    return {r.x + r.width * share, UIScreen::sizeOf(w).y - (r.y + r.height / 2)};
  }

  UIButton& above = button("Above", {0, 120});
  SceneObject& row = element("Row", {0, 0}, {800, 60});
  UISlider* slider = nullptr;
  std::vector<int32_t> told;
};

TEST_F(Slider, LeftAndRightStepTheValueInsteadOfMovingTheSelection) {
  struct Case {
    KeyId key;
    int32_t value;
  };
  // Steps of 10 from 50. The last tap comes at 100 and changes nothing, so eight taps give only
  // seven reports.
  for (Case c : {Case{Key::RightArrow, 60}, Case{Key::JoystickButton13, 70}, Case{Key::LeftArrow, 60},
                 Case{Key::RightArrow, 70}, Case{Key::RightArrow, 80}, Case{Key::RightArrow, 90},
                 Case{Key::RightArrow, 100}, Case{Key::RightArrow, 100}}) {
    tap(c.key);
    EXPECT_EQ(slider->value, c.value);
    EXPECT_EQ(selection().selected(), slider);
  }
  EXPECT_EQ(told, (std::vector<int32_t>{60, 70, 60, 70, 80, 90, 100})) << "told only of changes";
  EXPECT_FLOAT_EQ(slider->fill->fillAmount(), 1.0f);
  EXPECT_EQ(slider->valueText->text, "100");
  tap(Key::UpArrow);
  EXPECT_EQ(selection().selected(), &above) << "up and down still move";
}

TEST_F(Slider, APressOnTheTrackSetsTheValueAndDraggingFollowsIt) {
  // A quarter of the track gives 25: the pointer is not held to the keys' steps of 10.
  pointer(GuiEventType::PointerDown, onTrack(0.25f));
  EXPECT_EQ(slider->value, 25);
  pointer(GuiEventType::PointerMove, onTrack(0.9f));
  EXPECT_EQ(slider->value, 90);
  // This point is 420 from the row's centre, outside the row itself. The drag goes on there and
  // the value is clamped to 100.
  pointer(GuiEventType::PointerMove, onTrack(1.6f));  // past the end
  EXPECT_EQ(slider->value, 100);
  pointer(GuiEventType::PointerUp, onTrack(1.6f));
  pointer(GuiEventType::PointerMove, onTrack(0.1f));
  EXPECT_EQ(slider->value, 100) << "released: the pointer no longer sets it";
  // A press on the row's label selects it and leaves the value alone.
  selection().setSelected(&above);
  // 300 left of the row's centre is on the row but far from the track. Moving onto the track
  // afterwards sets nothing, since a drag has to begin on the track.
  pointer(GuiEventType::PointerDown, pointerAt(row) + Vec2{-300, 0});
  pointer(GuiEventType::PointerMove, onTrack(0.3f));
  EXPECT_EQ(selection().selected(), slider);
  EXPECT_EQ(slider->value, 100);
}

}  // namespace
}  // namespace kelto::test
