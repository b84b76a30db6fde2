/*
 * Checks how an animator turns its progression into a picture, a drawing order and a clip speed.
 * On each step it reads the progression as a fraction or as an index, picks a sprite from its
 * sequence, and writes sprite and sorting order to a renderer on another object. It also sets the
 * speed of the clip that drives the progression, which closes the loop: the clip advances the
 * value and the value picks the next picture. Tests change the fields directly, step the world
 * once and read the renderer.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_animation.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_info.h"
#include "presentation/kelto_sprite_animator.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

class SpriteAnimatorTest : public ::testing::Test {
 protected:
  // The animator's own object, with the sequence; the renderer on another object.
  void SetUp() override {
    SceneObject& o = tw->createObject("Actor");
    seq = o.add<KeltoSpriteSequence>();
    // The sprites are told apart by pointer and not by content, so each needs an allocation of its
    // own.
    for (int i = 0; i < 4; ++i) seq->sprites.push_back(std::make_shared<Sprite>());
    SceneObject& r = tw->createObject("Picture");
    r.node().setPosition({0, 100, 100});  // the renderer's own place must not matter
    renderer = r.add<SpriteRenderer>();
    anim = o.add<KeltoSpriteAnimator>();
    anim->renderer = renderer;
    anim->targetSequence = seq;
  }
  // Returns the position in the sequence, -1 when no sprite is shown, and -2 for a sprite from
  // somewhere else.
  int shownIndex() const {
    for (size_t i = 0; i < seq->sprites.size(); ++i)
      if (renderer->sprite == seq->sprites[i]) return static_cast<int>(i);
    return renderer->sprite ? -2 : -1;
  }

  test::TestWorld tw;
  KeltoSpriteSequence* seq = nullptr;
  SpriteRenderer* renderer = nullptr;
  KeltoSpriteAnimator* anim = nullptr;
};

TEST_F(SpriteAnimatorTest, ChoosesThePicture) {
  struct Case {
    bool indexMode;
    float progression;
    int shown;
    float storedBack;
  };
  // As a fraction, the value is clamped to 0 through 0.999 and stored back, then multiplied by the
  // count: 0.5 * 4 = 2, and 0.999 * 4 = 3.996 gives 3, so 1.0 cannot run past the end. As an index
  // it is cut to a whole number, 2.7 to 2, and the stored value stays as it was even when out of
  // range.
  const Case cases[] = {
      {false, 0.5f, 2, 0.5f},
      {false, 1.0f, 3, 0.999f},
      {false, -0.2f, 0, 0.0f},
      {false, 0.0f, 0, 0.0f},
      {false, 0.25f, 1, 0.25f},
      {false, 0.999f, 3, 0.999f},
      {false, 7.0f, 3, 0.999f},
      {false, std::numeric_limits<float>::infinity(), 3, 0.999f},
      {false, -std::numeric_limits<float>::infinity(), 0, 0.0f},
      {true, 2.7f, 2, 2.7f},
      {true, 0.0f, 0, 0.0f},
      {true, 3.99f, 3, 3.99f},
      // Out of range in index mode: the nearest end of the sequence.
      {true, 4.0f, 3, 4.0f},
      {true, 9.5f, 3, 9.5f},
      {true, -0.5f, 0, -0.5f},
  };
  for (const Case& c : cases) {
    anim->indexNotPerc = c.indexMode;
    anim->spriteProgression = c.progression;
    // Cleared first, so a picture left by the previous case cannot pass for this one.
    renderer->sprite = nullptr;
    tw.step();
    EXPECT_EQ(shownIndex(), c.shown) << (c.indexMode ? "index " : "fraction ") << c.progression;
    EXPECT_FLOAT_EQ(anim->spriteProgression, c.storedBack) << (c.indexMode ? "index " : "fraction ") << c.progression;
  }
}

TEST_F(SpriteAnimatorTest, EmptyOrMissingSequenceShowsNothing) {
  // The renderer starts with a sprite, so an empty result proves that the animator took it away.
  renderer->sprite = seq->sprites[0];
  seq->sprites.clear();
  tw.step();
  EXPECT_EQ(renderer->sprite, nullptr);
  renderer->sprite = std::make_shared<Sprite>();
  anim->targetSequence = nullptr;
  // The clamp still applies without a sequence: 2 is stored back as 0.999.
  anim->spriteProgression = 2;
  tw.step();
  EXPECT_EQ(renderer->sprite, nullptr);
  EXPECT_FLOAT_EQ(anim->spriteProgression, 0.999f);
  // Without a renderer the step is harmless.
  anim->renderer = nullptr;
  tw.step();
}

TEST_F(SpriteAnimatorTest, DrawingOrderFollowsTheAnimatorsNode) {
  struct Case {
    float y, z;
    int32_t offset;
    int32_t order;
  };
  // The expected order is the negative of y * 64 plus z * 16 plus the offset. In the first case
  // 0.5 * 64 = 32, 1.03 * 16 = 16.48 rounds to 16, and with the offset of 2 that makes -50. Larger
  // y or z therefore draws further back.
  const Case cases[] = {
      {0.5f, 1.03f, 2, -50},  {0, 0.15625f, 0, -2},  // z * 16 = 2.5 rounds to the even 2
      {0.0234375f, 0, 0, -2},                        // y * 64 = 1.5 rounds to the even 2
      {0, 0.21875f, 0, -4},                          // 3.5 rounds to 4
      {-1, -2, 0, 96},        {0, 0, -3, 3},
  };
  for (const Case& c : cases) {
    // The x of 5 is there to show that it has no effect on the order.
    anim->node().setPosition({5, c.y, c.z});
    seq->sortingOffset = c.offset;
    tw.step();
    EXPECT_EQ(renderer->sortingOrder, c.order) << "y " << c.y << " z " << c.z << " offset " << c.offset;
    EXPECT_EQ(KeltoSpriteAnimator::drawingOrder(c.y, c.z, c.offset), c.order);
  }
}

TEST_F(SpriteAnimatorTest, SetsTheDrivingClipsSpeed) {
  // The clip writes the animator's own spriteProgression by its path, rising from 0 to 1 over one
  // second.
  auto clip = AnimationClip::parse(
      "length: 1\nwrap: loop\ncurves:\n"
      "  - {path: \":KeltoSpriteAnimator.spriteProgression\", interpolation: linear, keys: [[0, 0], [1, 1]]}\n",
      "Anim/walk.yaml", tw->log());
  ASSERT_NE(clip, nullptr);
  auto* clipAnim = anim->object().add<ClipAnimation>();
  clipAnim->clips = {clip};
  clipAnim->play();
  anim->animation = clipAnim;
  struct Case {
    float animTime, multiplier, speed;
  };
  // For this one-second clip the speed is 1 / (animTime * durationMultiplier): 0.5 * 2 gives 1,
  // 0.5 * 1 gives 2, and 2 * 2 gives 0.25.
  const Case cases[] = {{0.5f, 2, 1}, {0.5f, 1, 2}, {1, 1, 1}, {2, 2, 0.25f}};
  for (const Case& c : cases) {
    anim->animTime = c.animTime;
    seq->durationMultiplier = c.multiplier;
    tw.step();
    EXPECT_FLOAT_EQ(clipAnim->states()[0].speed, c.speed) << c.animTime << " x " << c.multiplier;
  }
  // A zero stretch would be an infinite speed: the clip keeps its speed.
  anim->animTime = 0;
  tw.step();
  EXPECT_FLOAT_EQ(clipAnim->states()[0].speed, 0.25f);

  // End to end: a one-second clip stretched to two seconds is halfway after one.
  anim->animTime = 2;
  seq->durationMultiplier = 1;
  clipAnim->play();
  tw.step(10, 0.1f);
  // Ten frames of 0.1 s at speed 0.5 reach 0.5. One frame is worth 0.05, so the tolerance allows
  // for a single frame's lag.
  EXPECT_NEAR(anim->spriteProgression, 0.5f, 0.06f);
  tw.step();
  EXPECT_EQ(shownIndex(), 2);
}

TEST_F(SpriteAnimatorTest, ChangeSequenceIsBindable) {
  SceneObject& other = tw->createObject("Run");
  auto* run = other.add<KeltoSpriteSequence>();
  run->sprites.push_back(std::make_shared<Sprite>());
  const OpInfo* op = findType("KeltoSpriteAnimator")->findOp("changeSequence");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->arg, ArgKind::Reference);
  EXPECT_EQ(op->refType, findType("KeltoSpriteSequence"));
  anim->spriteProgression = 0.7f;
  // The caller passes an object, and the operation finds the sequence component on it.
  op->call(static_cast<Component*>(anim), OpArg(Handle<SceneObject>(&other)));
  EXPECT_EQ(anim->targetSequence.get(), run);
  // Switching sequence keeps the progression, so a change in mid-cycle does not jump back to the
  // first picture.
  EXPECT_FLOAT_EQ(anim->spriteProgression, 0.7f);
  tw.step();
  // With a single sprite, 0.7 * 1 cuts down to index 0.
  EXPECT_EQ(renderer->sprite, run->sprites[0]);
}

}  // namespace
}  // namespace kelto
