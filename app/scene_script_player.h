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
};

}  // namespace kelto
