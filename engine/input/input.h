// Keyboard keys and gamepad buttons as KeyIds (held, pressed this frame,
// released this frame), raw named axes from -1 to 1, and the pointer. The
// platform back end (or an input script, or a test) feeds it before each frame.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/gui_event.h"
#include "engine/core/key_id.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/axis_definition.h"

namespace kelto {

// Feeding model: each frame starts with beginFrame(), which forgets the
// previous frame's presses and releases; then events arrive (setKey,
// setPadButton, setPointerButton ...). A key that goes down and up between two
// frames still reads as pressed (and held) for that one frame, so quick taps
// are never lost.
//
// attach(world) installs the Input-phase hook that calls beginFrame() and then
// every feeder (the platform's event pump, an input script); it also makes key
// and pointer changes queue GUI events in the world. Tests that drive Input by
// hand without attaching call beginFrame()/setKey() themselves; attached tests
// use queueKey(), which is applied right after the next beginFrame().
class Input : public Service {
 public:
  static constexpr int kPointerButtons = 3;  // left, right, middle

  Input() = default;
  ~Input() override;

  // --- keys (keyboard keys and gamepad buttons, any pad) -------------------
  bool held(KeyId k) const { return now_[idx(k)] || down_[idx(k)]; }
  bool pressed(KeyId k) const { return down_[idx(k)]; }
  bool released(KeyId k) const { return up_[idx(k)]; }
  // Every key that went down this frame, in KeyId order (rebinding captures).
  std::vector<KeyId> pressedKeys() const;

  // --- named axes ------------------------------------------------------------
  // Raw value of a named axis: keys (-1, 0 or 1) plus sticks past their dead
  // zone, summed over every definition of that name and clamped to [-1, 1]; no
  // smoothing. An override (input scripts) replaces the sum. 0 for unknown names.
  virtual float axisRaw(std::string_view name) const;
  bool hasAxis(std::string_view name) const;
  void setAxes(std::vector<AxisDefinition> axes) { axes_ = std::move(axes); }
  const std::vector<AxisDefinition>& axes() const { return axes_; }
  void setAxisOverride(const std::string& name, float value);
  void clearAxisOverride(const std::string& name);

  // --- gamepads --------------------------------------------------------------
  // Pads are identified by the back end's id (SDL's joystick instance id).
  void addPad(int pad);
  // Releases every button the pad held and forgets its sticks.
  void removePad(int pad);
  int padCount() const { return static_cast<int>(pads_.size()); }
  std::vector<int> padIds() const;
  // button: 0..14 in the JoystickButton order (A, B, X, Y, LeftShoulder,
  // RightShoulder, Back, Start, LeftStick, RightStick, DPadUp, DPadDown,
  // DPadLeft, DPadRight, Guide). Unknown pads are added on first use.
  void setPadButton(int pad, int button, bool down);
  // value in [-1, 1]; sticks: +x right, +y down (as the hardware reports).
  void setPadAxis(int pad, PadAxis axis, float value);
  // The raw value of a stick or trigger on one pad (0 for unknown pads).
  float padAxis(int pad, PadAxis axis) const;

  // --- pointer (mouse, or the first finger on a touch screen) -----------------
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld(int button = 0) const;
  bool pointerPressed(int button = 0) const;
  bool pointerReleased(int button = 0) const;
  void movePointer(Vec2 pos);
  // fromTouch: a finger plays the pointer (buttons then work by touch too).
  void setPointerButton(int button, bool down, Vec2 pos, bool fromTouch = false);
  // Whether the pointer's latest press came from a finger rather than a mouse.
  bool pointerFromTouch() const { return pointerFromTouch_; }

  // --- touches: every finger on a touch screen, in pixels like the pointer --
  struct Touch {
    int64_t id = 0;
    Vec2 position;
    bool began = false;  // went down this frame
    bool ended = false;  // lifted this frame (it is gone next frame)
  };
  // The fingers down now, and those lifted this frame.
  const std::vector<Touch>& touches() const { return touches_; }
  void setTouch(int64_t id, bool down, Vec2 pos);
  void moveTouch(int64_t id, Vec2 pos);

  // --- feeding -----------------------------------------------------------------
  void beginFrame();
  void setKey(KeyId k, bool down);
  void queueKey(KeyId k, bool down) { queued_.push_back({k, down}); }
  void attach(World& world);
  // Feeders run in the Input phase after beginFrame(), in the order added.
  int addFeeder(std::function<void(Input&)> feeder);
  void removeFeeder(int id);

 protected:
  static size_t idx(KeyId k) {
    auto i = static_cast<size_t>(k.index());
    return i < kKeys ? i : 0;
  }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static constexpr int kPadButtons = 15;

 private:
  struct Pad {
    std::array<bool, kPadButtons> buttons{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> axes{};
  };
  // Recomputes a key from its direct state and every pad, noting transitions.
  void refreshKey(size_t i);
  void queueGui(GuiEventType type, KeyId key);
  float definitionValue(const AxisDefinition& d) const;

  std::array<bool, kKeys> direct_{};  // keyboard, scripts, tests
  std::array<bool, kKeys> now_{};     // direct or any pad
  std::array<bool, kKeys> down_{};    // went down this frame
  std::array<bool, kKeys> up_{};      // went up this frame
  std::map<int, Pad> pads_;
  std::vector<AxisDefinition> axes_;
  std::map<std::string, float, std::less<>> overrides_;
  Vec2 pointer_;
  std::array<bool, kPointerButtons> pointerNow_{}, pointerDown_{}, pointerUp_{};
  bool pointerFromTouch_ = false;
  std::vector<Touch> touches_;
  std::vector<std::pair<KeyId, bool>> queued_;
  World* world_ = nullptr;
  int hookId_ = 0;
  std::vector<std::pair<int, std::function<void(Input&)>>> feeders_;
  int nextFeeder_ = 1;
};

}  // namespace kelto
