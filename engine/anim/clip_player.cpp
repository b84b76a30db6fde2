/*
 * Turns a clip's curves into writes on an object's fields and its events into operation calls. The
 * first sample binds the curves by name to addresses, node properties or active flags; later
 * samples evaluate and write without a lookup. Events are looked up at each firing instead. bind
 * and eventTarget return the reason for a failure rather than logging it, so problemsOn can run
 * the same checks without playing anything.
 */
#include "engine/anim/clip_player.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_info.h"

namespace kelto {
namespace {

// Colour and vector members share the indices, so a member doubles as a float offset. A curve
// without a member gets -1, which bind takes as the whole field.
int axisOf(const std::string& m) {
  if (m == "x" || m == "r") return 0;
  if (m == "y" || m == "g") return 1;
  if (m == "z" || m == "b") return 2;
  if (m == "a") return 3;
  return -1;
}

// Any axis but 0 and 1 means z; bind has already limited Node curves to 0 to 2.
float& axisRef(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Converts the event's text to the kind the operation takes; false when the text does not fit. A
// Reference cannot be written as text and is refused.
bool parseArg(const ClipEvent& e, ArgKind kind, OpArg& out) {
  const std::string& s = e.arg;
  try {
    switch (kind) {
      case ArgKind::None:
        out = std::monostate{};
        return true;
      case ArgKind::Bool:
        if (s == "true" || s == "1")
          out = true;
        else if (s == "false" || s == "0")
          out = false;
        else
          return false;
        return true;
      case ArgKind::Int: {
        size_t used = 0;
        long v = std::stol(s, &used);
        // stol stops at the first character that is no digit: "12ab" gives 12 with 2 of 4
        // characters used, and is refused.
        if (used != s.size()) return false;
        out = static_cast<int32_t>(v);
        return true;
      }
      case ArgKind::Float: {
        size_t used = 0;
        float v = std::stof(s, &used);
        if (used != s.size()) return false;
        out = v;
        return true;
      }
      case ArgKind::String:
        out = s;
        return true;
      case ArgKind::Reference:
        return false;
    }
  } catch (const std::logic_error&) {
    // stol and stof throw invalid_argument for text without a number and out_of_range for one too
    // large; both derive from logic_error.
    return false;
  }
  return false;
}

}  // namespace

ClipPlayer::ClipPlayer(std::shared_ptr<AnimationClip> clip, SceneObject& owner)
    : clip_(std::move(clip)), owner_(&owner) {}

std::string ClipPlayer::bind(const ClipCurve& c, SceneObject& owner, Binding& b) {
  // Points into the clip's curve list, so that list must not be reallocated while bindings exist.
  // The player's clip_ keeps the clip itself alive.
  b.curve = &c;
  Node* node = c.childPath.empty() ? &owner.node() : owner.node().find(c.childPath);
  if (!node) return "no object \"" + c.childPath + "\" below it";
  SceneObject& target = node->object();
  b.object = Handle<SceneObject>(&target);
  b.axis = axisOf(c.member);
  // An activation curve drives the object's own flag, so it needs no component or field.
  if (c.activation) {
    b.target = Target::Activation;
    return {};
  }
  if (c.component == "Node") {
    if (c.field == "localPosition")
      b.target = Target::NodePosition;
    else if (c.field == "localScale")
      b.target = Target::NodeScale;
    else if (c.field == "localEulerAngles")
      b.target = Target::NodeEuler;
    if (b.target == Target::None || b.axis < 0 || b.axis > 2)
      return "Node curves drive localPosition, localScale or localEulerAngles with .x, .y or .z";
    return {};
  }
  const TypeInfo* type = findType(c.component);
  if (!type || type->kind() != TypeKind::Component) return "no component type \"" + c.component + "\"";
  Component* comp = target.getByType(*type);
  if (!comp) return fmt::format("\"{}\" has no {}", target.path(), c.component);
  const FieldInfo* f = type->findField(c.field);
  if (!f) return c.component + " has no field \"" + c.field + "\"";
  FieldKind k = f->type->kind;
  // A curve yields one float, so scalars take no member and vectors and colours need one. Names
  // are compared again below because axisOf gives "y" and "g" the same index, yet a Vec3 has no
  // "g".
  bool wantsMember = b.axis >= 0;
  bool ok = false;
  if (!wantsMember && k == FieldKind::Float) {
    b.target = Target::Float;
    ok = true;
  } else if (!wantsMember && k == FieldKind::Int) {
    b.target = Target::Int;
    ok = true;
  } else if (!wantsMember && k == FieldKind::Bool) {
    b.target = Target::Bool;
    ok = true;
  } else if (wantsMember && k == FieldKind::Vec2 && (c.member == "x" || c.member == "y"))
    ok = true;
  else if (wantsMember && k == FieldKind::Vec3 && (c.member == "x" || c.member == "y" || c.member == "z"))
    ok = true;
  else if (wantsMember && k == FieldKind::Rgba &&
           (c.member == "r" || c.member == "g" || c.member == "b" || c.member == "a"))
    ok = true;
  if (!ok)
    return "the field \"" + c.field + "\" (" + f->type->describe() + ") cannot be driven" +
           (wantsMember ? " through ." + c.member : std::string());
  if (wantsMember) b.target = Target::Float;
  // The address lies inside the component, so sample must test this handle before writing. For
  // ".z" the axis is 2, and the address moves two floats past the field's start.
  b.component = Handle<Component>(comp);
  // Vec2, Vec3 and Rgba are plain float members in order, so a member is an offset.
  b.address = static_cast<float*>(f->in(comp)) + (wantsMember ? b.axis : 0);
  return {};
}

// Empty means that type, operation, component and argument all fit. comp and op may be set even
// when a reason is returned, so callers must test the string first.
std::string ClipPlayer::eventTarget(const ClipEvent& e, SceneObject& owner, Component*& comp, const OpInfo*& op) {
  const TypeInfo* type = findType(e.component);
  comp = type ? owner.getByType(*type) : nullptr;
  op = type ? type->findOp(e.op) : nullptr;
  if (!type || type->kind() != TypeKind::Component) return "no component type \"" + e.component + "\"";
  if (!op) return e.component + " has no operation \"" + e.op + "\"";
  if (!comp) return "the object has no " + e.component + " to call " + e.op + " on";
  OpArg arg;
  if (op->arg != ArgKind::None && !parseArg(e, op->arg, arg))
    return "\"" + e.arg + "\" is not a " + std::string(argKindName(op->arg)) + " argument for " + e.component + "." + e.op;
  return {};
}

// Binds into a throwaway Binding and calls no operation, so the object stays as it was.
std::vector<std::string> ClipPlayer::problemsOn(const AnimationClip& clip, SceneObject& owner) {
  std::vector<std::string> out;
  for (const ClipCurve& c : clip.curves) {
    Binding b;
    std::string why = bind(c, owner, b);
    if (!why.empty()) out.push_back("curve \"" + c.path + "\": " + why);
  }
  for (const ClipEvent& e : clip.events) {
    Component* comp = nullptr;
    const OpInfo* op = nullptr;
    std::string why = eventTarget(e, owner, comp, op);
    if (!why.empty()) out.push_back(fmt::format("event at {} ({}.{}): {}", e.time, e.component, e.op, why));
  }
  return out;
}

void ClipPlayer::resolve() {
  // Set before anything can fail, so a curve that does not bind is warned of once and not tried
  // again on later samples.
  resolved_ = true;
  bindings_.clear();
  SceneObject* owner = owner_.get();
  if (!clip_ || !owner) return;
  for (const ClipCurve& c : clip_->curves) {
    Binding b;
    std::string why = bind(c, *owner, b);
    if (!why.empty()) {
      owner->world().log().warningf("Animation on {}: clip \"{}\" curve \"{}\": {}", owner->where(), clip_->path(),
                                    c.path, why);
      continue;
    }
    bindings_.push_back(b);
  }
}

void ClipPlayer::sample(float t) {
  if (!resolved_) resolve();
  for (Binding& b : bindings_) {
    float v = b.curve->curve.evaluate(t);
    switch (b.target) {
      case Target::None:
        break;
      case Target::Float:
        if (b.component) *static_cast<float*>(b.address) = v;
        break;
      case Target::Int:
        if (b.component) *static_cast<int32_t*>(b.address) = roundToInt(v);
        break;
      case Target::Bool:
        // A curve rising evenly from 0 to 1 switches the flag on halfway; activation uses the same
        // threshold.
        if (b.component) *static_cast<bool*>(b.address) = v >= 0.5f;
        break;
      case Target::NodePosition:
      case Target::NodeScale:
      case Target::NodeEuler: {
        // Node values go through getter and setter instead of an address. One axis is replaced in
        // a copy of the vector, so separate curves for x, y and z do not overwrite one another.
        SceneObject* o = b.object.get();
        if (!o) break;
        Node& n = o->node();
        if (b.target == Target::NodePosition) {
          Vec3 p = n.localPosition();
          axisRef(p, b.axis) = v;
          n.setLocalPosition(p);
        } else if (b.target == Target::NodeScale) {
          Vec3 s = n.localScale();
          axisRef(s, b.axis) = v;
          n.setLocalScale(s);
        } else {
          Vec3 e = n.localEulerAngles();
          axisRef(e, b.axis) = v;
          n.setLocalEulerAngles(e);
        }
        break;
      }
      case Target::Activation:
        if (SceneObject* o = b.object.get()) {
          bool on = v >= 0.5f;
          // Calls setActive on a change, not on every sample.
          if (o->activeSelf() != on) o->setActive(on);
        }
        break;
    }
  }
}

float ClipPlayer::wrapTime(double t, WrapMode wrap) const {
  double len = clip_ ? clip_->length : 0.0;
  if (t < 0) t = 0;
  if (len <= 0) return 0.0f;
  if (wrap == WrapMode::Loop) {
    // With length 2, time 5 samples at 1 and time 4 is back at 0. The other wrap modes hold the
    // end: time 5 samples at 2.
    double w = std::fmod(t, len);
    return static_cast<float>(w);
  }
  return static_cast<float>(t < len ? t : len);
}

// Time that stands still or runs backwards fires nothing. Events within a cycle fire in their
// stored order.
void ClipPlayer::fireEvents(double from, double to, bool loop) {
  if (!clip_ || clip_->events.empty() || !(to > from)) return;
  SceneObject* owner = owner_.get();
  if (!owner) return;
  double len = clip_->length;
  // One pass per clip cycle that (from, to] touches; a non-looping clip has one.
  double cycleStart = 0;
  // Starts at the cycle holding `from`. With length 2 and the range (3.5, 4.5], the first pass
  // starts at 2 and the next at 4, where an event at 0.5 falls on 4.5 and fires.
  if (loop && len > 0) cycleStart = std::floor(std::max(from, 0.0) / len) * len;
  Handle<SceneObject> guard(owner);
  // Bounds the work when a step spans a huge number of very short cycles; events beyond 1000
  // cycles are dropped for that call.
  for (int guardCycles = 0; guardCycles < 1000; ++guardCycles) {
    for (const ClipEvent& e : clip_->events) {
      double at = cycleStart + e.time;
      if (!(at > from && at <= to)) continue;
      // An earlier event may have destroyed the owner, which is used through a plain pointer
      // below.
      if (!guard) return;
      Component* comp = nullptr;
      const OpInfo* op = nullptr;
      // Looked up anew for each event, as the one before may have removed the component.
      std::string why = eventTarget(e, *owner, comp, op);
      if (!why.empty()) {
        // Once per event: a looping clip would say it again every cycle.
        size_t index = static_cast<size_t>(&e - clip_->events.data());
        std::vector<bool>& warned = *warnedEvents_;
        if (warned.size() < clip_->events.size()) warned.resize(clip_->events.size(), false);
        if (!warned[index])
          owner->world().log().warningf("Animation on {}: clip \"{}\" event at {}: {}", owner->where(), clip_->path(),
                                        e.time, why);
        warned[index] = true;
        continue;
      }
      OpArg arg;
      // The result can be ignored: eventTarget has already parsed the same text successfully.
      if (op->arg != ArgKind::None) parseArg(e, op->arg, arg);
      op->call(comp, arg);
    }
    if (!loop || len <= 0) break;
    cycleStart += len;
    // Not >=, because an event at time 0 of a cycle starting exactly at `to` still belongs to the
    // range.
    if (cycleStart > to) break;
  }
}

}  // namespace kelto
