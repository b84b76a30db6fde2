// Builds small canvases for the UI tests: a world with an Input service and
// helpers for elements, buttons and key taps.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "tests/support/test_world.h"

namespace kelto::test {

class UIFixture : public ::testing::Test {
 protected:
  TestWorld tw;
  World& w = tw.world();
  Input& input = w.setService(std::make_unique<Input>());
  SceneObject& canvas = makeCanvas("Canvas");

  SceneObject& makeCanvas(const std::string& name, int32_t sortOrder = 0) {
    SceneObject& o = w.createObject(name);
    o.add<UICanvas>()->sortOrder = sortOrder;
    return o;
  }
  // A rectangle centred on its parent's centre, offset by pos.
  SceneObject& element(const std::string& name, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = w.createObject(name, &(parent ? *parent : canvas).node());
    auto* r = o.add<UIRect>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
  }
  UIButton& button(const std::string& name, Vec2 pos, SceneObject* parent = nullptr, Vec2 size = {100, 40}) {
    SceneObject& o = element(name, pos, size, parent);
    o.add<UIImage>();
    auto* b = o.add<UIButton>();
    b->onClick.addListener([this, name] { clicks.push_back(name); });
    return *b;
  }
  UISelection& selection() { return UISelection::of(w); }
  void tap(KeyId k) {
    input.beginFrame();
    input.setKey(k, true);
    tw.step();
    input.beginFrame();
    input.setKey(k, false);
    tw.step();
  }
  // Window pixels with the origin at the top left, as GUI events carry them.
  Vec2 pointerAt(const SceneObject& o) {
    Vec2 c = screenRectOf(o, UIScreen::sizeOf(w)).center();
    return {c.x, UIScreen::sizeOf(w).y - c.y};
  }
  Vec2 pointerAt(const Component& c) { return pointerAt(c.object()); }

  std::vector<std::string> clicks;
};

}  // namespace kelto::test
