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
  std::erase_if(entries_, [&c](const Entry& e) { return !e.component || e.component.get() == &c; });
}

void AnimationSystem::step(float gameDelta) {
  // Sampling may switch objects on and off, which adds and removes entries:
  // walk a copy and skip whatever left meanwhile.
  auto snapshot = entries_;
  for (auto& e : snapshot) {
    Component* c = e.component.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    bool stillListed = std::any_of(entries_.begin(), entries_.end(), [c](const Entry& x) { return x.component.get() == c; });
    if (stillListed) e.animated->animate(gameDelta);
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.component; });
}

}  // namespace kelto
