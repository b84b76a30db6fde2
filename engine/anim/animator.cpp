/*
 * Runs a state machine over a controller's states and plays the current state's clip on the
 * component's object. Setters and bound operations change parameter values; animate, called once a
 * frame by the AnimationSystem, tests transitions against them, may enter another state, then
 * moves the clock, samples the clip and fires its events. The controller is just read here, while
 * parameter values, state index and clock live in the component. syncController must run before
 * these are changed or stepped, because it rebuilds them when the controller pointer changes.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(Animator, Component) {
  t.field("controller", &Animator::controller, "the controller file with the states, clips, parameters and transitions");
  t.field("speed", &Animator::speed, "how fast its clips play (1 as made)");
  // A clip event carries a single argument, so these take the name and the value packed into one
  // text.
  t.op("setBool", &Animator::setBoolOp);
  t.op("setInt", &Animator::setIntOp);
  t.op("setFloat", &Animator::setFloatOp);
  t.op("play", &Animator::play);
}

namespace {
// currentState returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoState;
}

// Does nothing while the controller pointer is the one last built for, so it is cheap to call
// first everywhere. On a change it rebuilds the parameters and resets playback.
void Animator::syncController() {
  if (builtFor_ == controller.get()) return;
  builtFor_ = controller.get();
  // Values set before the controller arrived (or for parameters it does not
  // know) stay; declared ones that were never set take their defaults.
  std::vector<Param> old = std::move(params_);
  params_.clear();
  if (controller) {
    for (const auto& p : controller->parameters) {
      Param np{p.name, p.type, p.defaultValue};
      for (auto& o : old)
        if (o.name == p.name) np.value = o.value;
      params_.push_back(np);
    }
  }
  // Runs after the declared parameters are in place, so findParam lets through just the names the
  // controller lacks and no name is doubled.
  for (auto& o : old)
    if (!findParam(o.name)) params_.push_back(o);
  // A negative state makes the next animate enter the controller's default state.
  state_ = -1;
  time_ = 0;
  player_ = ClipPlayer();
}

// The pointer goes into params_ and is good until that vector grows or is rebuilt.
Animator::Param* Animator::findParam(std::string_view name) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Param* Animator::findParam(std::string_view name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::setParam(std::string_view name, AnimatorParamType type, float value) {
  syncController();
  if (Param* p = findParam(name)) {
    // An int parameter set as a float keeps whole numbers only, as an int would.
    p->value = p->type == AnimatorParamType::Bool  ? (value != 0 ? 1.0f : 0.0f)
               : p->type == AnimatorParamType::Int ? std::trunc(value)
                                                   : value;
    return;
  }
  // Reached on the first set of an unknown name; the entry pushed below sends later sets into the
  // branch above, so the warning does not repeat every frame.
  if (controller)
    world().log().warningf("Animator on \"{}\": the controller \"{}\" has no parameter \"{}\"{}", object().path(),
                           controller->path(), name, object().whereInFile());
  params_.push_back({std::string(name), type, value});
}

void Animator::setBool(std::string_view name, bool value) {
  setParam(name, AnimatorParamType::Bool, value ? 1.0f : 0.0f);
}
// Stored as float, which is exact for whole numbers up to 16777216 in size.
void Animator::setInt(std::string_view name, int32_t value) {
  setParam(name, AnimatorParamType::Int, static_cast<float>(value));
}
void Animator::setFloat(std::string_view name, float value) { setParam(name, AnimatorParamType::Float, value); }

bool Animator::getBool(std::string_view name) const {
  const Param* p = findParam(name);
  // A const getter cannot sync, so a controller assigned since the last sync is asked for its
  // declared default. A value set earlier is found first and wins.
  if (!p && controller && builtFor_ != controller.get()) {
    int i = controller->findParameter(name);
    return i >= 0 && controller->parameters[i].defaultValue != 0;
  }
  return p && p->value != 0;
}

int32_t Animator::getInt(std::string_view name) const { return static_cast<int32_t>(std::trunc(getFloat(name))); }

float Animator::getFloat(std::string_view name) const {
  const Param* p = findParam(name);
  if (!p && controller && builtFor_ != controller.get()) {
    int i = controller->findParameter(name);
    return i >= 0 ? controller->parameters[i].defaultValue : 0.0f;
  }
  return p ? p->value : 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
  return findParam(name) || (controller && controller->findParameter(name) >= 0);
}

// Splits at the first '=' and requires text on both sides. "Speed=0.5" sets 0.5; "Speed=0.5x" is
// refused because stof uses 3 of 4 characters.
void Animator::setFromText(const std::string& text, AnimatorParamType type) {
  size_t eq = text.find('=');
  std::string name = text.substr(0, eq);
  std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
  float v = 0;
  bool ok = !name.empty() && !value.empty();
  // The words are for bools alone; a bool may also be given as a number, such as "Open=1".
  if (ok && type == AnimatorParamType::Bool && (value == "true" || value == "false")) {
    v = value == "true" ? 1.0f : 0.0f;
  } else if (ok) {
    try {
      size_t used = 0;
      v = std::stof(value, &used);
      ok = used == value.size();
    } catch (const std::logic_error&) {
      ok = false;
    }
  }
  if (!ok) {
    world().log().warningf("Animator on \"{}\": \"{}\" is not \"name=value\"{}", object().path(), text, object().whereInFile());
    return;
  }
  setParam(name, type, v);
}

void Animator::setBoolOp(std::string t) { setFromText(t, AnimatorParamType::Bool); }
void Animator::setIntOp(std::string t) { setFromText(t, AnimatorParamType::Int); }
void Animator::setFloatOp(std::string t) { setFromText(t, AnimatorParamType::Float); }

const std::string& Animator::currentState() const {
  // state_ is an index into the controller it was built for and means nothing in one assigned
  // since.
  if (!controller || builtFor_ != controller.get() || state_ < 0 ||
      state_ >= static_cast<int>(controller->states.size()))
    return kNoState;
  return controller->states[static_cast<size_t>(state_)].name;
}

float Animator::normalizedTime() const {
  if (!controller || state_ < 0) return 0;
  const auto& clip = controller->states[static_cast<size_t>(state_)].clip;
  // A state without a clip, or with one of no length, counts as finished, so an exit time of up to
  // 1 passes at once.
  if (!clip || clip->length <= 0) return 1;
  // Not wrapped: 3 seconds into a 2 second clip is 1.5, also when looping.
  return static_cast<float>(time_ / clip->length);
}

// Needs a controller and a valid index. Entering the current state again restarts it from time 0.
void Animator::enter(int state) {
  state_ = state;
  time_ = 0;
  sampledThisState_ = false;
  const auto& info = controller->states[static_cast<size_t>(state)];
  player_ = ClipPlayer(info.clip, object());
}

void Animator::play(std::string state) {
  // Must come before the switch; otherwise the sync in the next animate would reset the state
  // chosen here.
  syncController();
  int i = controller ? controller->findState(state) : -1;
  if (i < 0) {
    world().log().warningf("Animator on \"{}\": no state \"{}\"{}", object().path(), state, object().whereInFile());
    return;
  }
  enter(i);
}

// True when every condition holds and the exit time, unless negative, has been reached. With
// neither, the transition is taken at once.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const std::string& name = controller->parameters[static_cast<size_t>(c.param)].name;
    const Param* p = findParam(name);
    float v = p ? p->value : 0.0f;
    bool ok = false;
    switch (c.op) {
      case ConditionOp::IsTrue:
        ok = v != 0;
        break;
      case ConditionOp::IsFalse:
        ok = v == 0;
        break;
      case ConditionOp::Greater:
        ok = v > c.value;
        break;
      case ConditionOp::Less:
        ok = v < c.value;
        break;
      case ConditionOp::Equals:
        ok = v == c.value;
        break;
      case ConditionOp::NotEquals:
        ok = v != c.value;
        break;
    }
    if (!ok) return false;
  }
  if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
  return true;
}

void Animator::animate(float gameDelta) {
  syncController();
  if (!controller) return;
  if (state_ < 0) enter(controller->defaultState);
  // At most one transition a frame, in file order.
  for (const auto& t : controller->transitions) {
    if (t.from >= 0 && t.from != state_) continue;
    // A transition from any state is skipped once its target is current; otherwise it would
    // restart that state every frame while its conditions hold.
    if (t.from < 0 && t.to == state_) continue;
    if (!conditionsHold(t)) continue;
    enter(t.to);
    break;
  }
  const auto& info = controller->states[static_cast<size_t>(state_)];
  double from = time_;
  // The frame that enters a state samples it at time 0 and the clock moves from the next one. A
  // delta of 0.02 at speed 2 and state speed 0.5 adds 0.02.
  if (sampledThisState_) {
    time_ += static_cast<double>(gameDelta) * speed * info.speed;
    // With a negative speed the clock runs back and stops at the start.
    if (time_ < 0) time_ = 0;
  } else {
    from = -1;  // the first sample of a state fires its events at time 0
  }
  sampledThisState_ = true;
  // Tested after the clock has moved, so stateTime also advances in a state without a clip.
  if (!info.clip) return;
  // A state never ends by itself: a clip that does not loop holds its last pose.
  WrapMode wrap = info.clip->wrap == WrapMode::Loop ? WrapMode::Loop : WrapMode::ClampForever;
  player_.sample(player_.wrapTime(time_, wrap));
  if (info.clip->events.empty()) return;
  ClipPlayer events = player_;  // a copy: an event may switch the state
  // Both times are unwrapped. Keep this last: an event may call play, after which the state and
  // time used above are no longer current.
  events.fireEvents(from, time_, wrap == WrapMode::Loop);
}

void Animator::onActivate() { AnimationSystem::of(world()).add(*this, *this); }

void Animator::onDeactivate() {
  // Looks the service up instead of calling of(), which would create a system merely to remove
  // from it.
  if (auto* sys = world().service<AnimationSystem>()) sys->remove(*this);
}

}  // namespace kelto
