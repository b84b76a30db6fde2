// A panel that has the keys and the pad to itself while it is open (a
// confirmation, an options screen, the pause panel): the groups behind it
// stop reacting, the selection starts on its first control, the cancel keys
// (Escape, pad B) run onCancel and close it, and closing hands the selection
// back to the control that had it. Of several open panels only the one opened
// last hears the cancel keys, and none does while key navigation is off (a
// control waits for a key to take).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/key_id.h"

namespace kelto {

class UIGroup;
class UISelectable;

class UIModalPanel : public Component {
 public:
  // Made non-interactable while the panel is open, then given back their own setting.
  std::vector<Handle<UIGroup>> blockedGroups;
  // Where the selection goes when the panel opens; unset keeps it.
  Handle<UISelectable> firstSelected;
  std::vector<KeyId> cancelKeys{Key::Escape, Key::JoystickButton1};
  // Invoked by a cancel key; the panel then closes itself unless told not to.
  EventHook onCancel;
  bool closeOnCancel = true;
  // Whether closing gives the selection back to the control selected when the
  // panel opened (off where a script looks after the selection itself).
  bool givesSelectionBack = true;

  // Deactivates the panel's object.
  void close();
  // Runs what a cancel key runs.
  void cancel();
  // What one of the panel's own cancel keys does, for a key the panel does not
  // know itself (a control the player rebinds): nothing in the frame the panel
  // opened, while another panel is over it, or when that press has closed a
  // panel already; otherwise cancel().
  void cancelByKey();
  // Open, and opened after every other open panel.
  bool isTopmost() const;
  // How many panels are open in the world now.
  static size_t openCount(World& world);

  void onActivate() override;
  void onDeactivate() override;
  void onUpdate() override;

 private:
  // Whether a cancel key reaches the panel in this frame.
  bool takesKeysNow() const;
  std::vector<std::pair<Handle<UIGroup>, bool>> blockedWas_;
  Handle<UISelectable> returnTo_;
  uint64_t openedFrame_ = 0;
};

}  // namespace kelto
