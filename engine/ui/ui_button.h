// A push button: its click callbacks run when it is clicked with the pointer
// or submitted while selected, only while it is active and interactable.
#pragma once

#include "engine/core/event_hook.h"
#include "engine/ui/ui_selectable.h"

namespace kelto {

class UIButton : public UISelectable {
 public:
  EventHook onClick;

  // Runs onClick when the button is active in the hierarchy and interactable.
  void click();
  void submit() override { click(); }
};

}  // namespace kelto
