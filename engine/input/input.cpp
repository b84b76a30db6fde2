#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/gui_event.h"

namespace kelto {
namespace {

size_t padButtonKey(int button) { return static_cast<size_t>(Key::JoystickButton0) + static_cast<size_t>(button); }

bool validButton(int b) { return b >= 0 && b < Input::kPointerButtons; }

}  // namespace

Input::~Input() {
  if (world_ && hookId_) world_->removePhaseHook(hookId_);
}

// ---------------------------------------------------------------- frames

void Input::beginFrame() {
  down_.fill(false);
  up_.fill(false);
  pointerDown_.fill(false);
  pointerUp_.fill(false);
  std::erase_if(touches_, [](const Touch& t) { return t.ended; });
  for (Touch& t : touches_) t.began = false;
  auto queued = std::move(queued_);
  queued_.clear();
  for (auto& [k, d] : queued) setKey(k, d);
}

void Input::attach(World& world) {
  if (world_ && hookId_) world_->removePhaseHook(hookId_);
  world_ = &world;
  hookId_ = world.addPhaseHook(FramePhase::Input, [this] {
    beginFrame();
    auto feeders = feeders_;  // a feeder may remove itself
    for (auto& [id, f] : feeders) f(*this);
  });
}

int Input::addFeeder(std::function<void(Input&)> feeder) {
  int id = nextFeeder_++;
  feeders_.emplace_back(id, std::move(feeder));
  return id;
}

void Input::removeFeeder(int id) {
  std::erase_if(feeders_, [id](auto& f) { return f.first == id; });
}

void Input::queueGui(GuiEventType type, KeyId key) {
  if (!world_) return;
  GuiEvent e;
  e.type = type;
  e.key = key;
  e.pointer = pointer_;
  world_->queueGuiEvent(e);
}

// ---------------------------------------------------------------- keys

void Input::refreshKey(size_t i) {
  bool v = direct_[i];
  if (!v && i >= padButtonKey(0) && i < padButtonKey(kPadButtons)) {
    size_t b = i - padButtonKey(0);
    for (auto& [id, pad] : pads_) v = v || pad.buttons[b];
  }
  if (v == now_[i]) return;
  now_[i] = v;
  KeyId k(static_cast<Key>(i));
  if (v) {
    down_[i] = true;
    queueGui(GuiEventType::KeyDown, k);
  } else {
    up_[i] = true;
    queueGui(GuiEventType::KeyUp, k);
  }
}

void Input::setKey(KeyId k, bool down) {
  size_t i = idx(k);
  if (i == 0) return;  // Key::None is never held
  direct_[i] = down;
  refreshKey(i);
}

std::vector<KeyId> Input::pressedKeys() const {
  std::vector<KeyId> out;
  for (size_t i = 1; i < kKeys; ++i)
    if (down_[i]) out.emplace_back(static_cast<Key>(i));
  return out;
}

// ---------------------------------------------------------------- pads

std::vector<int> Input::padIds() const {
  std::vector<int> ids;
  for (auto& [id, pad] : pads_) ids.push_back(id);
  return ids;
}

void Input::addPad(int pad) { pads_.try_emplace(pad); }

void Input::removePad(int pad) {
  if (pads_.erase(pad) == 0) return;
  for (int b = 0; b < kPadButtons; ++b) refreshKey(padButtonKey(b));
}

void Input::setPadButton(int pad, int button, bool down) {
  if (button < 0 || button >= kPadButtons) return;
  pads_[pad].buttons[static_cast<size_t>(button)] = down;
  refreshKey(padButtonKey(button));
}

void Input::setPadAxis(int pad, PadAxis axis, float value) {
  if (axis == PadAxis::Count) return;
  pads_[pad].axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

float Input::padAxis(int pad, PadAxis axis) const {
  auto it = pads_.find(pad);
  if (it == pads_.end() || axis == PadAxis::Count) return 0;
  return it->second.axes[static_cast<size_t>(axis)];
}

// ---------------------------------------------------------------- axes

bool Input::hasAxis(std::string_view name) const {
  return std::any_of(axes_.begin(), axes_.end(), [&](auto& d) { return d.name == name; });
}

void Input::setAxisOverride(const std::string& name, float value) { overrides_[name] = value; }

void Input::clearAxisOverride(const std::string& name) { overrides_.erase(name); }

float Input::definitionValue(const AxisDefinition& d) const {
  float v = 0;
  if (std::any_of(d.positive.begin(), d.positive.end(), [&](KeyId k) { return held(k); })) v += 1;
  if (std::any_of(d.negative.begin(), d.negative.end(), [&](KeyId k) { return held(k); })) v -= 1;
  if (d.padAxis)
    for (auto& [id, pad] : pads_) v += d.stickValue(pad.axes[static_cast<size_t>(*d.padAxis)]);
  return v;
}

float Input::axisRaw(std::string_view name) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return std::clamp(it->second, -1.0f, 1.0f);
  float sum = 0;
  for (auto& d : axes_)
    if (d.name == name) sum += definitionValue(d);
  return std::clamp(sum, -1.0f, 1.0f);
}

// ---------------------------------------------------------------- pointer

bool Input::pointerHeld(int button) const {
  if (!validButton(button)) return false;
  auto b = static_cast<size_t>(button);
  return pointerNow_[b] || pointerDown_[b];
}

bool Input::pointerPressed(int button) const {
  return validButton(button) && pointerDown_[static_cast<size_t>(button)];
}

bool Input::pointerReleased(int button) const {
  return validButton(button) && pointerUp_[static_cast<size_t>(button)];
}

void Input::movePointer(Vec2 pos) {
  if (pos == pointer_) return;
  pointer_ = pos;
  queueGui(GuiEventType::PointerMove, KeyId{});
}

void Input::setPointerButton(int button, bool down, Vec2 pos, bool fromTouch) {
  movePointer(pos);
  if (!validButton(button)) return;
  auto b = static_cast<size_t>(button);
  if (pointerNow_[b] == down) return;
  pointerNow_[b] = down;
  if (down) pointerFromTouch_ = fromTouch;
  (down ? pointerDown_ : pointerUp_)[b] = true;
  // The GUI reacts to the primary button only; the others are read by polling.
  if (button == 0) queueGui(down ? GuiEventType::PointerDown : GuiEventType::PointerUp, KeyId{});
}

// ---------------------------------------------------------------- touches

void Input::setTouch(int64_t id, bool down, Vec2 pos) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id && !t.ended; });
  if (down) {
    if (it != touches_.end()) {
      it->position = pos;
      return;
    }
    touches_.push_back({id, pos, true, false});
  } else if (it != touches_.end()) {
    it->position = pos;
    it->ended = true;
  }
}

void Input::moveTouch(int64_t id, Vec2 pos) {
  for (Touch& t : touches_)
    if (t.id == id && !t.ended) t.position = pos;
}

}  // namespace kelto
