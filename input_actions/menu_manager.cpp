/*
 * Toggles a menu with one action and carries each opening or closing through the same steps in
 * opened(): subscribers are told, the action map is switched, the content is shown or hidden, and
 * the UI selection moves. The open flag is flipped before those steps, since the map, the name of
 * the action to poll and the visibility of the content all derive from it. The static notification
 * list is shared by all menus and connects them to the rebinding buttons.
 */
#include "input_actions/menu_manager.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_selection.h"
#include "input_actions/new_input.h"
#include "input_actions/rebinding_button.h"

namespace Quorvane::Examples {

MenuUpdateNotification MenuManager::OnMenuUpdate;
KELTO_STATIC_RESET({ MenuManager::OnMenuUpdate.Clear(); });

int MenuUpdateNotification::Add(Callback callback) {
  // Ids start at 1 and are not reused, which lets a subscriber keep 0 to mean that it has no
  // subscription.
  int id = nextId_++;
  callbacks_.emplace_back(id, std::move(callback));
  return id;
}

void MenuUpdateNotification::Remove(int id) {
  std::erase_if(callbacks_, [id](const auto& c) { return c.first == id; });
}

void MenuUpdateNotification::Notify(bool value) const {
  // Iterating over a copy keeps the loop valid when a callback changes the list. With ids 1, 2 and
  // 3, if 1 removes 2, then 2 is skipped and 3 is still called.
  auto ids = callbacks_;
  for (auto& [id, fn] : ids) {
    // Skip those removed by an earlier callback of this round.
    bool still = std::any_of(callbacks_.begin(), callbacks_.end(), [id = id](const auto& c) { return c.first == id; });
    if (still) fn(value);
  }
}

KELTO_COMPONENT(MenuManager, kelto::Script) {
  t.field("menuActionName", &MenuManager::menuActionName, "the action that opens and closes the menu; it must exist under this name in both maps").means(kelto::meaning::kActionName);
  t.field("playerActionMapName", &MenuManager::playerActionMapName, "the action map in use while the menu is closed").means(kelto::meaning::kActionMapName);
  t.field("menuActionMapName", &MenuManager::menuActionMapName, "the action map in use while the menu is open").means(kelto::meaning::kActionMapName);
  t.op("ResetRebinds", &MenuManager::ResetRebinds, "resets every rebind of the registered handle and refreshes the rebinding buttons");
  t.op("CloseMenu", &MenuManager::CloseMenu, "closes the menu when it is open, as its key does");
}

void MenuManager::onLoad() {
  _transform.reset(&node());
  UpdateMenu();
}

void MenuManager::UpdateMenu() {
  // The polled name follows the state: with maps "Player" and "Menu" and the action "Pause", it is
  // "Player/Pause" while closed and "Menu/Pause" while open.
  _currentMenuActionName = MenuActionName();
  kelto::Node* t = _transform.get();
  if (!t) return;
  // Copied: activating content may reparent nodes.
  std::vector<kelto::Node*> children(t->children().begin(), t->children().end());
  for (kelto::Node* child : children) child->object().setActive(_isOpened);
}

void MenuManager::onUpdate() {
  // The key a rebinding button is waiting for belongs to that button, even
  // when it is also this menu's key.
  if (RebindingButton::Capturing()) return;
  if (!NewInput::GetButtonDown(_currentMenuActionName)) return;
  _isOpened = !_isOpened;
  opened();
}

void MenuManager::CloseMenu() {
  if (!_isOpened || RebindingButton::Capturing()) return;
  _isOpened = false;
  opened();
}

void MenuManager::opened() {
  if (OnMenuUpdate.HasSubscribers()) OnMenuUpdate.Notify(_isOpened);
  NewInput::SwitchActionMap(ActionMap());
  UpdateMenu();
  // Comes last because opening searches the content for a control to select, and that content has
  // to be shown first.
  MoveSelection();
}

void MenuManager::MoveSelection() {
  auto* sel = world().service<kelto::UISelection>();
  if (!sel) return;
  if (!_isOpened) {
    kelto::UISelectable* back = _selectionBefore.get();
    if (back && back->isActiveAndEnabled()) sel->setSelected(back);
    _selectionBefore = nullptr;
    return;
  }
  _selectionBefore.reset(sel->selected());
  kelto::UISelectable* first = nullptr;
  for (kelto::UISelectable* s : object().getInChildren<kelto::UISelectable>(false)) {
    if (!s->isInteractable()) continue;
    // A marked control ends the search; otherwise the first interactable one found is kept as the
    // fallback.
    if (s->selectOnActivate) {
      first = s;
      break;
    }
    if (!first) first = s;
  }
  if (first) sel->setSelected(first);
}

void MenuManager::ResetRebinds() {
  NewInput::ResetRebinds();
  OnMenuUpdate.Notify(true);
}

}  // namespace Quorvane::Examples
