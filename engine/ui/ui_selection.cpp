#include "engine/ui/ui_selection.h"

#include <cmath>
#include <limits>

#include "engine/core/gui_event.h"
#include "engine/input/input.h"
#include "engine/reflect/type_info.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_pass.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "engine/ui/ui_walk.h"

namespace kelto {

UISelection::UISelection(World& world) : world_(world) {
  hook_ = world_.addPhaseHook(FramePhase::Gui, [this] { update(); });
}

UISelection::~UISelection() { world_.removePhaseHook(hook_); }

UISelection& UISelection::of(World& world) {
  if (auto* s = world.service<UISelection>()) return *s;
  return world.setService(std::make_unique<UISelection>(world));
}

SceneObject* UISelection::selectedObject() const {
  UISelectable* s = selected();
  return s ? &s->object() : nullptr;
}

void UISelection::setSelected(UISelectable* s) {
  UISelectable* old = selected();
  selected_.reset(s);
  if (old && old != s) old->applyVisuals();
  if (s) s->applyVisuals();
  if (s && s != old) s->onSelect.invoke();
}

void UISelection::setSelected(SceneObject* obj) { setSelected(obj ? obj->get<UISelectable>() : nullptr); }

bool UISelection::submit() {
  UISelectable* s = selected();
  if (!s || !s->isInteractable()) return false;
  s->submit();
  return true;
}

bool UISelection::submitButton() {
  auto* b = dynamic_cast<UIButton*>(selected());
  if (!b || !b->isInteractable()) return false;
  b->click();
  return true;
}

std::vector<UISelectable*> UISelection::activeSelectables() const {
  std::vector<UISelectable*> out;
  for (auto& cc : canvasesInDrawOrder(world_))
    for (SceneObject* o : cc.objects)
      for (UISelectable* s : o->getAll<UISelectable>())
        if (s->isActiveAndEnabled()) out.push_back(s);
  return out;
}

bool UISelection::move(Vec2 dir) {
  Vec2 screen = UIScreen::sizeOf(world_);
  auto all = activeSelectables();
  UISelectable* cur = selected();
  if (!cur || !cur->isActiveAndEnabled()) {
    for (UISelectable* s : all)
      if (s->isInteractable() && s->navigable) {
        setSelected(s);
        return true;
      }
    return false;
  }
  dir = dir.normalized();
  const UIRectF curRect = screenRectOf(cur->object(), screen);
  Vec2 from = curRect.center();
  // Left and right stay on the control's own line when another control shares
  // it (a table's next cell, not a tab a little above it that happens to be
  // nearer). Otherwise, prefer controls within 45 degrees of the direction;
  // fall back to anything within about 63 degrees (never a control far off to
  // the side, such as a tab row above the button a player pressed Left on).
  const bool sideways = std::fabs(dir.x) > std::fabs(dir.y);
  UISelectable* bestLine = nullptr;
  UISelectable* bestCone = nullptr;
  UISelectable* bestAhead = nullptr;
  float lineDist = std::numeric_limits<float>::max(), coneDist = lineDist, aheadDist = lineDist;
  for (UISelectable* s : all) {
    if (s == cur || !s->isInteractable() || !s->navigable) continue;
    const UIRectF r = screenRectOf(s->object(), screen);
    Vec2 v = r.center() - from;
    float along = v.x * dir.x + v.y * dir.y;
    if (along <= 1e-3f) continue;
    float across = std::fabs(v.x * dir.y - v.y * dir.x);
    float d = v.sqrLength();
    const bool sameLine = sideways && r.y < curRect.y + curRect.height && curRect.y < r.y + r.height;
    if (sameLine && d < lineDist) {
      lineDist = d;
      bestLine = s;
    }
    if (across <= along && d < coneDist) {
      coneDist = d;
      bestCone = s;
    }
    if (across <= 2 * along && d < aheadDist) {
      aheadDist = d;
      bestAhead = s;
    }
  }
  UISelectable* next = bestLine ? bestLine : bestCone ? bestCone : bestAhead;
  if (!next) return false;
  setSelected(next);
  return true;
}

UISelectable* UISelection::hitTest(Vec2 pointer) const {
  Vec2 screen = UIScreen::sizeOf(world_);
  Vec2 p{pointer.x, screen.y - pointer.y};
  SceneObject* top = nullptr;
  for (auto& cc : canvasesInDrawOrder(world_))
    for (SceneObject* o : cc.objects) {
      bool target = false;
      if (auto* img = o->get<UIImage>(); img && img->enabled() && img->raycastTarget) target = true;
      if (auto* txt = o->get<UIText>(); txt && txt->enabled() && txt->raycastTarget) target = true;
      if (auto* sel = o->get<UISelectable>(); sel && sel->enabled()) target = true;
      if (!target || !screenRectOf(*o, screen).contains(p)) continue;
      if (!groupStateOf(*o).blocksRaycasts) continue;
      top = o;
    }
  // The control is the hit object or the nearest one above it (a button's label).
  for (SceneObject* o = top; o; o = o->node().parent() ? &o->node().parent()->object() : nullptr)
    if (auto* s = o->get<UISelectable>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

void UISelection::setHovered(UISelectable* s) {
  UISelectable* old = hovered();
  if (old == s) return;
  if (old) {
    old->hovered_ = false;
    old->applyVisuals();
  }
  hovered_.reset(s);
  if (s) {
    s->hovered_ = true;
    s->applyVisuals();
  }
}

void UISelection::handleEvent(const GuiEvent& e) {
  switch (e.type) {
    case GuiEventType::PointerMove: {
      // The first report is where the pointer happened to rest when the window
      // came up, not a player reaching for a control: it neither lights nor
      // selects anything, so the menu's own first selection stays the one lit.
      if (!pointerSeen_) {
        pointerSeen_ = true;
        lastPointer_ = e.pointer;
        break;
      }
      UISelectable* s = hitTest(e.pointer);
      UISelectable* before = hitTest(lastPointer_);
      lastPointer_ = e.pointer;
      // Only a pointer that moves onto a control reaches for it: one that slid
      // under a resting pointer (the title's signs follow the selection) is not
      // chosen, or the selection would wander off with every twitch.
      if (s == before) break;
      setHovered(s);
      // The pointer moved onto a control: that control is the selection, so
      // the keys carry on from it and only one control ever looks chosen.
      if (s && keyNavigation && s->navigable && s->isInteractable() && s != selected()) setSelected(s);
      break;
    }
    case GuiEventType::PointerDown: {
      pointerSeen_ = true;
      lastPointer_ = e.pointer;
      UISelectable* s = hitTest(e.pointer);
      setHovered(s);
      if (s && s->isInteractable()) {
        s->pressed_ = true;
        pressed_.reset(s);
        pressedAt_ = e.pointer;
        if (s->navigable) setSelected(s);
        s->pointerPressed(e.pointer);
      }
      break;
    }
    case GuiEventType::PointerUp: {
      UISelectable* down = pressed_.get();
      pressed_.reset();
      if (!down) break;
      down->pressed_ = false;
      down->applyVisuals();
      // A click needs the release over the control that was pressed, or a
      // pointer that stayed put: a menu that scrolls toward the control just
      // pressed must not lose the click because the control moved away.
      bool still = (e.pointer - pressedAt_).length() <= kTapSlop;
      if ((still || hitTest(e.pointer) == down) && down->isInteractable()) down->submit();
      break;
    }
    default:
      break;
  }
}

void UISelection::handleEventOnce(const GuiEvent& e) {
  uint64_t frame = world_.clock().frameCount();
  if (&e == lastEvent_ && frame == lastEventFrame_) return;
  lastEvent_ = &e;
  lastEventFrame_ = frame;
  handleEvent(e);
}

void UISelection::update() {
  // A renderer may come after the first canvas.
  UIPass::ensure(world_);
  const Input* in = world_.service<Input>();
  if (in && keyNavigation) {
    auto any = [in](const std::vector<KeyId>& keys) {
      for (KeyId k : keys)
        if (in->pressed(k)) return true;
      return false;
    };
    // A selected control may use left and right itself (a slider's value).
    auto horizontal = [this](int direction) {
      UISelectable* cur = selected();
      if (cur && cur->isInteractable() && cur->takeHorizontalKey(direction)) return;
      move({static_cast<float>(direction), 0});
    };
    bool up = any(upKeys), down = any(downKeys), left = any(leftKeys), right = any(rightKeys);
    // The keys took over: the pointer's hover light goes until it moves again,
    // so it never shows beside the selection the keys moved.
    if (up || down || left || right) setHovered(nullptr);
    if (up) move({0, 1});
    else if (down) move({0, -1});
    else if (left) horizontal(-1);
    else if (right) horizontal(1);
    if (any(submitKeys) && world_.clock().frameCount() != noConfirmFrame_) submit();
  }
  refreshVisuals();
}

void UISelection::ignoreConfirmThisFrame() { noConfirmFrame_ = world_.clock().frameCount(); }

void UISelection::addSelectable(UISelectable& s) {
  for (auto& h : selectables_)
    if (h.get() == &s) return;
  selectables_.emplace_back(&s);
  s.isToggle_ = s.type().isA(typeInfoStorage<UIToggle>());
}

void UISelection::removeSelectable(UISelectable& s) {
  std::erase_if(selectables_, [&s](const Handle<UISelectable>& h) { return !h || h.get() == &s; });
}

void UISelection::refreshVisuals() {
  // A toggle's graphic may switch controls on or off, so walk a copy.
  std::vector<Handle<UISelectable>> walk = selectables_;
  for (auto& h : walk) {
    UISelectable* s = h.get();
    if (!s || !s->isActiveAndEnabled()) continue;
    if (s->isToggle_) static_cast<UIToggle*>(s)->refreshGraphic();
    s->applyVisuals();
  }
}

}  // namespace kelto
