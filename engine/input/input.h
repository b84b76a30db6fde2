// Keyboard keys and gamepad buttons as KeyIds (held, pressed this frame,
// released this frame), raw named axes from -1 to 1, and the pointer. The
// platform back end (or an input script, or a test) feeds it before each frame.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/key_id.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace kelto {

class Input : public Service {
 public:
  bool held(KeyId k) const { return now_[idx(k)]; }
  bool pressed(KeyId k) const { return now_[idx(k)] && !before_[idx(k)]; }
  bool released(KeyId k) const { return !now_[idx(k)] && before_[idx(k)]; }
  // Raw value of a named axis (keys and sticks summed, clamped to [-1, 1]); 0 for unknown names.
  virtual float axisRaw(std::string_view name) const;

  // Feeding. beginFrame() makes this frame's state the previous one.
  void beginFrame() { before_ = now_; }
  void setKey(KeyId k, bool down) { now_[idx(k)] = down; }

 protected:
  static size_t idx(KeyId k) {
    auto i = static_cast<size_t>(k.index());
    return i < kKeys ? i : 0;
  }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::array<bool, kKeys> now_{};
  std::array<bool, kKeys> before_{};
};

}  // namespace kelto
