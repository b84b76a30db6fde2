// Plays one clip on one object: resolves the clip's curve paths to fields and
// objects once, then samples them at a time and fires the events passed.
// Shared by ClipAnimation and Animator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/handle.h"

namespace kelto {

class SceneObject;
class Component;
struct OpInfo;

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

  // What would keep the clip from working on `owner`, one line each: curves
  // that drive nothing, events that no component of the object answers.
  // Playing warns of each once; `kelto check` reports them all before.
  static std::vector<std::string> problemsOn(const AnimationClip& clip, SceneObject& owner);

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
  // Empty when the curve drives something on `owner` (filled into `b`), else why not.
  static std::string bind(const ClipCurve& c, SceneObject& owner, Binding& b);
  static std::string eventTarget(const ClipEvent& e, SceneObject& owner, Component*& comp, const OpInfo*& op);

  std::shared_ptr<AnimationClip> clip_;
  Handle<SceneObject> owner_;
  std::vector<Binding> bindings_;
  bool resolved_ = false;
  // Which events have been warned of; shared by copies (a clip animation
  // fires events from a copy of its player).
  std::shared_ptr<std::vector<bool>> warnedEvents_ = std::make_shared<std::vector<bool>>();
};

}  // namespace kelto
