// A component that plays named clips on its object: per-clip playing speed,
// time and playing flag, wrap modes, events at times.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component.h"

namespace kelto {

// The playback state of one clip of a ClipAnimation.
struct ClipState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;
  double time = 0;  // seconds of playback, not wrapped
  bool playing = false;
  WrapMode wrap = WrapMode::Once;
  ClipPlayer player;

  float length() const { return clip ? clip->length : 0.0f; }
};

class ClipAnimation : public Component, public Animated {
 public:
  std::vector<std::shared_ptr<AnimationClip>> clips;
  // Plays the first clip from its start whenever the object becomes active.
  bool playAutomatically = true;

  // One state per clip, in clip order (rebuilt when `clips` changes; speeds
  // and times of clips that stay are kept).
  std::vector<ClipState>& states();
  ClipState* state(std::string_view name);

  // Plays the named clip (the first one for an empty name) from its start and
  // stops the others; false with a warning when there is no such clip.
  bool play(std::string name = {});
  void stop();
  void stop(std::string_view name);
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;

  void animate(float gameDelta) override;
  void onActivate() override;
  void onDeactivate() override;

 private:
  void syncStates();

  std::vector<ClipState> states_;
  std::vector<const AnimationClip*> builtFrom_;
};

}  // namespace kelto
