// A menu that one action opens and closes: while closed the player's action
// map is current and the menu's content (the direct children of this script's
// node) is hidden; while open the menu's map is current and the content shows.
// Every opening, closing and reset is announced through OnMenuUpdate, so that
// rebinding buttons refresh their labels.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {
class Node;
class UISelectable;
}

namespace Quorvane::Examples {

// A static list of callbacks taking one bool.
class MenuUpdateNotification {
 public:
  using Callback = std::function<void(bool)>;
  // Returns an id for Remove.
  int Add(Callback callback);
  void Remove(int id);
  bool HasSubscribers() const { return !callbacks_.empty(); }
  size_t Count() const { return callbacks_.size(); }
  // A callback may add or remove subscriptions; those added meanwhile are not called.
  void Notify(bool value) const;
  void Clear() { callbacks_.clear(); }

 private:
  std::vector<std::pair<int, Callback>> callbacks_;
  int nextId_ = 1;
};

class MenuManager : public kelto::Script {
 public:
  // Subscribers hear the menu's new open state, and true after a reset.
  static MenuUpdateNotification OnMenuUpdate;

  // Must exist under this name in both maps.
  std::string menuActionName;
  std::string playerActionMapName;
  std::string menuActionMapName;

  bool isOpened() const { return _isOpened; }
  const std::string& currentMenuActionName() const { return _currentMenuActionName; }

  void onLoad() override;
  void onUpdate() override;
  // Resets every rebind of the registered handle, then tells the subscribers (true).
  void ResetRebinds();
  // Closes the menu when it is open, as its key does (Escape or pad B on it).
  void CloseMenu();

 private:
  const std::string& ActionMap() const { return _isOpened ? menuActionMapName : playerActionMapName; }
  std::string MenuActionName() const { return ActionMap() + "/" + menuActionName; }
  void UpdateMenu();
  // Opening puts the UI selection inside the menu (a control marked
  // selectOnActivate first) and closing gives it back, so keys and the pad
  // work the menu at once.
  void MoveSelection();
  // After the menu opened or closed: tells the subscribers, switches the
  // action map, shows or hides the menu and moves the selection.
  void opened();

  kelto::Handle<kelto::Node> _transform;
  kelto::Handle<kelto::UISelectable> _selectionBefore;
  std::string _currentMenuActionName;
  bool _isOpened = false;
};

}  // namespace Quorvane::Examples
