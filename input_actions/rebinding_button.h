// A button that shows the current control of one binding of an action and,
// when clicked, waits for the next key (or pad button) and rebinds to it.
//
// While it waits its label is hidden and its `waitingLabel` (if any) shows;
// key navigation of the UI is held off, so arrows and the confirm key can be
// bound too. The key is held until the capture routine has read it, however
// many GUI events follow in the same frame. Escape cancels and keeps the old
// binding (so Escape itself cannot be bound), as do a control of the other
// device and a pointer press. Only one button waits at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_text.h"

namespace Quorvane::Examples {

class RebindingButton : public kelto::Script {
 public:
  static constexpr const char* INPUT_DEVICE = "<Keyboard>/";
  static constexpr const char* GAMEPAD_DEVICE = "<Gamepad>/";
  static constexpr const char* NULL_INPUT = "NULL";

  std::string actionName;
  int32_t bindingIndex = 0;
  // Which device's controls a capture takes: INPUT_DEVICE or GAMEPAD_DEVICE.
  std::string device = INPUT_DEVICE;
  // Shown instead of the label while waiting for a key (optional).
  kelto::Handle<kelto::SceneObject> waitingLabel;

  // Hooks for a page that hosts buttons. beforeRebind sees the captured path
  // and returns false to keep the button from rebinding (the page then decides).
  std::function<void(RebindingButton&)> captureStarted;
  std::function<bool(RebindingButton&, const std::string& path)> beforeRebind;
  std::function<void(RebindingButton&, bool rebound)> captureEnded;

  // The button waiting for a key, or null.
  static RebindingButton* Capturing();
  bool capturing() const { return Capturing() == this; }
  const std::string& bindingPath() const { return _bindingPath; }
  kelto::UIText* textUI() const { return _textUI.get(); }

  void onStart() override;
  void onActivate() override;
  void onDeactivate() override;
  void onGui(const kelto::GuiEvent& event) override;

  void StartRebinding();
  // Stops waiting and keeps the old binding; nothing when not waiting.
  void CancelRebinding();
  void ResetRebind();
  // Shows the binding's current name.
  void Refresh() { SetTextUI(); }

 private:
  void ResetRebinds(bool cache);
  void SetTextUI();
  void RefreshSameAction();
  void OnComplete(bool rebound);
  kelto::Routine WaitForRebind();

  std::string _bindingPath = NULL_INPUT;
  kelto::Handle<kelto::UIText> _textUI;
  int _subscription = 0;
  uint64_t _captureFrame = 0;
  bool _restoreNavigation = false;
};

}  // namespace Quorvane::Examples
