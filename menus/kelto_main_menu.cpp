/*
 * Runs the title scene around one shared index, selectedButton. On each update checkSelected
 * copies the player's selection into it, and the position of that button then steers both the
 * camera and the walking figure. selectNext moves the same index from code and passes the result
 * back to the selection. startNewGame stands apart from this: it reads the manager's saved text
 * and either shows the question or starts the game.
 */
#include "menus/kelto_main_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/platform/platform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_selection.h"
#include "game/kelto_game_manager.h"

namespace kelto {

namespace {
// Units per second of the figure's walk, and the share of the remaining way
// the camera covers per second.
constexpr float kWalkSpeed = 8.0f;
constexpr float kCameraRate = 8.0f;
}  // namespace

KeltoMainMenu::platformMode KeltoMainMenu::modeFor(PlatformFamily family) {
  switch (family) {
    case PlatformFamily::Desktop: return platformMode::PC;
    case PlatformFamily::Phone: return platformMode::Mobile;
    case PlatformFamily::Console: return platformMode::Console;
    // Unknown, like a value outside the enum, ends as Other, which onStart logs as an error.
    case PlatformFamily::Unknown: break;
  }
  return platformMode::Other;
}

void KeltoMainMenu::onStart() {
  if (UIGroup* g = mainButtons.get()) g->setInteractable(true);
  const Platform* p = world().service<Platform>();
  m_platformMode = modeFor(p ? p->family() : compiledPlatformFamily());
  if (m_platformMode == platformMode::Other) world().log().error("Illegal platform!!");
}

void KeltoMainMenu::onUpdate() {
  // The backdrop follows the button the player has selected, not a fixed one.
  checkSelected();
  Node* cam = camera.get();
  if (!cam) return;
  // The index is also a scene field and the list may be empty, so it is checked before it is used.
  if (selectedButton < 0 || static_cast<size_t>(selectedButton) >= buttons.size()) return;
  UIButton* b = buttons[static_cast<size_t>(selectedButton)].get();
  if (!b) return;
  Vec3 target = b->node().position();
  cam->setPosition(moveCamToPoint(target));
  movePimsel(target);
  // Only x is kept from the step; y and z go back to 0. The absolute value keeps the lower bound
  // below the upper one, as std::clamp requires: a movementRange.x of -5 gives -5..5, and an x of
  // 7 becomes 5.
  float range = std::fabs(movementRange.x);
  float x = std::clamp(cam->position().x, -range, range);
  cam->setPosition({x, 0, 0});
}

// The step is a share of the remaining way, so the camera slows as it comes near: 10 units off
// with a delta time of 0.02, it is 10 * 0.02 * 8 = 1.6 units. The camera handle is used unchecked
// here, so the caller must test it first, as onUpdate does.
Vec3 KeltoMainMenu::moveCamToPoint(Vec3 destination) {
  Vec3 from = camera->position();
  float d = distance(from, destination);
  return moveTowards(from, destination, d * world().clock().deltaTime() * kCameraRate);
}

void KeltoMainMenu::movePimsel(Vec3 destination) {
  SpriteRenderer* figure = fakePimsel.get();
  if (!figure) return;
  Node& n = figure->node();
  Vec3 at = n.position();
  showPose(destination.x != at.x);
  // When both x values are equal neither branch runs, so a figure that has arrived keeps facing
  // the way it walked.
  if (destination.x < at.x) figure->flipX = true;
  else if (destination.x > at.x) figure->flipX = false;
  if (SceneObject* pose = pimselMoving.get())
    for (SpriteRenderer* r : pose->getInChildren<SpriteRenderer>(true)) r->flipX = figure->flipX;
  // Keeps the figure's own y and z, so it walks level whatever the button's height. The speed is
  // constant, unlike the camera's: 0.16 units for a delta time of 0.02.
  n.setPosition(moveTowards(at, {destination.x, at.y, at.z}, world().clock().deltaTime() * kWalkSpeed));
}

// With no walking pose bound the standing figure stays enabled and simply slides.
void KeltoMainMenu::showPose(bool moving) {
  SceneObject* pose = pimselMoving.get();
  if (pose && pose->activeSelf() != moving) pose->setActive(moving);
  // One picture at a time: the standing figure gives way to the walking pose.
  if (SpriteRenderer* figure = fakePimsel.get(); figure && pose) figure->setEnabled(!moving);
}

// When the selection is empty or not in the list, selectedButton keeps its value, so the backdrop
// stays with the last followed button.
bool KeltoMainMenu::checkSelected() {
  const UISelection* sel = world().service<UISelection>();
  SceneObject* current = sel ? sel->selectedObject() : nullptr;
  if (!current) return false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    UIButton* b = buttons[i].get();
    if (b && &b->object() == current) {
      selectedButton = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

void KeltoMainMenu::startNewGame(bool doItNow) {
  if (SceneObject* w = newGameWarning.get()) w->setActive(false);
  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  std::string text = gm ? gm->gameData : std::string();
  if (!doItNow && !text.empty()) {
    JsonValue doc = parseJsonOrNull(text);
    // Progress means a first cleared level above 0: an entry of 1 asks, while 0 starts at once, as
    // does an empty text or a missing manager.
    if (doc["clearedLevels"][0].asInt() > 0) {
      if (SceneObject* w = newGameWarning.get()) w->setActive(true);
      return;
    }
  }
  // The hook is invoked before the reset, while the manager still holds the old progress.
  onNewGameStart.invoke();
  if (gm) gm->resetProgress();
}

// Unusable buttons are passed over without being counted, and the walk stops at the ends instead
// of wrapping. With four buttons, the second unusable, a step of 1 from index 0 lands on 2; a step
// of 5 lands on 3.
void KeltoMainMenu::selectNext(int32_t step) {
  if (step == 0 || buttons.empty()) return;
  int32_t n = static_cast<int32_t>(buttons.size());
  int32_t dir = step > 0 ? 1 : -1;
  int32_t moves = std::abs(step);
  int32_t at = std::clamp(selectedButton, 0, n - 1);
  for (int32_t i = at + dir; i >= 0 && i < n; i += dir) {
    UIButton* b = buttons[static_cast<size_t>(i)].get();
    if (!b || !b->isInteractable()) continue;
    at = i;
    if (--moves == 0) break;
  }
  // If no usable button was passed, this is still the starting one, which the loop never tested.
  if (UIButton* b = buttons[static_cast<size_t>(at)].get(); b && b->isInteractable()) {
    selectedButton = at;
    UISelection::of(world()).setSelected(b);
  }
}

KELTO_COMPONENT(KeltoMainMenu, Script) {
  using M = KeltoMainMenu;
  t.field("mainButtons", &M::mainButtons, "the menu buttons' group, made interactable before the first frame");
  t.field("continueButton", &M::continueButton, "kept for the scene data");
  t.field("onNewGameStart", &M::onNewGameStart, "invoked when a new game really starts (where it begins)");
  t.field("newGameWarning", &M::newGameWarning, "the question shown before progress would be erased");
  t.field("movementRange", &M::movementRange, "x: the camera stays within -x..x");
  t.field("camera", &M::camera, "the menu camera; unset, nothing moves");
  t.field("buttons", &M::buttons, "the buttons the backdrop follows, in order");
  t.field("selectedButton", &M::selectedButton, "index of the followed button; the selection sets it");
  t.field("m_platformMode", &M::m_platformMode, "0 PC, 1 Mobile, 2 Console, 3 Other; decided before the first frame");
  t.field("fakePimsel", &M::fakePimsel, "the figure's standing picture");
  t.field("pimselMoving", &M::pimselMoving, "the figure's walking pose, shown while it moves");
  t.op("startNewGame", &M::startNewGame, "false asks first when progress exists; true starts at once");
  t.op("selectNext", &M::selectNext, "selects the usable button that many places along (negative: back)");
}

}  // namespace kelto
