/*
 * Turns the YAML text of an animation clip into an AnimationClip and registers the loader that
 * finds such files. The loader fetches the text, then parse walks the top-level map and hands
 * curves, keys and events to small readers that return a finished value or throw. Read errors
 * thrown at any depth end in parse, which logs them with origin and line and returns null, so a
 * caller gets a whole clip or nothing. Sorting the events and deriving a missing length come last,
 * because they need everything read.
 */
#include "engine/anim/animation_clip.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_file.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

using anim_file::fail;
using anim_file::ParseError;

// Reads a scalar as float. The infinities are matched by name first, since std::stof does not know
// the YAML spellings with a leading dot.
float readFloat(const YAML::Node& n, const char* what) {
  if (!n.IsScalar()) fail(n, std::string(what) + " must be a number");
  std::string s = n.Scalar();
  if (s == "inf" || s == ".inf" || s == "Infinity") return INFINITY;
  if (s == "-inf" || s == "-.inf" || s == "-Infinity") return -INFINITY;
  // std::stof throws invalid_argument for text without a number and out_of_range for one too
  // large; both derive from logic_error and become an error at this node's line.
  try {
    size_t used = 0;
    float v = std::stof(s, &used);
    // stof stops at the first character it cannot use: "1.5s" gives 1.5 with 3 of 4 characters
    // used and is refused. ParseError is not a logic_error, so this throw passes the catch below.
    if (used != s.size()) fail(n, std::string(what) + " must be a number, not \"" + s + "\"");
    return v;
  } catch (const std::logic_error&) {
    fail(n, std::string(what) + " must be a number, not \"" + s + "\"");
  }
}

// Reads one key in list or map form. Fields the file leaves out keep the values a new Keyframe
// starts with.
Keyframe readKey(const YAML::Node& k) {
  Keyframe key;
  if (k.IsSequence()) {
    // [time, value] or [time, value, inTangent, outTangent]
    if (k.size() != 2 && k.size() != 4) fail(k, "a key is [time, value] or [time, value, inTangent, outTangent]");
    key.time = readFloat(k[0], "a key's time");
    key.value = readFloat(k[1], "a key's value");
    if (k.size() == 4) {
      key.inTangent = readFloat(k[2], "a key's inTangent");
      key.outTangent = readFloat(k[3], "a key's outTangent");
    }
    return key;
  }
  if (!k.IsMap()) fail(k, "a key is a list or a map");
  // Entries are copied out of the iterator: yaml-cpp hands out proxies that
  // die with the expression that made them.
  for (auto it = k.begin(); it != k.end(); ++it) {
    YAML::Node kn = it->first, vn = it->second;
    std::string name = kn.as<std::string>();
    if (name == "time")
      key.time = readFloat(vn, "time");
    else if (name == "value")
      key.value = readFloat(vn, "value");
    else if (name == "inTangent")
      key.inTangent = readFloat(vn, "inTangent");
    else if (name == "outTangent")
      key.outTangent = readFloat(vn, "outTangent");
    else
      fail(kn, "unknown key field \"" + name + "\"");
  }
  return key;
}

// Takes clampForever as a longer spelling of clamp. No return is needed at the end because fail
// never comes back.
WrapMode readWrap(const YAML::Node& n) {
  std::string s = n.IsScalar() ? n.Scalar() : "";
  if (s == "once") return WrapMode::Once;
  if (s == "loop") return WrapMode::Loop;
  if (s == "clamp" || s == "clampForever") return WrapMode::ClampForever;
  fail(n, "wrap is once, loop or clamp, not \"" + s + "\"");
}

