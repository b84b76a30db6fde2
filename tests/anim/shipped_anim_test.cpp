/*
 * Loads the shipped assets themselves through Resources, so a broken clip or controller fails here
 * under its own path. One test sweeps the Anim folder; the other plays a single clip in 0.1 s
 * steps through its end and a restart. Both also read the world's log, which catches problems that
 * leave no null pointer behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/anim/clip_animation.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/resources.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

TEST(ShippedAnimation, EveryClipAndControllerLoads) {
  test::TestWorld tw;
  Resources res(KELTO_SHIPPED_ASSETS, tw->log());
  int clips = 0, controllers = 0;
  for (const auto& e : fs::directory_iterator(fs::path(KELTO_SHIPPED_ASSETS) / "Anim")) {
    std::string file = e.path().filename().string();
    const std::string ctl = ".animator.yaml";
    // Must come before the extension test: "x.animator.yaml" also has the extension ".yaml" and
    // would be loaded as a clip named "x.animator". The size check keeps the subtraction from
    // wrapping on short names.
    if (file.size() > ctl.size() && file.compare(file.size() - ctl.size(), ctl.size(), ctl) == 0) {
      std::string path = "Anim/" + file.substr(0, file.size() - ctl.size());
      EXPECT_NE(res.load<AnimatorController>(path), nullptr) << path;
      ++controllers;
    } else if (e.path().extension() == ".yaml") {
      std::string path = "Anim/" + e.path().stem().string();
      EXPECT_NE(res.load<AnimationClip>(path), nullptr) << path;
      ++clips;
    }
  }
  // Without these minimums an empty folder would pass.
  EXPECT_GE(clips, 1);
  EXPECT_GE(controllers, 1);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
}

TEST(ShippedAnimation, AfterImageFadeSwitchesItsObjectOff) {
  test::TestWorld tw;
  Resources res(KELTO_SHIPPED_ASSETS, tw->log());
  auto clip = res.load<AnimationClip>("Anim/after_image_fade");
  ASSERT_NE(clip, nullptr);
  SceneObject& o = tw->createObject("Image", nullptr, false);
  auto* sr = o.add<SpriteRenderer>();
  auto* anim = o.add<ClipAnimation>();
  anim->clips = {clip};
  tw->bringToLife(o);
  tw.step(2, 0.1f);
  EXPECT_TRUE(o.activeSelf());
  // A straight fade from 0.5 to 0 over 0.3 s leaves a third of it after 0.2 s.
  EXPECT_NEAR(sr->color.a, 0.5f / 3, 1e-4f);
  tw.step(1, 0.1f);
  EXPECT_FALSE(o.activeSelf());
  // Switched on again (the pool reusing it), it plays from the start.
  o.setActive(true);
  // Read before any step, so setActive alone has to bring the starting alpha back.
  EXPECT_FLOAT_EQ(sr->color.a, 0.5f);
  tw.step(1, 0.1f);
  EXPECT_TRUE(o.activeSelf());
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace kelto
