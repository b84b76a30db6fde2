// Plays one clip on one object: resolves the clip's curve paths to fields and
// objects once, then samples them at a time and fires the events passed.
// Shared by ClipAnimation and Animator.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/handle.h"

namespace kelto {

class SceneObject;
class Component;

class ClipPlayer {
 public:
  ClipPlayer() = default;
  ClipPlayer(std::shared_ptr<AnimationClip> clip, SceneObject& owner);

  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }

  // Writes every curve's value at clip time `t` (already wrapped into the clip).
  void sample(float t);
  // Calls the events whose time lies in (from, to], both in unwrapped
  // playback time; a looping clip repeats its events every length.
  void fireEvents(double from, double to, bool loop);
  // Wraps unwrapped playback time into the clip for sampling.
  float wrapTime(double t, WrapMode wrap) const;

 private:
  enum class Target { None, Float, Int, Bool, NodePosition, NodeScale, NodeEuler, Activation };
  struct Binding {
    const ClipCurve* curve = nullptr;
    Target target = Target::None;
    Handle<Component> component;
    Handle<SceneObject> object;
    void* address = nullptr;  // inside `component`
    int axis = -1;            // vector or colour member, -1 for the whole value
  };
  void resolve();
  void warn(const ClipCurve& c, const std::string& why);

  std::shared_ptr<AnimationClip> clip_;
  Handle<SceneObject> owner_;
  std::vector<Binding> bindings_;
  bool resolved_ = false;
};

}  // namespace kelto
