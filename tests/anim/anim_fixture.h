// Shared pieces of the animation tests: a probe component whose fields clips
// drive and whose operations clip events call, and clip parsing from text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto::test {

struct AnimProbe : Component {
  float value = -1;
  int32_t count = 0;
  bool flag = false;
  Vec3 offset{};
  Rgba tint{};
  std::string text;
  int32_t hits = 0;
  int32_t added = 0;
  void hit() { ++hits; }
  void add(int32_t n) { added += n; }
};

inline std::shared_ptr<AnimationClip> clipFrom(const std::string& yaml, Log& log,
                                               const std::string& path = "Anim/test") {
  auto c = AnimationClip::parse(yaml, path + ".yaml", log);
  if (c) {
    c->setPath(path);
    if (c->name.empty()) c->name = path.substr(path.find_last_of('/') + 1);
  }
  return c;
}

}  // namespace kelto::test
