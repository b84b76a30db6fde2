// A clip animation's data, loaded from assets/Anim/*.yaml: curves that drive
// fields and the activation of objects, and events at times that call
// registered operations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/log.h"
#include "engine/core/resource.h"

namespace kelto {

class Resources;

// Stored as an int in scene files: 0 once, 1 loop, 2 clamp forever.
enum class WrapMode : int32_t { Once = 0, Loop = 1, ClampForever = 2 };

// What one curve of a clip drives. The path is written
// "Child/Grand:ComponentType.field" (".x/.y/.z" or ".r/.g/.b/.a" for a member
// of a vector or colour field), "Child:Node.localPosition.x" for the placement
// or "Child:active" for the activation; an empty child path is the animation's own object.
struct ClipCurve {
  std::string path;       // as written, for messages
  std::string childPath;  // below the animation's object; empty for itself
  bool activation = false;
  std::string component;  // registered type name, or "Node"
  std::string field;
  std::string member;  // "", "x", "y", "z", "r", "g", "b", "a"
  AnimationCurve curve;
};

// An operation of a component on the animation's own object, called once when
// playback passes `time`.
struct ClipEvent {
  float time = 0;
  std::string component;
  std::string op;
  bool hasArg = false;
  std::string arg;  // converted to the operation's argument kind when called
};

class AnimationClip : public Resource {
 public:
  static constexpr const char* kKind = "AnimationClip";
  const char* kind() const override { return kKind; }

  std::string name;
  float length = 0;  // seconds; the last key or event time unless the file says otherwise
  WrapMode wrap = WrapMode::Once;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;

  // Parses a clip file. Problems are logged with "origin:line" and make the
  // result null; nothing throws out of here.
  static std::shared_ptr<AnimationClip> parse(const std::string& yamlText, const std::string& origin, Log& log);
  // Splits a curve path into its parts; false (with `why`) when malformed.
  static bool parsePath(const std::string& path, ClipCurve& out, std::string& why);
};

}  // namespace kelto
