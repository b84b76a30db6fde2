// The world's animation step: every active clip animation and animator
// advances by the game delta once per frame, after the frame steps and
// routines and before the late steps (so camera rigs see animated poses).
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace kelto {

// Implemented by components the animation step drives.
class Animated {
 public:
  virtual ~Animated() = default;
  virtual void animate(float gameDelta) = 0;
};

class AnimationSystem : public Service {
 public:
  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;

  // The world's AnimationSystem, created on first use.
  static AnimationSystem& of(World& world);

  void add(Component& c, Animated& a);
  void remove(Component& c);
  size_t count() const { return entries_.size(); }

  // One step; runs at FramePhase::Physics.
  void step(float gameDelta);

 private:
  struct Entry {
    Handle<Component> component;
    Animated* animated;
  };
  World& world_;
  int hook_ = 0;
  bool stepping_ = false;
  std::vector<Entry> entries_;
};

}  // namespace kelto
