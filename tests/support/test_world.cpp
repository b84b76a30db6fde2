#include "tests/support/test_world.h"

#include <cmath>
#include <cstdlib>

namespace kelto::test {

TestWorld::TestWorld() : world_(std::make_unique<World>()) {
  world_->log().setStderr(std::getenv("KELTO_TEST_LOG") != nullptr);
  capture_ = std::make_unique<LogCapture>(world_->log());
}

TestWorld::~TestWorld() {
  capture_.reset();
  world_.reset();
}

void TestWorld::step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) world_->step(dt);
}

void TestWorld::run(float seconds, float dt) {
  int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
  step(frames, dt);
}

// The environment may point elsewhere (a packaged test run); by default the
// folders of the tree the tests were built from.
std::string assetsDir() {
  const char* a = std::getenv("KELTO_ASSETS");
  return a ? a : std::string(KELTO_TEST_SOURCE_DIR) + "/assets";
}

std::string sourceDir() {
  const char* a = std::getenv("KELTO_SOURCE_DIR");
  return a ? a : KELTO_TEST_SOURCE_DIR;
}

std::string buildDir() {
  const char* a = std::getenv("KELTO_BUILD_DIR");
  return a ? a : KELTO_TEST_BUILD_DIR;
}

}  // namespace kelto::test
