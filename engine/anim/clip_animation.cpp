/*
 * Plays clips by keeping one playback state for each non-null clip and bringing that list up to
 * date whenever it is asked for or animated. play() rewinds one state, stops the others and shows
 * the first pose at once; after that animate() advances the playing states, samples them and fires
 * the events passed. Events can run code that changes this component, so the code after them
 * relies on handles, indices and copies. Activation registers the component with the animation
 * system, deactivation removes it.
 */
#include "engine/anim/clip_animation.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(ClipAnimation, Component) {
  t.field("clips", &ClipAnimation::clips, "the clips it can play, by name; the first plays on its own");
  t.field("playAutomatically", &ClipAnimation::playAutomatically, "plays the first clip from its start whenever the object comes to life");
  t.op("play", &ClipAnimation::play);
  t.op("stop", static_cast<void (ClipAnimation::*)()>(&ClipAnimation::stop));
}

// Compares raw clip pointers with those of the last build and rebuilds on a difference. Null clips
// are recorded in builtFrom_ too, which keeps the sizes comparable, but get no state, so states_
// can be shorter than clips.
void ClipAnimation::syncStates() {
  bool same = builtFrom_.size() == clips.size();
  for (size_t i = 0; same && i < clips.size(); ++i) same = builtFrom_[i] == clips[i].get();
  if (same) return;
  std::vector<ClipState> old = std::move(states_);
  states_.clear();
  builtFrom_.clear();
  for (auto& c : clips) {
    builtFrom_.push_back(c.get());
    if (!c) continue;  // a clip the loader could not find: already reported there
    ClipState s;
    for (auto& o : old)
      if (o.clip == c) s = std::move(o);
    if (!s.clip) {
      s.clip = c;
      s.name = c->name;
      s.wrap = c->wrap;
      s.player = ClipPlayer(c, object());
    }
    states_.push_back(std::move(s));
  }
}

std::vector<ClipState>& ClipAnimation::states() {
  syncStates();
  return states_;
}

ClipState* ClipAnimation::state(std::string_view name) {
  for (auto& s : states())
    if (s.name == name) return &s;
  return nullptr;
}

bool ClipAnimation::play(std::string name) {
  auto& all = states();
  ClipState* target = nullptr;
  if (name.empty())
    target = all.empty() ? nullptr : &all.front();
  else
    target = state(name);
  if (!target) {
    world().log().warningf("ClipAnimation on \"{}\": no clip \"{}\" to play{}", object().path(), name, object().whereInFile());
    return false;
  }
  for (auto& s : all) s.playing = false;
  target->playing = true;
  target->time = 0;
  // Show the first pose now, so nothing is seen in its unanimated state for a frame.
  Handle<Component> self(this);
  target->player.sample(0);
  // The range excludes its start, so from -1 an event at time 0 fires here; animate() then
  // continues from 0 and does not repeat it.
  target->player.fireEvents(-1.0, 0.0, false);
  // An event may have destroyed this component, in which case the result is false.
  return static_cast<bool>(self);
}

void ClipAnimation::stop() {
  for (auto& s : states()) s.playing = false;
}

void ClipAnimation::stop(std::string_view name) {
  if (ClipState* s = state(name)) s->playing = false;
}

// Reads the states as last built, without syncing: before the first sync nothing is playing.
bool ClipAnimation::isPlaying() const {
  for (auto& s : states_)
    if (s.playing) return true;
  return false;
}

bool ClipAnimation::isPlaying(std::string_view name) const {
  for (auto& s : states_)
    if (s.name == name) return s.playing;
  return false;
}

void ClipAnimation::animate(float gameDelta) {
  syncStates();
  Handle<Component> self(this);
  // Goes by index and checks the size anew on every turn, since events may rebuild the list.
  for (size_t i = 0; i < states_.size(); ++i) {
    if (!self || !isActiveAndEnabled()) return;
    ClipState& s = states_[i];
    if (!s.playing) continue;
    double from = s.time;
    s.time += static_cast<double>(gameDelta) * s.speed;
    if (s.time < 0) s.time = 0;
    double len = s.length();
    bool ended = s.wrap == WrapMode::Once && s.time >= len;
    // Landing exactly on the end shows the last pose and lets an event there fire: with length 1,
    // a step from 0.95 to 1.05 becomes 1.
    if (ended) s.time = len;
    s.player.sample(s.player.wrapTime(s.time, s.wrap));
    // Cleared before the events, so that one of them can start the clip again.
    if (ended) s.playing = false;
    // Events last: they may stop, replay or deactivate this very animation.
    if (s.clip->events.empty()) continue;
    ClipPlayer player = s.player;  // a copy: the events may rebuild the states
    player.fireEvents(from, s.time, s.wrap == WrapMode::Loop);
  }
}

void ClipAnimation::onActivate() {
  AnimationSystem::of(world()).add(*this, *this);
  if (playAutomatically && !states().empty()) play();
}

void ClipAnimation::onDeactivate() {
  if (auto* sys = world().service<AnimationSystem>()) sys->remove(*this);
}

}  // namespace kelto
