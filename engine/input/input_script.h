// A text script of timed key, axis and pointer events that drives a run
// reproducibly (the --input option). The format is described in
// docs/INPUT_SCRIPTS.md; parse errors carry their line numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/key_id.h"
#include "engine/core/math.h"

namespace kelto {

class Input;
class World;

struct InputScriptEvent {
  enum class Kind { Down, Up, Tap, Axis, PointerDown, PointerUp, PointerMove, Quit };
  Kind kind = Kind::Down;
  int line = 0;
  // Exactly one of the two is used: a frame number, or seconds of real time
  // since the first frame started.
  std::optional<uint64_t> frame;
  std::optional<double> seconds;
  KeyId key;
  std::string axis;
  float value = 0;
  Vec2 position;
};

struct InputScriptError {
  int line = 0;
  std::string message;
};

class InputScript {
 public:
  // With knownAxes given, axis events must name one of them.
  static InputScript parse(std::string_view text, std::string fileName,
                           const std::vector<std::string>* knownAxes = nullptr);
  // Reads and parses a file; a file that cannot be read is one error at line 0.
  static InputScript load(const std::string& path, const std::vector<std::string>* knownAxes = nullptr);

  bool ok() const { return errors_.empty(); }
  const std::vector<InputScriptError>& errors() const { return errors_; }
  // Every error as "file:line: message", one per line.
  std::string errorText() const;
  // Frame-timed events by frame, then time-stamped events by time; file order
  // is kept among events due at the same moment.
  const std::vector<InputScriptEvent>& events() const { return events_; }
  const std::string& fileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::vector<InputScriptEvent> events_;
  std::vector<InputScriptError> errors_;
};

// Plays a script into Input: call apply() once per frame, after
// Input::beginFrame(), with the frame number and the real time at which the
// frame started.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(InputScript script);
  // Applies every event that is due; a quit event asks `world` to quit.
  void apply(uint64_t frame, double time, Input& input, World* world);
  // Everything has been applied, releases of taps included.
  bool finished() const;
  // Script positions are window units; the game hit-tests in drawable pixels,
  // which a high-density screen has more of. Each is multiplied by this.
  void setPointerScale(Vec2 scale) { pointerScale_ = scale; }

 private:
  void run(const InputScriptEvent& e, uint64_t frame, Input& input, World* world);
  Vec2 inPixels(Vec2 p) const { return {p.x * pointerScale_.x, p.y * pointerScale_.y}; }

  InputScript script_;
  std::vector<size_t> byFrame_;  // indices into the script's events
  std::vector<size_t> byTime_;
  size_t nextFrame_ = 0, nextTime_ = 0;
  std::vector<std::pair<uint64_t, KeyId>> tapReleases_;
  Vec2 pointerScale_{1, 1};
};

}  // namespace kelto
