/*
 * Checks the generator that leaves copies of a sprite behind a moving actor. While emitting is on,
 * each step runs a countdown and calls emit when it is spent; emit takes the first free image in
 * the pool or copies the master into a new one, then restarts the countdown. An image is given
 * back by switching its object off, so the pool grows only while none is free. Tests that call
 * emit directly turn emitting off first.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "presentation/kelto_after_image_generator.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

class AfterImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& actor = tw->createObject("Actor");
    actor.node().setPosition({1, 2, 3});
    actor.node().setLocalEulerAngles({0, 90, 0});
    source = actor.add<SpriteRenderer>();
    source->sprite = std::make_shared<Sprite>();
    source->flipX = true;
    SceneObject& master = tw->createObject("Ghost");
    // The half-transparent colour marks what comes from the master, as the source's sprite and
    // flip mark what comes from the source. The master is off because it only serves as a pattern;
    // its copies are switched on.
    master.add<SpriteRenderer>()->color = {1, 1, 1, 0.5f};
    master.setActive(false);
    gen = actor.add<KeltoAfterImageGenerator>();
    gen->source = source;
    gen->instanceMaster = master.get<SpriteRenderer>();
    gen->emitting = true;
    // x is the time left and y the interval that x is set to after each emission. Starting at 0
    // makes the first frame emit.
    gen->timeToEmit = {0, 0.1f};
  }
  test::TestWorld tw;
  SpriteRenderer* source = nullptr;
  KeltoAfterImageGenerator* gen = nullptr;
};

TEST_F(AfterImageTest, EmitsEveryThirdFrameAndGrowsWhileImagesStayOn) {
  // With 0.05 s frames and a 0.1 s interval the images fall on frames 1, 4, 7, 10.
  const size_t poolAfterFrame[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4};
  // Frame 1 leaves 0.1 s on the countdown, frames 2 and 3 take 0.05 each, and frame 4 finds it
  // spent and emits. No image is switched off here, so each emission adds one.
  for (int f = 0; f < 10; ++f) {
    tw.step(1, 0.05f);
    EXPECT_EQ(gen->imagePool.size(), poolAfterFrame[f]) << "after frame " << f + 1;
  }
}

TEST_F(AfterImageTest, NewImagesCopyTheMasterAtTheGenerator) {
  tw.step(1, 0.05f);
  ASSERT_EQ(gen->imagePool.size(), 1u);
  SpriteRenderer* img = gen->imagePool[0].get();
  ASSERT_NE(img, nullptr);
  EXPECT_NE(img, gen->instanceMaster.get());
  EXPECT_TRUE(img->object().activeInHierarchy());
  // The image has no parent, so it stays where it was left when the actor moves on.
  EXPECT_EQ(img->node().parent(), nullptr);
  EXPECT_EQ(img->sprite, source->sprite);
  EXPECT_TRUE(img->flipX);
  EXPECT_FLOAT_EQ(img->color.a, 0.5f);
  EXPECT_NEAR(distance(img->node().position(), {1, 2, 3}), 0, 1e-5f);
  // A new image takes the generator's rotation; a reused one does not.
  EXPECT_NEAR(img->node().rotation().toEuler().y, 90, 1e-3f);
  EXPECT_FLOAT_EQ(gen->timeToEmit.x, 0.1f);
  EXPECT_FALSE(gen->instanceMaster->object().activeSelf());
}

TEST_F(AfterImageTest, FinishedImagesAreReusedInPoolOrder) {
  gen->emitting = false;
  // emit works with emitting off, since that flag only governs the emission from step.
  gen->emit();
  gen->emit();
  gen->emit();
  ASSERT_EQ(gen->imagePool.size(), 3u);
  SpriteRenderer* second = gen->imagePool[1].get();
  SpriteRenderer* third = gen->imagePool[2].get();
  second->object().setActive(false);
  third->object().setActive(false);
  // Set apart from the generator's 90 degrees, to show which of the two a reused image ends up
  // with.
  second->node().setLocalEulerAngles({0, 10, 0});
  gen->node().setPosition({7, 0, -1});
  auto newSprite = std::make_shared<Sprite>();
  source->sprite = newSprite;
  source->flipX = false;
  // The overshoot is dropped: from -1 the countdown goes to 0.25, not to -0.75.
  gen->timeToEmit = {-1, 0.25f};
  gen->emit();
  EXPECT_EQ(gen->imagePool.size(), 3u);
  EXPECT_TRUE(second->object().activeSelf());
  EXPECT_FALSE(third->object().activeSelf());
  EXPECT_NEAR(distance(second->node().position(), {7, 0, -1}), 0, 1e-5f);
  EXPECT_NEAR(second->node().rotation().toEuler().y, 10, 1e-3f) << "reuse keeps the image's rotation";
  EXPECT_EQ(second->sprite, newSprite);
  EXPECT_FALSE(second->flipX);
  EXPECT_FLOAT_EQ(gen->timeToEmit.x, 0.25f);
  // An image whose parent is off counts as free as well.
  SceneObject& holder = tw->createObject("Holder");
  gen->imagePool[0]->node().setParent(&holder.node());
  holder.setActive(false);
  gen->emit();
  EXPECT_EQ(gen->imagePool.size(), 3u);
  EXPECT_TRUE(gen->imagePool[0]->object().activeSelf());
}

TEST_F(AfterImageTest, NotEmittingDoesNothing) {
  gen->emitting = false;
  tw.step(10, 0.05f);
  EXPECT_TRUE(gen->imagePool.empty());
  // The countdown stands still as well, so it has not run below zero after ten frames.
  EXPECT_FLOAT_EQ(gen->timeToEmit.x, 0);
}

TEST_F(AfterImageTest, DestroyedImagesAreSkippedAndAMissingMasterMakesNone) {
  gen->emitting = false;
  gen->emit();
  gen->imagePool[0]->object().destroy();
  // The step completes the destruction. With emitting off it adds no image of its own.
  tw.step();
  gen->emit();
  // The dead entry keeps its place in the pool and is not filled again, so the new image goes to
  // index 1. Code that walks the pool must expect empty entries.
  EXPECT_EQ(gen->imagePool.size(), 2u);
  EXPECT_TRUE(gen->imagePool[1]);
  gen->instanceMaster = nullptr;
  gen->timeToEmit = {0, 0.3f};
  gen->emit();
  EXPECT_EQ(gen->imagePool.size(), 2u);
  // The countdown restarts even though no image was made, so the next try comes a full interval
  // later and not in every frame.
  EXPECT_FLOAT_EQ(gen->timeToEmit.x, 0.3f);
}

}  // namespace
}  // namespace kelto
