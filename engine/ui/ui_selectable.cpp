#include "engine/ui/ui_selectable.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_toggle.h"

namespace kelto {

bool UISelectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupStateOf(object()).interactable;
}

UISelectable::State UISelectable::visualState() const {
  if (!isInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  const UISelection* sel = world().service<UISelection>();
  if (sel && sel->selected() == this) return State::Selected;
  return State::Normal;
}

void UISelectable::applyVisuals() {
  UIImage* img = targetGraphic ? targetGraphic.get() : object().get<UIImage>();
  if (!img) return;
  switch (visualState()) {
    case State::Normal: img->tint = normalColor; break;
    case State::Highlighted: img->tint = highlightedColor; break;
    case State::Pressed: img->tint = pressedColor; break;
    case State::Selected: img->tint = selectedColor; break;
    case State::Disabled: img->tint = disabledColor; break;
  }
}

void UISelectable::select() { UISelection::of(world()).setSelected(this); }

void UISelectable::onActivate() {
  UISelection& sel = UISelection::of(world());
  sel.addSelectable(*this);
  // A selection left on a menu that has since closed counts as none.
  UISelectable* cur = sel.selected();
  if (selectOnActivate && (!cur || !cur->isActiveAndEnabled())) sel.setSelected(this);
  applyVisuals();
}

void UISelectable::onDeactivate() {
  hovered_ = pressed_ = false;
  if (auto* sel = world().service<UISelection>()) sel->removeSelectable(*this);
  applyVisuals();
}

void UIButton::click() {
  if (!isInteractable()) return;
  onClick.invoke();
}

void UIToggle::setIsOn(bool on) {
  if (isOn == on) {
    refreshGraphic();
    return;
  }
  isOn = on;
  refreshGraphic();
  onValueChanged.invoke(on ? 1 : 0);
}

void UIToggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  refreshGraphic();
}

void UIToggle::submit() {
  if (isInteractable()) toggle();
}

void UIToggle::refreshGraphic() {
  if (UIImage* g = graphic.get(); g && g->enabled() != isOn) g->setEnabled(isOn);
  if (SceneObject* o = graphicObject.get(); o && o->activeSelf() != isOn) o->setActive(isOn);
}

void UIToggle::onActivate() {
  refreshGraphic();
  UISelectable::onActivate();
}

KELTO_COMPONENT(UISelectable, Component) {
  t.field("interactable", &UISelectable::interactable);
  t.field("targetGraphic", &UISelectable::targetGraphic);
  t.field("normalColor", &UISelectable::normalColor);
  t.field("highlightedColor", &UISelectable::highlightedColor);
  t.field("pressedColor", &UISelectable::pressedColor);
  t.field("selectedColor", &UISelectable::selectedColor);
  t.field("disabledColor", &UISelectable::disabledColor);
  t.field("selectOnActivate", &UISelectable::selectOnActivate);
  t.field("navigable", &UISelectable::navigable, "off: for the pointer only; keys and pad pass it by, a press does not select it");
  t.op("setInteractable", &UISelectable::setInteractable);
  t.op("submit", &UISelectable::submit);
  t.op("select", &UISelectable::select, "makes this control the current selection");
}

KELTO_COMPONENT(UIButton, UISelectable) {
  t.field("onClick", &UIButton::onClick);
  t.op("click", &UIButton::click);
}

KELTO_COMPONENT(UIToggle, UISelectable) {
  t.field("isOn", &UIToggle::isOn);
  t.field("graphic", &UIToggle::graphic);
  t.field("graphicObject", &UIToggle::graphicObject);
  t.field("onValueChanged", &UIToggle::onValueChanged);
  t.op("setIsOn", &UIToggle::setIsOn);
  t.op("setIsOnWithoutNotify", &UIToggle::setIsOnWithoutNotify);
  t.op("toggle", &UIToggle::toggle);
}

}  // namespace kelto
