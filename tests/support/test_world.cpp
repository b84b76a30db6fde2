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

std::string assetsDir() {
  const char* a = std::getenv("KELTO_ASSETS");
  return a ? a : "assets";
}

std::string sourceDir() {
  const char* a = std::getenv("KELTO_SOURCE_DIR");
  return a ? a : ".";
}

}  // namespace kelto::test
