// A World for tests: quiet log with a capture, frames stepped with a chosen delta.
#pragma once

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace kelto::test {

class TestWorld {
 public:
  TestWorld();
  ~TestWorld();
  World& world() { return *world_; }
  World* operator->() { return world_.get(); }
  LogCapture& log() { return *capture_; }
  void step(int frames = 1, float dt = 1.0f / 60.0f);
  // Steps until `seconds` of real time have passed.
  void run(float seconds, float dt = 1.0f / 60.0f);

 private:
  std::unique_ptr<World> world_;
  std::unique_ptr<LogCapture> capture_;
};

// The source tree's assets folder (set by CTest), for tests that read shipped content.
std::string assetsDir();
std::string sourceDir();
// The build folder (its assets/ holds what the build copies in, such as fonts).
std::string buildDir();

}  // namespace kelto::test
