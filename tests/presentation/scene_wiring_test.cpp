// The presentation scripts as a level designer writes them: in a scene file,
// with shipped clips, loaded by the scene loader.
#include <gtest/gtest.h>

#include "engine/anim/clip_animation.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/resources.h"
#include "presentation/kelto_cam_shaker_clip.h"
#include "presentation/kelto_camera_locker.h"
#include "presentation/kelto_sprite_animator.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Registers the asset service in the constructor, so it is there before a scene is loaded and clip
// paths in the scene text can resolve against the shipped assets.
struct ShippedWorld : test::TestWorld {
  ShippedWorld() { world().setService(std::make_unique<Resources>(KELTO_SHIPPED_ASSETS, world().log())); }
};

TEST(PresentationScenes, ShakeCurvesAndTheRigFromSceneData) {
  ShippedWorld w;
  // Objects refer to each other by name, and Rig names itself as the node to move. The high
  // maxSpeed follows the locker tests, where it lets the rig cover the offset in one frame.
  auto r = loadSceneText(w.world(), R"(
objects:
  - name: Player
    transform: {position: [0, 0, 0]}
  - name: Rig
    components:
      - type: KeltoCameraLocker
        maxSpeed: 50
        rigMove: Rig
        target: Player
        defaultTarget: Player
  - name: Quake
    components:
      - type: KeltoCamShakerClip
        shaking: {mode: 3, constantMin: -0.2, constantMax: 0.3}
        radius: {keys: [{time: 0, value: 1}, {time: 1, value: 0}]}
  - name: Rumble
    active: false
    components:
      - type: KeltoCamShakerClip
        shaking:
          mode: 2
          curveMultiplier: 2
          curveMin: {keys: [{time: 0, value: 0, inTangent: 1, outTangent: 1}, {time: 1, value: 1, inTangent: 1, outTangent: 1}]}
          curveMax: {keys: [{time: 0, value: 1}]}
)",
                         "shake.yaml");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front().message);
  w.step(1, 0.1f);
  ASSERT_TRUE(KeltoCamShakerClip::clips.has_value());
  // Rumble is loaded inactive and so never joins the list, which leaves Quake alone to feed the
  // offset.
  ASSERT_EQ(KeltoCamShakerClip::clips->size(), 1u);
  KeltoCamShakerClip* quake = KeltoCamShakerClip::clips->front().get();
  // The keys fall from 1 to 0 over one second, so the midpoint reads 0.5.
  EXPECT_NEAR(quake->radius.evaluate(0.5f), 0.5f, 1e-5f);
  KeltoCameraLocker* locker = KeltoCameraLocker::singleton.get();
  ASSERT_NE(locker, nullptr);
  // Mode 3 supplies the two constants as they are: constantMin becomes the x offset and
  // constantMax the z offset.
  EXPECT_NEAR(locker->shakingOffset.x, -0.2f, 1e-5f);
  EXPECT_NEAR(locker->shakingOffset.z, 0.3f, 1e-5f);
}

TEST(PresentationScenes, AWalkCycleDrivenByTheShippedClip) {
  ShippedWorld w;
  // Walker is named for both targetSequence and animation; the type of the field decides which
  // component of that object is bound.
  auto r = loadSceneText(w.world(), R"(
objects:
  - name: Picture
    components:
      - type: SpriteRenderer
  - name: Walker
    components:
      - type: KeltoSpriteSequence
        durationMultiplier: 2
      - type: ClipAnimation
        clips: [Anim/sprite_cycle]
      - type: KeltoSpriteAnimator
        renderer: Picture
        targetSequence: Walker
        animation: Walker
        animTime: 0.5
)",
                         "walker.yaml");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front().message);
  SceneObject* walker = w->findActiveObject("Walker");
  ASSERT_NE(walker, nullptr);
  auto* seq = walker->get<KeltoSpriteSequence>();
  // The scene gives the sequence no pictures, so four are added here before the first step.
  for (int i = 0; i < 4; ++i) seq->sprites.push_back(std::make_shared<Sprite>());
  auto* anim = walker->get<KeltoSpriteAnimator>();
  // animTime 0.5 x multiplier 2: the one-second cycle plays at speed 1.
  w.step(6, 0.1f);
  EXPECT_FLOAT_EQ(walker->get<ClipAnimation>()->states()[0].speed, 1.0f);
  // Six frames of 0.1 s bring the cycle to 0.5 or 0.6, depending on whether the first frame
  // counts; the tolerance admits both.
  EXPECT_NEAR(anim->spriteProgression, 0.5f, 0.11f);
  // Now eleven frames, about 1.1 s, have run. A looping one-second clip is back near its start,
  // while a clamped one would sit near 1.
  w.step(5, 0.1f);
  EXPECT_TRUE(walker->get<ClipAnimation>()->isPlaying());
  EXPECT_LT(anim->spriteProgression, 0.2f) << "the cycle loops";
}

}  // namespace
}  // namespace kelto
