// The current UI selection: one control that arrow keys and the gamepad d-pad
// move to the nearest neighbour in that direction and the confirm control
// submits; also the pointer's hover, press and click on the topmost control.
// Moving the pointer onto a control (not a control sliding under the pointer)
// selects it, and a navigation key puts the
// hover light out, so exactly one control looks chosen at any time.
//
// Keys are read from the Input service in the Gui phase of each frame (after
// the frame's scripts, before the per-event GUI pass); pointer events reach it
// through the canvases' GUI pass.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/key_id.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace kelto {

class UISelectable;
class SceneObject;
struct GuiEvent;

class UISelection : public Service {
 public:
  explicit UISelection(World& world);
  ~UISelection() override;
  UISelection(const UISelection&) = delete;
  UISelection& operator=(const UISelection&) = delete;

  // The world's selection, made (and hooked into the frame) on first use.
  static UISelection& of(World& world);

  UISelectable* selected() const { return selected_.get(); }
  SceneObject* selectedObject() const;
  void setSelected(UISelectable* s);
  // The first selectable on the object; null (or an object without one) clears.
  void setSelected(SceneObject* obj);

  // Submits the selected control (a button clicks, a toggle flips) when it is
  // active and interactable. True when it did.
  bool submit();
  // The same, but only when the selection is a button: what a "press the
  // selected button" control wants.
  bool submitButton();
  // Moves to the nearest interactable control whose centre lies in that
  // direction (screen, y up). With nothing selected, selects the first control.
  bool move(Vec2 direction);

  // The topmost control under a point (window pixels, origin top left, as
  // GUI events give it), or null when nothing or something else is on top.
  UISelectable* hitTest(Vec2 pointer) const;
  // Pointer and key events; KeyDown of a navigation or confirm key is ignored
  // here (the keys are read from the Input service once per frame).
  void handleEvent(const GuiEvent& e);
  // Called by each canvas's GUI pass; every event is handled once however many canvases pass it on.
  void handleEventOnce(const GuiEvent& e);
  // Key navigation and confirm from the Input service, then the state colours.
  void update();
  // The confirm keys of this frame submit nothing: a panel that one of them
  // opened (a pause bound to Return or pad A) must not press its own first
  // button with the same press.
  void ignoreConfirmThisFrame();
  // Writes every active control's state colour and toggle graphic.
  void refreshVisuals();

  // The controls the selection looks after: each one joins as it becomes
  // active and enabled and leaves when it stops, so the frame's refresh walks
  // only these, never every component of the world.
  void addSelectable(UISelectable& s);
  void removeSelectable(UISelectable& s);
  size_t selectableCount() const { return selectables_.size(); }

  UISelectable* hovered() const { return hovered_.get(); }

  // How far (pixels) the pointer may move between press and release and still
  // click the control it pressed, wherever that control has gone.
  static constexpr float kTapSlop = 8.0f;

  // The keys that move and confirm, any of which counts. The d-pad buttons
  // are the ones the platform reports (10 up, 11 down, 12 left, 13 right; see
  // docs/INPUT_SCRIPTS.md), so a real pad's d-pad moves the selection.
  std::vector<KeyId> upKeys{Key::UpArrow, Key::JoystickButton10};
  std::vector<KeyId> downKeys{Key::DownArrow, Key::JoystickButton11};
  std::vector<KeyId> leftKeys{Key::LeftArrow, Key::JoystickButton12};
  std::vector<KeyId> rightKeys{Key::RightArrow, Key::JoystickButton13};
  std::vector<KeyId> submitKeys{Key::Return, Key::JoystickButton0};
  bool keyNavigation = true;

 private:
  std::vector<UISelectable*> activeSelectables() const;
  void setHovered(UISelectable* s);

  World& world_;
  int hook_ = 0;
  // In the order they became active.
  std::vector<Handle<UISelectable>> selectables_;
  Handle<UISelectable> selected_;
  Handle<UISelectable> hovered_;
  Handle<UISelectable> pressed_;
  Vec2 pressedAt_;
  bool pointerSeen_ = false;
  Vec2 lastPointer_;
  const GuiEvent* lastEvent_ = nullptr;
  uint64_t lastEventFrame_ = 0;
  uint64_t noConfirmFrame_ = UINT64_MAX;
};

}  // namespace kelto
