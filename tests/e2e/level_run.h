// A shipped scene played headless the way `kelto --headless --input` plays it:
// the game's services, the scene loaded by name, an input script fed each frame
// and a fixed frame delta; adverts go to a recording back end.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/platform/platform_backend.h"
#include "publisher/ad_service.h"
#include "tests/support/test_world.h"

namespace kelto::test {

// The object at a path of names from a root ("Hud/DeathScreen"), an active root first;
// throws when there is none, so a renamed object fails the test clearly.
SceneObject& objectAt(World& w, const std::string& path);

// How a run is set up beyond its scene and script: a preferences folder that
// outlives it (empty: in memory) and the platform it reports (`--platform`).
struct LevelRunSetup {
  std::string prefsDir;
  std::optional<PlatformFamily> platform;
  // Scenes that only tests play (the level template), added to the build list.
  std::vector<std::string> extraScenes;
};

class LevelRun {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  // Loads `scene` and the input script assets/Input/<script> (none when empty).
  // The preferences store lives in `prefsDir` (in memory when empty).
  LevelRun(const std::string& scene, const std::string& script, const std::string& prefsDir)
      : LevelRun(scene, script, LevelRunSetup{prefsDir, {}}) {}
  LevelRun(const std::string& scene, const std::string& script, const LevelRunSetup& setup = {});
  // Loads `scene` and plays an input script given as text.
  struct ScriptText {
    std::string_view text;
  };
  LevelRun(const std::string& scene, ScriptText script, const LevelRunSetup& setup = {});
  ~LevelRun();

  World& world() { return tw_.world(); }
  LogCapture& log() { return tw_.log(); }
  RecordingAdBackend& ads() { return *ads_; }
  bool loaded() const { return loaded_; }
  uint64_t frame() const;
  void step(int frames = 1);
  // Steps until `done` holds (checked after each frame) or `maxFrames` passed;
  // whether it held.
  template <class F>
  bool stepUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      step();
      if (done()) return true;
    }
    return false;
  }

 private:
  using ScriptMaker = std::function<std::optional<InputScript>(const std::vector<std::string>* axes)>;
  void start(const std::string& scene, const ScriptMaker& makeScript, const LevelRunSetup& setup);
  TestWorld tw_;
  std::unique_ptr<PlatformBackend> backend_;
  std::optional<InputScriptPlayer> script_;
  RecordingAdBackend* ads_ = nullptr;
  bool loaded_ = false;
};

}  // namespace kelto::test
