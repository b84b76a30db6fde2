#include "engine/ui/ui_modal_panel.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_selection.h"

namespace kelto {
namespace {

// The open panels of a world, in the order they opened.
class OpenModalPanels : public Service {
 public:
  static OpenModalPanels& of(World& w) {
    if (auto* s = w.service<OpenModalPanels>()) return *s;
    return w.setService(std::make_unique<OpenModalPanels>());
  }
  void push(UIModalPanel* p) {
    remove(p);
    open_.emplace_back(p);
  }
  void remove(UIModalPanel* p) {
    std::erase_if(open_, [p](const Handle<UIModalPanel>& h) { return !h || h.get() == p; });
  }
  // One cancel key press closes one panel, not the one under it as well.
  bool takeCancel(uint64_t frame) {
    if (frame == lastCancel_) return false;
    lastCancel_ = frame;
    return true;
  }
  size_t count() const {
    size_t n = 0;
    for (const auto& h : open_)
      if (UIModalPanel* p = h.get(); p && p->isActiveAndEnabled()) ++n;
    return n;
  }
  UIModalPanel* top() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (UIModalPanel* p = it->get(); p && p->isActiveAndEnabled()) return p;
    return nullptr;
  }

 private:
  std::vector<Handle<UIModalPanel>> open_;
  uint64_t lastCancel_ = UINT64_MAX;
};

}  // namespace

void UIModalPanel::close() { object().setActive(false); }

void UIModalPanel::cancel() {
  onCancel.invoke();
  if (closeOnCancel) close();
}

size_t UIModalPanel::openCount(World& world) {
  auto* open = world.service<OpenModalPanels>();
  return open ? open->count() : 0;
}

bool UIModalPanel::isTopmost() const {
  auto* open = world().service<OpenModalPanels>();
  return open && open->top() == this;
}

void UIModalPanel::onActivate() {
  openedFrame_ = world().clock().frameCount();
  OpenModalPanels::of(world()).push(this);
  blockedWas_.clear();
  for (auto& g : blockedGroups)
    if (UIGroup* group = g.get()) {
      blockedWas_.emplace_back(g, group->interactable);
      group->interactable = false;
    }
  UISelection& sel = UISelection::of(world());
  returnTo_ = sel.selected();
  if (UISelectable* first = firstSelected.get()) sel.setSelected(first);
  // The press that opened the panel (a key its first button also answers to)
  // is not also a press of that button.
  sel.ignoreConfirmThisFrame();
}

void UIModalPanel::onDeactivate() {
  if (auto* open = world().service<OpenModalPanels>()) open->remove(this);
  // Given back in reverse, so a group blocked twice ends as it began.
  for (auto it = blockedWas_.rbegin(); it != blockedWas_.rend(); ++it)
    if (UIGroup* group = it->first.get()) group->interactable = it->second;
  blockedWas_.clear();
  if (UISelectable* back = returnTo_.get(); back && givesSelectionBack) UISelection::of(world()).setSelected(back);
  returnTo_ = nullptr;
}

bool UIModalPanel::takesKeysNow() const {
  // The key that opened the panel is still down in its first frame; and while
  // key navigation is off a control is waiting for a key of its own.
  return world().clock().frameCount() != openedFrame_ && isTopmost() && UISelection::of(world()).keyNavigation;
}

void UIModalPanel::cancelByKey() {
  if (isActiveAndEnabled() && takesKeysNow() && OpenModalPanels::of(world()).takeCancel(world().clock().frameCount()))
    cancel();
}

void UIModalPanel::onUpdate() {
  if (!takesKeysNow()) return;
  const Input* in = world().service<Input>();
  if (!in) return;
  if (std::any_of(cancelKeys.begin(), cancelKeys.end(), [in](KeyId k) { return k != KeyId() && in->pressed(k); }) &&
      OpenModalPanels::of(world()).takeCancel(world().clock().frameCount()))
    cancel();
}

KELTO_COMPONENT(UIModalPanel, Component) {
  t.field("blockedGroups", &UIModalPanel::blockedGroups, "groups behind the panel, switched off while it is open");
  t.field("firstSelected", &UIModalPanel::firstSelected, "selected when the panel opens (the safe answer of a question)");
  t.field("cancelKeys", &UIModalPanel::cancelKeys, "keys that cancel the panel opened last");
  t.field("onCancel", &UIModalPanel::onCancel, "invoked by a cancel key, before the panel closes");
  t.field("closeOnCancel", &UIModalPanel::closeOnCancel, "whether a cancel key also closes the panel");
  t.field("givesSelectionBack", &UIModalPanel::givesSelectionBack, "whether closing gives the selection back to the control selected when the panel opened (off where a script looks after the selection itself)");
  t.op("close", &UIModalPanel::close, "closes the panel and gives the selection back");
  t.op("cancel", &UIModalPanel::cancel, "what a cancel key does: onCancel, then close");
  t.op("cancelByKey", &UIModalPanel::cancelByKey, "cancel, for a key pressed outside the panel's own list (a rebindable control): not in the frame it opened, not under another panel, once per press");
}

}  // namespace kelto
