// A world with input, an in-memory preferences store and helpers to place
// player-input handles registered through InputHandler, for the tests of the
// input-action layer and its widgets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/input/player_input.h"
#include "engine/store/preferences_store.h"
#include "input_actions/backend.h"
#include "input_actions/input_handler.h"
#include "input_actions/new_input.h"
#include "tests/support/test_world.h"

namespace kelto::test {

inline const char* kActionSet = R"({
  maps: [
    { name: "Player", actions: [
      { name: "Jump", bindings: [
        { path: "<Keyboard>/space" }, { path: "<Gamepad>/buttonSouth" }, { path: "<Keyboard>/w" } ] },
      { name: "Menu", keepBound: true, bindings: [ { path: "<Keyboard>/tab" }, { path: "<Gamepad>/start" } ] },
      { name: "Mouse Left", bindings: [ { path: "<Mouse>/leftButton" } ] },
      { name: "Throttle", type: "Value", bindings: [
        { part: "negative", path: "<Keyboard>/q" }, { part: "positive", path: "<Keyboard>/e" } ] },
      { name: "Move", type: "Value", bindings: [
        { part: "up", path: "<Keyboard>/upArrow" }, { part: "down", path: "<Keyboard>/downArrow" },
        { part: "left", path: "<Keyboard>/leftArrow" }, { part: "right", path: "<Keyboard>/rightArrow" } ] },
    ] },
    { name: "Menu", actions: [
      { name: "Menu", keepBound: true, bindings: [ { path: "<Keyboard>/tab" }, { path: "<Gamepad>/start" } ] },
      { name: "Jump", bindings: [ { path: "<Keyboard>/return" } ] },
    ] },
  ],
})";

class InputActionsFixture : public ::testing::Test {
 protected:
  InputActionsFixture() {
    input.attach(w);
    auto set = InputActionSet::parse(kActionSet, "test.inputactions", w.log());
    EXPECT_TRUE(set);
    asset = std::make_shared<InputActionAsset>(std::move(*set));
  }

  // An object carrying a PlayerInput on the action set and an InputHandler,
  // which registers it on load.
  PlayerInput& placeHandle(const std::string& objectName) {
    SceneObject& o = w.createObject(objectName, nullptr, false);
    auto* pi = o.add<PlayerInput>();
    pi->actions = asset;
    o.add<Quorvane::Handler::InputHandler>();
    w.bringToLife(o);
    return *pi;
  }

  // One frame in which the key goes down (or up).
  void press(KeyId k) {
    input.queueKey(k, true);
    tw.step();
  }
  void release(KeyId k) {
    input.queueKey(k, false);
    tw.step();
  }

  TestWorld tw;
  World& w = tw.world();
  Input& input = w.setService(std::make_unique<Input>());
  PreferencesStore& store = w.setService(std::make_unique<PreferencesStore>("", w.log()));
  std::shared_ptr<InputActionAsset> asset;
};

}  // namespace kelto::test
