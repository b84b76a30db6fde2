/*
 * Decides which state a control shows, tints its image to match, and carries out clicks, side keys
 * and toggling. Activation joins the control to the world's UISelection, which from then on sets
 * the hover and press flags, asks for the tint to be rewritten and passes on confirm and side
 * keys. Deactivation clears those flags and leaves the selection's list.
 */
#include "engine/ui/ui_selectable.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_selection.h"
#include "engine/ui/ui_toggle.h"

namespace kelto {

// The group state is asked for on each call, so a group that is switched off stops the control
// without touching its own interactable flag.
bool UISelectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupStateOf(object()).interactable;
}

// The order of the tests is the priority: a control that is pressed, selected and hovered at once
// shows Pressed, and one that is not interactable shows Disabled whatever else holds.
UISelectable::State UISelectable::visualState() const {
  if (!isInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  // The selection's colour wins over the hover light.
  const UISelection* sel = world().service<UISelection>();
  // Looked up with service rather than UISelection::of, so merely asking for the state never
  // creates a selection.
  if (sel && sel->selected() == this) return State::Selected;
  if (hovered_) return State::Highlighted;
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

// Selecting here also runs onSelect, through setSelected. When several controls with
// selectOnActivate come up together, the first takes the selection and the others find it active
// and leave it.
void UISelectable::onActivate() {
  UISelection& sel = UISelection::of(world());
  sel.addSelectable(*this);
  // A selection left on a menu that has since closed counts as none.
  UISelectable* cur = sel.selected();
  if (selectOnActivate && (!cur || !cur->isActiveAndEnabled())) sel.setSelected(this);
  applyVisuals();
}

// The flags are cleared first so that a control hidden in mid-press does not come back looking
// pressed. The tint is written here because the selection's refresh skips inactive controls.
void UISelectable::onDeactivate() {
  hovered_ = pressed_ = false;
  if (auto* sel = world().service<UISelection>()) sel->removeSelectable(*this);
  applyVisuals();
}

void UIButton::click() {
  if (!isInteractable()) return;
  onClick.invoke();
}

// Returning true tells UISelection that the key is used up, so it does not move on to a neighbour.
// In Press mode with onStepBack filled, -1 runs onStepBack and 1 clicks; click makes its own
// interactable check, onStepBack needs the one here.
bool UIButton::takeHorizontalKey(int direction) {
  switch (sideKeys) {
    case SideKeys::Stay: return true;
    case SideKeys::Press:
      if (direction < 0 && onStepBack.size() > 0) {
        if (isInteractable()) onStepBack.invoke();
      } else {
        click();
      }
      return true;
    default: return false;
  }
}

// Left and right both flip the value, so neither key moves the selection off a toggle.
bool UIToggle::takeHorizontalKey(int /*direction*/) {
  if (isInteractable()) toggle();
  return true;
}

// The value and the graphic are up to date before the listeners run. Setting true twice on a
// toggle that was off invokes onValueChanged once, with 1; the second call only refreshes the
// graphic.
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

// Runs for each active toggle on every refresh of the selection, so it writes only on a
// difference. That also lets a direct write to isOn reach the graphic.
void UIToggle::refreshGraphic() {
  if (UIImage* g = graphic.get(); g && g->enabled() != isOn) g->setEnabled(isOn);
  if (SceneObject* o = graphicObject.get(); o && o->activeSelf() != isOn) o->setActive(isOn);
}

// The graphic is set before the base class may select the toggle, so onSelect listeners find it
// matching isOn.
void UIToggle::onActivate() {
  refreshGraphic();
  UISelectable::onActivate();
}

// submit is virtual, so the op registered here reaches the button's or toggle's own version.
KELTO_COMPONENT(UISelectable, Component) {
  t.field("interactable", &UISelectable::interactable, "off: the control takes no clicks, no confirm and shows the disabled colour");
  t.field("targetGraphic", &UISelectable::targetGraphic, "the image whose tint shows the state (the control's own image when unset)");
  t.field("normalColor", &UISelectable::normalColor, "the tint at rest");
  t.field("highlightedColor", &UISelectable::highlightedColor, "the tint while the pointer is over it");
  t.field("pressedColor", &UISelectable::pressedColor, "the tint while it is pressed");
  t.field("selectedColor", &UISelectable::selectedColor, "the tint while the keys or the pad rest on it");
  t.field("disabledColor", &UISelectable::disabledColor, "the tint while it is not interactable");
  t.field("selectOnActivate", &UISelectable::selectOnActivate, "becomes the selection on coming to life when nothing active is selected (a menu opened with a pad has somewhere to start)");
  t.field("navigable", &UISelectable::navigable, "off: for the pointer only; keys and pad pass it by, a press does not select it");
  t.field("onSelect", &UISelectable::onSelect, "run each time it becomes the selection (keys, pad or pointer)");
  t.op("setInteractable", &UISelectable::setInteractable);
  t.op("submit", &UISelectable::submit);
  t.op("select", &UISelectable::select, "makes this control the current selection");
}

KELTO_COMPONENT(UIButton, UISelectable) {
  t.field("onClick", &UIButton::onClick, "called when the button is clicked, tapped or confirmed");
  t.field("sideKeys", &UIButton::sideKeys,
          "what Left and Right do while it is selected: 0 move the selection, 1 nothing, 2 press it (a row that "
          "steps through values)");
  t.field("onStepBack", &UIButton::onStepBack,
          "with sideKeys 2, what Left runs instead of onClick (a row that steps back); empty: Left presses too");
  t.op("click", &UIButton::click);
}

KELTO_COMPONENT(UIToggle, UISelectable) {
  t.field("isOn", &UIToggle::isOn, "whether the toggle is on");
  t.field("graphic", &UIToggle::graphic, "a check-mark image shown exactly while on");
  t.field("graphicObject", &UIToggle::graphicObject, "or a whole object, active exactly while on");
  t.field("onValueChanged", &UIToggle::onValueChanged, "called with 1 or 0 when the value changes");
  t.op("setIsOn", &UIToggle::setIsOn);
  t.op("setIsOnWithoutNotify", &UIToggle::setIsOnWithoutNotify);
  t.op("toggle", &UIToggle::toggle);
}

}  // namespace kelto
