#include "engine/anim/animation_system.h"

#include <algorithm>

namespace kelto {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
  hook_ = world_.addPhaseHook(FramePhase::Physics, [this] { step(world_.clock().deltaTime()); });
}

AnimationSystem::~AnimationSystem() { world_.removePhaseHook(hook_); }

AnimationSystem& AnimationSystem::of(World& world) {
  if (auto* s = world.service<AnimationSystem>()) return *s;
  return world.setService(std::make_unique<AnimationSystem>(world));
}

void AnimationSystem::add(Component& c, Animated& a) {
  for (auto& e : entries_)
    if (e.component.get() == &c) return;
  entries_.push_back({Handle<Component>(&c), &a});
}

void AnimationSystem::remove(Component& c) {
  for (auto& e : entries_)
    if (e.component.get() == &c) e.component = nullptr;
  // While stepping, the walk is by index: emptied entries go afterwards.
  if (!stepping_) std::erase_if(entries_, [](const Entry& e) { return !e.component; });
}

void AnimationSystem::step(float gameDelta) {
  // Sampling may switch objects on and off, which adds entries (stepped from
  // the next frame on) and empties others (skipped).
  stepping_ = true;
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = entries_[i].component.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    entries_[i].animated->animate(gameDelta);
  }
  stepping_ = false;
  std::erase_if(entries_, [](const Entry& e) { return !e.component; });
}

}  // namespace kelto
