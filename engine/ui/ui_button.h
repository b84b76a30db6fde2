// A push button: its click callbacks run when it is clicked with the pointer
// or submitted while selected, only while it is active and interactable.
#pragma once

#include "engine/core/event_hook.h"
#include "engine/ui/ui_selectable.h"

namespace kelto {

class UIButton : public UISelectable {
 public:
  EventHook onClick;
  // What Left and Right (keys or d-pad) do while the button is selected.
  struct SideKeys {
    enum : int32_t { Move = 0, Stay = 1, Press = 2 };
  };
  int32_t sideKeys = SideKeys::Move;
  // With sideKeys Press: what Left runs instead of onClick (a row that steps
  // back through its values); empty, Left presses like Right.
  EventHook onStepBack;

  // Runs onClick when the button is active in the hierarchy and interactable.
  void click();
  void submit() override { click(); }
  bool takeHorizontalKey(int direction) override;
};

}  // namespace kelto