// Reads one curve. The fields may come in any order, so the interpolation is just remembered in
// the loop and applied afterwards, when the keys are complete and the path has shown whether this
// is an activation curve.
ClipCurve readCurve(const YAML::Node& c) {
  if (!c.IsMap()) fail(c, "a curve is a map with path and keys");
  ClipCurve curve;
  std::string interpolation;
  bool havePath = false;
  for (auto it = c.begin(); it != c.end(); ++it) {
    YAML::Node kn = it->first, vn = it->second;
    std::string name = kn.as<std::string>();
    if (name == "path") {
      curve.path = vn.as<std::string>();
      std::string why;
      // parsePath writes the parts straight into this curve. When it fails, its reason is raised
      // at the path's own line and the partly filled curve is dropped by the throw.
      if (!AnimationClip::parsePath(curve.path, curve, why)) fail(vn, why);
      havePath = true;
    } else if (name == "keys") {
      if (!vn.IsSequence()) fail(vn, "keys is a list");
      for (YAML::Node k : vn) curve.curve.keys.push_back(readKey(k));
    } else if (name == "interpolation") {
      interpolation = vn.as<std::string>();
      if (interpolation != "smooth" && interpolation != "linear" && interpolation != "step")
        fail(vn, "interpolation is smooth, linear or step, not \"" + interpolation + "\"");
    } else {
      fail(kn, "unknown curve field \"" + name + "\"");
    }
  }
  if (!havePath) fail(c, "a curve needs a path");
  if (curve.curve.keys.empty()) fail(c, "the curve \"" + curve.path + "\" has no keys");
  curve.curve.sortKeys();
  // Activation switches, it never fades: step unless the file asks otherwise.
  if (interpolation.empty() && curve.activation) interpolation = "step";
  // For "smooth", or a field curve with no interpolation given, neither branch runs and the
  // tangents stay as they were read.
  if (interpolation == "linear")
    curve.curve.makeLinear();
  else if (interpolation == "step")
    curve.curve.makeStepped();
  return curve;
}

ClipEvent readEvent(const YAML::Node& e) {
  if (!e.IsMap()) fail(e, "an event is a map with time and call");
  ClipEvent ev;
  bool haveCall = false;
  for (auto it = e.begin(); it != e.end(); ++it) {
    YAML::Node kn = it->first, vn = it->second;
    std::string name = kn.as<std::string>();
    if (name == "time") {
      ev.time = readFloat(vn, "an event's time");
    } else if (name == "call") {
      std::string call = vn.as<std::string>();
      size_t dot = call.find('.');
      // Splits at the first dot: "Door.open" has it at 4 and gives "Door" and "open", while
      // ".open" and "Door." are refused because one side would be empty. Later dots stay in the
      // operation name.
      if (dot == std::string::npos || dot == 0 || dot + 1 >= call.size())
        fail(vn, "call is \"ComponentType.operation\", not \"" + call + "\"");
      ev.component = call.substr(0, dot);
      ev.op = call.substr(dot + 1);
      haveCall = true;
    } else if (name == "arg") {
      if (!vn.IsScalar()) fail(vn, "an event's arg is a single value");
      // Kept as text, whatever it looks like; hasArg tells an empty argument from none.
      ev.arg = vn.Scalar();
      ev.hasArg = true;
    } else {
      fail(kn, "unknown event field \"" + name + "\"");
    }
  }
  if (!haveCall) fail(e, "an event needs a call");
  return ev;
}

std::shared_ptr<Resource> loadClip(const std::string&, const std::string& path, Resources& self) {
  std::string text, origin;
  if (!anim_file::readResourceFile(self, path, {".yaml", ".yml"}, "AnimationClip", text, origin)) return nullptr;
  auto clip = AnimationClip::parse(text, origin, self.log());
  // parse returns null after a logged error, so test clip first. A clip without a name takes the
  // last part of its path: "Doors/open" becomes "open".
  if (clip && clip->name.empty()) {
    size_t slash = path.find_last_of('/');
    clip->name = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  return clip;
}

// Constructed for its effect: it ties the kind name to loadClip, and nothing else here refers to
// it.
const ResourceLoaderRegistrar clipRegistrar{AnimationClip::kKind, loadClip};

}  // namespace

