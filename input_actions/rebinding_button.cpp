/*
 * Runs the capture of one key as a small state machine spread over GUI events and a routine.
 * StartRebinding claims the shared capture handle, onGui stores the first acceptable path, and
 * WaitForRebind picks it up, asks the hook and rebinds. Every ending, whether rebound, refused,
 * cancelled or deactivated, goes through OnComplete, which undoes what the start changed. The
 * menu's notification makes active buttons read their labels again.
 */
#include "input_actions/rebinding_button.h"

#include "engine/core/gui_event.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/control_path.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_selection.h"
#include "input_actions/menu_manager.h"
#include "input_actions/new_input.h"

namespace Quorvane::Examples {

namespace {
// Shared by all buttons; being the one record of who is capturing, it is what keeps two from
// waiting at once.
kelto::Handle<RebindingButton> capturingButton;
}  // namespace
KELTO_STATIC_RESET({ capturingButton = nullptr; });

KELTO_COMPONENT(RebindingButton, kelto::Script) {
  t.field("actionName", &RebindingButton::actionName, "the action whose binding it shows and rebinds (\"Action\" or \"Map/Action\")").means(kelto::meaning::kActionName);
  t.field("bindingIndex", &RebindingButton::bindingIndex, "which binding of the action, from 0");
  t.field("device", &RebindingButton::device, "whose controls a wait takes: \"<Keyboard>/\" or \"<Gamepad>/\"");
  t.field("waitingLabel", &RebindingButton::waitingLabel, "shown instead of the label while waiting for a key");
  t.op("StartRebinding", &RebindingButton::StartRebinding, "waits for the next key (or pad button) and rebinds to it");
  t.op("CancelRebinding", &RebindingButton::CancelRebinding, "stops waiting and keeps the old binding");
  t.op("ResetRebind", &RebindingButton::ResetRebind, "puts the binding back to its default (index 0: every binding of the action)");
}

RebindingButton* RebindingButton::Capturing() { return capturingButton.get(); }

void RebindingButton::onStart() {
  auto texts = object().getInChildren<kelto::UIText>(true);
  _textUI.reset(texts.empty() ? nullptr : texts.front());
  SetTextUI();
}

void RebindingButton::onActivate() {
  // The callback holds a bare pointer to this button, so onDeactivate has to remove it. The test
  // for 0 prevents a second subscription.
  if (!_subscription) _subscription = MenuManager::OnMenuUpdate.Add([this](bool cache) { ResetRebinds(cache); });
  // A binding may have changed while the button was hidden (a menu's
  // notification comes before its content shows).
  if (_textUI) SetTextUI();
}

void RebindingButton::onDeactivate() {
  if (_subscription) MenuManager::OnMenuUpdate.Remove(_subscription);
  _subscription = 0;
  // Its routine stops with it; the label and the UI's keys must come back.
  if (capturing()) OnComplete(false);
}

void RebindingButton::ResetRebinds(bool) { SetTextUI(); }

void RebindingButton::SetTextUI() {
  if (kelto::UIText* t = _textUI.get()) t->text = NewInput::GetBindingName(actionName, bindingIndex);
}

void RebindingButton::ResetRebind() {
  NewInput::ResetRebind(actionName, bindingIndex);
  SetTextUI();
  // Index 0 resets the whole action.
  RefreshSameAction();
}

void RebindingButton::RefreshSameAction() {
  // Other buttons of this action (a label elsewhere that shows its key) must
  // not go on showing the old name.
  std::vector<kelto::Handle<RebindingButton>> same;
  // Handles are gathered first and tested again before use. Names are compared as written, so
  // "Jump" and "Menu/Jump" do not match here.
  for (kelto::Component* c : world().activeComponents())
    if (auto* b = dynamic_cast<RebindingButton*>(c); b && b != this && b->actionName == actionName) same.emplace_back(b);
  for (auto& b : same)
    if (b) b->SetTextUI();
}

void RebindingButton::onGui(const kelto::GuiEvent& e) {
  if (!object().activeInHierarchy()) return;
  if (!capturing() || _bindingPath != NULL_INPUT) return;
  // The events of the frame the capture began were there before it: the
  // confirm key or click that started it is not the key to bind.
  if (world().clock().frameCount() == _captureFrame) return;
  if (e.type == kelto::GuiEventType::PointerDown) {
    CancelRebinding();
    return;
  }
  if (e.type != kelto::GuiEventType::KeyDown || e.key == kelto::KeyId()) return;
  if (e.key == kelto::Key::Escape) {
    CancelRebinding();
    return;
  }
  std::string path = kelto::controlPathOf(e.key);
  // With device "<Keyboard>/", the path "<Keyboard>/k" passes, while one starting with
  // "<Gamepad>/" ends the wait.
  if (!path.starts_with(device)) {
    CancelRebinding();
    return;
  }
  // Only stored here; the routine does the rebinding. From now on the path differs from
  // NULL_INPUT, so further events are turned away at the top.
  _bindingPath = path;
}

void RebindingButton::StartRebinding() {
  if (capturing()) return;
  // Must precede the claim below: once the handle points here, the other button no longer counts
  // as capturing and its cancel would do nothing, leaving its label hidden.
  if (RebindingButton* other = Capturing()) other->CancelRebinding();
  if (kelto::UIText* t = _textUI.get()) t->setEnabled(false);
  if (kelto::SceneObject* w = waitingLabel.get()) w->setActive(true);
  _bindingPath = NULL_INPUT;
  capturingButton.reset(this);
  // Started between frames, the coming frame's events are new.
  _captureFrame = world().inFrame() ? world().clock().frameCount() : world().clock().frameCount() - 1;
  // Navigation is noted for restoring only if it was on, so a UI that had it off keeps it off.
  if (auto* sel = world().service<kelto::UISelection>(); sel && sel->keyNavigation) {
    sel->keyNavigation = false;
    _restoreNavigation = true;
  }
  if (captureStarted) captureStarted(*this);
  startRoutine(WaitForRebind());
}

void RebindingButton::CancelRebinding() {
  if (!capturing()) return;
  // A routine left waiting would wake at the next capture's key and handle it a second time.
  stopAllRoutines();
  OnComplete(false);
}

kelto::Routine RebindingButton::WaitForRebind() {
  co_await kelto::WaitUntil{[this] { return _bindingPath != NULL_INPUT; }};
  // A copy, because OnComplete puts the member back to NULL_INPUT.
  std::string path = _bindingPath;
  bool rebound = !beforeRebind || beforeRebind(*this, path);
  if (rebound) {
    NewInput::Rebind(actionName, path, bindingIndex);
    RefreshSameAction();
  }
  OnComplete(rebound);
}

void RebindingButton::OnComplete(bool rebound) {
  // Released first, so that the captureEnded hook at the end already finds no button waiting and
  // may start another capture.
  capturingButton = nullptr;
  if (_restoreNavigation)
    if (auto* sel = world().service<kelto::UISelection>()) sel->keyNavigation = true;
  _restoreNavigation = false;
  SetTextUI();
  if (kelto::UIText* t = _textUI.get()) t->setEnabled(true);
  if (kelto::SceneObject* w = waitingLabel.get()) w->setActive(false);
  _bindingPath = NULL_INPUT;
  if (captureEnded) captureEnded(*this, rebound);
}

}  // namespace Quorvane::Examples
