// Plays a run through several scenes from one input script per scene: each
// script starts over from the frame its scene comes up, so a level's route is
// timed against the level's own start however long the way there took. The
// whole-demo test and benchmark drive the game with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_script.h"

namespace kelto {

struct SceneScript {
  std::string scene;   // the scene this leg expects to come up
  std::string script;  // the input script that plays it; empty: no input
};

// A route file (`kelto --input-route`): one leg a line, the scene's name and
// optionally the script that plays it, a path relative to the route file;
// blank lines and `#` comments are skipped. Every script is read once here, so
// a broken one is reported before the run starts.
struct InputRoute {
  std::vector<SceneScript> legs;
  std::string folder;               // the scripts' paths are relative to it
  std::vector<std::string> errors;  // "FILE:LINE: message"; none when it reads
};
InputRoute readInputRoute(const std::string& path, const std::vector<std::string>& axes);

class SceneScriptPlayer {
 public:
  // `legs` in the order their scenes come up; scripts are paths under `inputDir`.
  // Attaches to the world's Input; the world must outlive the player.
  SceneScriptPlayer(World& world, std::vector<SceneScript> legs, std::string inputDir);

  // Empty while every scene came up as expected and every script read.
  const std::string& error() const { return error_; }
  // How many legs have begun; all of them once the last scene came up.
  size_t legsStarted() const { return next_; }
  bool finished() const { return next_ == legs_.size(); }
  // The last leg has begun and its script (if it has one) has played out.
  bool done() const { return finished() && (!player_ || player_->finished()); }
  // Ask the world to quit once done, or at the first error.
  void setQuitWhenDone(bool on) { quitWhenDone_ = on; }

 private:
  void feed(Input& in);
  void begin(const std::string& scene, Input& in);

  World& world_;
  std::vector<SceneScript> legs_;
  std::string inputDir_;
  std::vector<std::string> axes_;
  std::optional<InputScriptPlayer> player_;
  std::string current_;
  uint64_t baseFrame_ = 0;
  double baseTime_ = 0;
  size_t next_ = 0;
  std::string error_;
  bool quitWhenDone_ = false;
};

}  // namespace kelto