// Splits at the first colon, then at the dots: "Arm/Hand:Node.localPosition.x" gives child path
// "Arm/Hand", component "Node", field "localPosition" and member "x". On failure, out may already
// hold some of the parts, so callers must discard it.
bool AnimationClip::parsePath(const std::string& path, ClipCurve& out, std::string& why) {
  size_t colon = path.find(':');
  if (colon == std::string::npos) {
    why = "a curve path is \"ChildPath:ComponentType.field\" or \"ChildPath:active\", not \"" + path + "\"";
    return false;
  }
  out.childPath = path.substr(0, colon);
  std::string rest = path.substr(colon + 1);
  // Tested before the split, since a lone word has no dot and would fail the minimum of two parts
  // below.
  if (rest == "active") {
    out.activation = true;
    return true;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The piece after the last dot is pushed before the loop ends, so "Node." yields "Node" and an
  // empty part, which the check below refuses.
  while (true) {
    size_t dot = rest.find('.', start);
    parts.push_back(rest.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  bool empty = std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); });
  if (parts.size() < 2 || parts.size() > 3 || empty) {
    why = "after the ':' a curve path names \"ComponentType.field\" or \"ComponentType.field.x\", not \"" + rest + "\"";
    return false;
  }
  out.component = parts[0];
  out.field = parts[1];
  if (parts.size() == 3) {
    static const char* members[] = {"x", "y", "z", "r", "g", "b", "a"};
    // Checks the spelling alone; whether the field really has such a member is not known at this
    // point.
    if (std::none_of(std::begin(members), std::end(members), [&](const char* m) { return parts[2] == m; })) {
      why = "the member \"" + parts[2] + "\" is none of x, y, z, r, g, b, a";
      return false;
    }
    out.member = parts[2];
  }
  return true;
}

std::shared_ptr<AnimationClip> AnimationClip::parse(const std::string& yamlText, const std::string& origin, Log& log) {
  auto clip = std::make_shared<AnimationClip>();
  // Tells a written length of 0, which must be kept, from no length at all, which is worked out
  // below.
  bool haveLength = false;
  try {
    YAML::Node root = YAML::Load(yamlText);
    if (!root.IsMap()) fail(root, "a clip file is a map (name, length, wrap, curves, events)");
    for (auto it = root.begin(); it != root.end(); ++it) {
      YAML::Node kn = it->first, v = it->second;
      std::string key = kn.as<std::string>();
      if (key == "name") {
        clip->name = v.as<std::string>();
      } else if (key == "length") {
        clip->length = readFloat(v, "length");
        // Written as a negated comparison so that NaN, which std::stof accepts as "nan", fails
        // too.
        if (!(clip->length >= 0) || std::isinf(clip->length)) fail(v, "length must be 0 or more seconds");
        haveLength = true;
      } else if (key == "wrap") {
        clip->wrap = readWrap(v);
      } else if (key == "curves") {
        if (!v.IsSequence()) fail(v, "curves is a list");
        for (YAML::Node c : v) clip->curves.push_back(readCurve(c));
      } else if (key == "events") {
        if (!v.IsSequence()) fail(v, "events is a list");
        for (YAML::Node e : v) clip->events.push_back(readEvent(e));
      } else {
        fail(kn, "unknown clip field \"" + key + "\"");
      }
    }
  } catch (const ParseError& e) {
    log.errorf("{}:{}: {}", origin, e.line, e.text);
    return nullptr;
  } catch (const YAML::Exception& e) {
    log.errorf("{}:{}: {}", origin, e.mark.line >= 0 ? e.mark.line + 1 : 0, e.msg);
    return nullptr;
  }
  // Stable, so that events with the same time keep their order in the file.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  // The later of the last key and the last event: a curve ending at 1.5 and an event at 2 give a
  // length of 2.
  if (!haveLength) {
    for (const auto& c : clip->curves) clip->length = std::max(clip->length, c.curve.endTime());
    for (const auto& e : clip->events) clip->length = std::max(clip->length, e.time);
  }
  return clip;
}

}  // namespace kelto
