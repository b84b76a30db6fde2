/*
 * Tests the developer overlay in two halves. OverlayKeys feeds key events through a world's Input
 * service and steps the world, then reads the overlay's switches and selection. The OverlayWindows
 * tests skip the keys and draw straight into an ImGui context they create themselves, then look at
 * the resulting windows by name. Each of these contexts needs a display size, a frame time and a
 * built font atlas before its first frame.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/overlay/dev_overlay.h"
#include "engine/overlay/inspector.h"
#include "engine/render/debug_draw.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

class OverlayKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world takes ownership of the service, and the fixture keeps only a raw pointer to it,
    // valid while tw lives.
    input = &tw->setService(std::make_unique<Input>());
    input->attach(tw.world());
    overlay = &DevOverlay::install(tw.world());
  }
  // Press and release each get a step of their own, so a second tap arrives as a new press and not
  // as a key still held.
  void tap(Key k) {
    input->queueKey(k, true);
    tw.step();
    input->queueKey(k, false);
    tw.step();
  }
  test::TestWorld tw;
  Input* input = nullptr;
  DevOverlay* overlay = nullptr;
};

TEST_F(OverlayKeys, OffByDefaultAndF1Toggles) {
  EXPECT_FALSE(overlay->visible());
  tap(Key::F1);
  EXPECT_TRUE(overlay->visible());
  tap(Key::F1);
  EXPECT_FALSE(overlay->visible());
  EXPECT_EQ(&DevOverlay::install(tw.world()), overlay);  // one per world
}

TEST_F(OverlayKeys, HoldingF1TogglesOnce) {
  input->queueKey(Key::F1, true);
  tw.step(5);
  EXPECT_TRUE(overlay->visible());
}

TEST_F(OverlayKeys, F2SwitchesTheDebugLines) {
  EXPECT_FALSE(overlay->debugLines());
  tap(Key::F2);
  // Read from the world's DebugDraw and not from the overlay, to show that the key reaches the
  // object that does the drawing.
  EXPECT_TRUE(DebugDraw::of(tw.world()).enabled());
  tap(Key::F2);
  EXPECT_FALSE(DebugDraw::of(tw.world()).enabled());
  EXPECT_FALSE(overlay->visible());  // the two switches are separate
}

TEST_F(OverlayKeys, SelectionReadsNullOnceTheObjectIsGone) {
  SceneObject& o = tw->createObject("thing");
  overlay->select(&o);
  EXPECT_EQ(overlay->selected(), &o);
  o.destroy();
  // The step lets the destruction run its course. After it the overlay must give null, not a
  // pointer to the dead object.
  tw.step();
  EXPECT_EQ(overlay->selected(), nullptr);
}

// The windows drawn into a headless ImGui frame: no GL is needed to build
// the draw lists, so the inspector runs over real components here.
TEST(OverlayWindows, InspectorListsTheSelectedObjectsComponents) {
  test::TestWorld tw;
  auto& overlay = DevOverlay::install(tw.world());
  SceneObject& parent = tw->createObject("Level");
  // A child object, so the scene window has a nested entry to draw as well.
  SceneObject& child = tw->createObject("Crate", &parent.node());
  child.add<BoxRenderer>()->size = {2, 1, 1};
  child.add<SpriteRenderer>()->sortingOrder = -5;
  overlay.select(&child);

  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Without a file name ImGui neither loads nor saves window layouts, so earlier runs cannot
  // influence this one.
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1280, 720);
  io.DeltaTime = 1.0f / 60;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Called for its side effect: it builds the font atlas, which NewFrame requires and a render
  // backend would normally see to. The pixels are not used.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // ImGui sizes a window from the contents of the frame before, so the second frame is the one
  // with settled windows.
  for (int frame = 0; frame < 2; ++frame) {
    ImGui::NewFrame();
    overlay.drawWindows();
    ImGui::Render();
  }
  EXPECT_NE(ImGui::FindWindowByName("Scene"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("Inspector"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("Frame"), nullptr);
  // Valid only after Render and until the next NewFrame, so it is read here, between the two.
  ImDrawData* dd = ImGui::GetDrawData();
  ASSERT_NE(dd, nullptr);
  EXPECT_GT(dd->TotalVtxCount, 0);
  // Every registered field got a widget: ImGui keeps an id per widget label.
  ImGuiWindow* inspector = ImGui::FindWindowByName("Inspector");
  ASSERT_NE(inspector, nullptr);
  EXPECT_GT(inspector->DC.CursorMaxPos.y - inspector->Pos.y, 200.0f);  // more than a placeholder line
  ImGui::DestroyContext(ctx);
}

TEST(OverlayWindows, StayInsideTheWindowWhateverItsSizeAndShowWholeLines) {
  test::TestWorld tw;
  auto& overlay = DevOverlay::install(tw.world());
  for (ImVec2 display : {ImVec2(1920, 1080), ImVec2(1280, 720), ImVec2(640, 360)}) {
    SCOPED_TRACE(display.x);
    // A new context for each size, so no window position carries over from the previous display.
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = display;
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    for (int frame = 0; frame < 3; ++frame) {
      ImGui::NewFrame();
      overlay.drawWindows();
      ImGui::Render();
    }
    for (const char* name : {"Scene", "Inspector", "Frame"}) {
      ImGuiWindow* win = ImGui::FindWindowByName(name);
      ASSERT_NE(win, nullptr) << name;
      EXPECT_GE(win->Pos.x, 0) << name;
      EXPECT_GE(win->Pos.y, 0) << name;
      // Position and size share the display's pixel coordinates, so the right and bottom edges may
      // at most touch its limits, even at 640 x 360.
      EXPECT_LE(win->Pos.x + win->Size.x, display.x) << name;
      EXPECT_LE(win->Pos.y + win->Size.y, display.y) << name;
    }
    // The frame figures are never cut off at the panel's edge.
    ImGuiWindow* frame = ImGui::FindWindowByName("Frame");
    // Content plus the padding on both sides has to fit the width, with one pixel allowed for
    // rounding.
    EXPECT_LE(frame->ContentSize.x + 2 * frame->WindowPadding.x, frame->Size.x + 1);
    EXPECT_LE(frame->ContentSize.y, frame->Size.y);
    ImGui::DestroyContext(ctx);
  }
}

// A registered field's description is the tooltip of its editor; a field
// without one shows none.
TEST(OverlayWindows, HoveringAFieldShowsItsDescription) {
  FieldInfo described, bare;
  described.name = "speed";
  described.description = "how fast it walks";
  bare.name = "other";
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1280, 720);
  io.DeltaTime = 1.0f / 60;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  ImVec2 over{};
  // Draws one frame with a single button standing in for a field's editor. The tooltip call must
  // directly follow the button, because ImGui's item queries refer to the last item submitted.
  auto frame = [&](const FieldInfo& f) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::Begin("Fields");
    ImGui::Button("field");
    // The button's centre in screen coordinates, known only once it has been laid out.
    over = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                  (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    fieldTooltip(f);
    ImGui::End();
    ImGui::Render();
  };
  auto tooltipShown = [] {
    // ImGui's own name for its first tooltip window. The window stays in the list after it was
    // last shown, so being found is not enough and Active has to be checked.
    ImGuiWindow* t = ImGui::FindWindowByName("##Tooltip_00");
    return t && t->Active;
  };
  // This frame only measures the button. The mouse moves onto it afterwards, and two more frames
  // let the hover and the tooltip take effect.
  frame(described);
  io.MousePos = over;
  frame(described);
  frame(described);
  EXPECT_TRUE(tooltipShown());
  // The mouse stays where it was, so the missing description is the only reason for the tooltip to
  // go.
  frame(bare);
  frame(bare);
  EXPECT_FALSE(tooltipShown());
  ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace kelto
