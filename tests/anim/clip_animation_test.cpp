/*
 * Plays clips parsed from inline YAML and checks what they do to a small object tree: curves write
 * probe fields, node transforms and active flags, and events call operations as playback passes
 * them. Most fixture tests call build, which leaves the clip at time 0, then step frames of known
 * length so that each expected value follows from the elapsed time. The probe's value starts at
 * -1, which tells a field never driven from one driven to 0. The AnimationClipFile tests stop at
 * parsing and play nothing.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/clip_animation.h"
#include "engine/core/scene_object.h"
#include "tests/anim/anim_fixture.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

using test::AnimProbe;
using test::clipFrom;

class ClipAnimationTest : public ::testing::Test {
 protected:
  // Root (with the animation) > Child (with a probe).
  void build(const std::string& yaml, float speed = 1, bool autoPlay = true) {
    clip = clipFrom(yaml, tw->log());
    ASSERT_NE(clip, nullptr);
    // Built as a scene loader does: fields first, then brought to life.
    root = &tw->createObject("Root", nullptr, false);
    child = &tw->createObject("Child", &root->node(), false);
    probe = child->add<AnimProbe>();
    rootProbe = root->add<AnimProbe>();
    anim = root->add<ClipAnimation>();
    anim->playAutomatically = autoPlay;
    anim->clips = {clip};
    // The states follow from the clips even before the object is alive, so the speed can be set
    // ahead of automatic play.
    ASSERT_EQ(anim->states().size(), 1u);
    anim->states()[0].speed = speed;
    tw->bringToLife(*root);
  }

  test::TestWorld tw;
  std::shared_ptr<AnimationClip> clip;
  SceneObject* root = nullptr;
  SceneObject* child = nullptr;
  AnimProbe* probe = nullptr;
  AnimProbe* rootProbe = nullptr;
  ClipAnimation* anim = nullptr;
};

// Value equals clip time in seconds, so a reading of 0.3 means 0.3 s played. The length comes from
// the last key, and with no wrap line the clip plays once.
const char* kRamp = R"(
curves:
  - path: "Child:AnimProbe.value"
    interpolation: linear
    keys: [[0, 0], [1, 1]]
)";

TEST_F(ClipAnimationTest, DrivesAFieldWithSpeedAndWrap) {
  struct Case {
    const char* wrap;
    float speed;
    int frames;  // of 0.1 s
    float value;
    bool playing;
  };
  // Clip time is frames x 0.1 x speed. Looping at speed 2 for 7 frames gives 1.4, which wraps to
  // 0.4. Both once and clamp hold 1.0 past the end, but once stops playing there while clamp still
  // counts as playing.
  const Case cases[] = {
      {"once", 1, 5, 0.5f, true}, {"once", 1, 10, 1.0f, false},   {"once", 1, 15, 1.0f, false},
      {"once", 2, 3, 0.6f, true}, {"once", 0.5f, 10, 0.5f, true}, {"loop", 1, 12, 0.2f, true},
      {"loop", 2, 7, 0.4f, true}, {"clamp", 1, 15, 1.0f, true},   {"clamp", 2, 4, 0.8f, true},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    auto clp = clipFrom(std::string(kRamp) + "wrap: " + c.wrap + "\n", w->log());
    ASSERT_NE(clp, nullptr);
    SceneObject& r = w->createObject("Root");
    SceneObject& ch = w->createObject("Child", &r.node());
    auto* p = ch.add<AnimProbe>();
    auto* a = r.add<ClipAnimation>();
    // The object is already live when the component is added, so playback is started by hand after
    // the clip and speed are set.
    a->playAutomatically = false;
    a->clips = {clp};
    a->states()[0].speed = c.speed;
    ASSERT_TRUE(a->play());
    EXPECT_FLOAT_EQ(p->value, 0.0f) << "the first pose shows at once";
    w.step(c.frames, 0.1f);
    EXPECT_NEAR(p->value, c.value, 1e-4f) << c.wrap << " speed " << c.speed << " frames " << c.frames;
    EXPECT_EQ(a->isPlaying(), c.playing) << c.wrap << " speed " << c.speed << " frames " << c.frames;
  }
}

TEST_F(ClipAnimationTest, TimeScaleZeroHoldsThePose) {
  build(kRamp);
  tw.step(3, 0.1f);
  tw->clock().setTimeScale(0);
  // Five more frames of 0.1 s would reach 0.8, but scaled time adds nothing and the pose stays at
  // 0.3.
  tw.step(5, 0.1f);
  EXPECT_NEAR(probe->value, 0.3f, 1e-4f);
}

TEST_F(ClipAnimationTest, DrivesMembersIntsBoolsAndTheNode) {
  build(R"(
length: 1
curves:
  - {path: "Child:AnimProbe.offset.y", interpolation: linear, keys: [[0, 0], [1, 10]]}
  - {path: "Child:AnimProbe.tint.a", interpolation: linear, keys: [[0, 1], [1, 0]]}
  - {path: "Child:AnimProbe.count", interpolation: linear, keys: [[0, 0], [1, 10]]}
  - {path: "Child:AnimProbe.flag", interpolation: step, keys: [[0, 0], [0.5, 1]]}
  - {path: ":Node.localPosition.x", interpolation: linear, keys: [[0, 0], [1, -4]]}
  - {path: "Child:Node.localScale.z", interpolation: linear, keys: [[0, 1], [1, 3]]}
)");
  // Everything is read at 0.6 s: offset.y is 10 x 0.6, tint.a falls from 1 to 0.4, the step curve
  // has passed its key at 0.5, and the scale is 1 + 2 x 0.6 = 2.2.
  tw.step(6, 0.1f);
  EXPECT_NEAR(probe->offset.y, 6, 1e-3f);
  // A curve on one member leaves its neighbours alone, here x beside y and below r beside a.
  EXPECT_EQ(probe->offset.x, 0.0f);
  EXPECT_NEAR(probe->tint.a, 0.4f, 1e-4f);
  EXPECT_EQ(probe->tint.r, 1.0f);
  EXPECT_EQ(probe->count, 6);
  EXPECT_TRUE(probe->flag);
  EXPECT_NEAR(root->node().localPosition().x, -2.4f, 1e-4f);
  EXPECT_NEAR(child->node().localScale().z, 2.2f, 1e-4f);
}

// The animation is on Root, so it keeps running while Child is off and can switch it on again.
TEST_F(ClipAnimationTest, ActivationOfObjectsBelow) {
  build(R"(
length: 1
wrap: loop
curves:
  - {path: "Child:active", keys: [[0, 1], [0.5, 0]]}
)");
  struct Step {
    int frames;
    bool active;
  };
  // 0.1 s frames: off from 0.5 s, on again when the loop restarts at 1.0 s.
  const Step steps[] = {{4, true}, {1, false}, {4, false}, {1, true}, {3, true}, {2, false}};
  int total = 0;
  for (const Step& s : steps) {
    tw.step(s.frames, 0.1f);
    total += s.frames;
    EXPECT_EQ(child->activeSelf(), s.active) << "after " << total << " frames";
  }
}

TEST_F(ClipAnimationTest, EventsCallOperationsOnTheAnimationsObject) {
  build(R"(
length: 1
wrap: loop
events:
  - {time: 0.5, call: AnimProbe.hit}
  - {time: 0, call: AnimProbe.add, arg: 3}
)");
  // Playing fires the event at 0 at once; then each loop passes 0.5 and 1.0 (= next 0).
  EXPECT_EQ(rootProbe->added, 3);
  tw.step(4, 0.1f);
  EXPECT_EQ(rootProbe->hits, 0);
  // The fifth frame reaches 0.5 s exactly, and an event fires in the frame that reaches its time.
  tw.step(1, 0.1f);
  EXPECT_EQ(rootProbe->hits, 1);
  tw.step(17, 0.1f);  // 2.2 s in all: passed 0.5, 1.5; starts at 0, 1, 2
  EXPECT_EQ(rootProbe->hits, 2);
  // Time 0 has been passed at the start and at both restarts, so three calls with 3 make 9.
  EXPECT_EQ(rootProbe->added, 9);
  EXPECT_EQ(probe->hits, 0) << "events call the animation's own object, not its children";
}

TEST_F(ClipAnimationTest, AnEventInALongFrameFiresOnceAndOnceModeFiresAtTheEnd) {
  build(R"(
length: 1
events:
  - {time: 0.3, call: AnimProbe.hit}
  - {time: 1, call: AnimProbe.add, arg: 1}
)");
  // These two frames reach 0.15 s, half way to the first event.
  tw.step(1, 0.1f);
  tw.step(1, 0.05f);
  EXPECT_EQ(rootProbe->hits, 0);
  // Raises the cap on a frame's length so that the two-second frame below arrives whole. It takes
  // playback from 0.15 s past both events and the end, and each must fire once, including the one
  // that lies exactly on the clip's length.
  tw->clock().setMaxDelta(5);
  tw.step(1, 2.0f);
  EXPECT_EQ(rootProbe->hits, 1);
  EXPECT_EQ(rootProbe->added, 1);
  EXPECT_FALSE(anim->isPlaying());
  tw.step(5, 0.1f);
  EXPECT_EQ(rootProbe->hits, 1);
}

TEST_F(ClipAnimationTest, ReplaysWhenReactivatedAndStopHolds) {
  build(kRamp);
  tw.step(4, 0.1f);
  // The pose stays at 0.4 while the object is off. Switching it on restarts the clip and writes
  // the first pose inside setActive, which is why 0 is expected before any step.
  root->setActive(false);
  tw.step(3, 0.1f);
  EXPECT_NEAR(probe->value, 0.4f, 1e-4f);
  root->setActive(true);
  EXPECT_FLOAT_EQ(probe->value, 0.0f);
  tw.step(2, 0.1f);
  EXPECT_NEAR(probe->value, 0.2f, 1e-4f);
  // Stopping leaves the last written value in place and does not return to the first pose.
  anim->stop();
  tw.step(2, 0.1f);
  EXPECT_NEAR(probe->value, 0.2f, 1e-4f);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(ClipAnimationTest, PlayByNameAndUnknownNames) {
  build(kRamp, 1, false);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->play("nope"));
  EXPECT_TRUE(tw.log().containsText("no clip \"nope\""));
  // The clip text gives no name, so clipFrom took "test" from the end of its path "Anim/test".
  EXPECT_TRUE(anim->play("test"));
  EXPECT_TRUE(anim->isPlaying("test"));
}

// Five of the six curves cannot be bound, each for a different reason. Each is reported and
// dropped alone, so the last one still drives count to 5.
TEST_F(ClipAnimationTest, UnresolvedCurvesWarnAndTheRestStillPlays) {
  build(R"(
curves:
  - {path: "Missing:AnimProbe.value", keys: [[0, 1]]}
  - {path: "Child:NoSuchType.value", keys: [[0, 1]]}
  - {path: "Child:AnimProbe.nothing", keys: [[0, 1]]}
  - {path: "Child:AnimProbe.text", keys: [[0, 1]]}
  - {path: "Child:AnimProbe.value.x", keys: [[0, 1]]}
  - {path: "Child:AnimProbe.count", keys: [[0, 5], [1, 5]]}
)");
  tw.step(1);
  EXPECT_EQ(probe->count, 5);
  // The path AnimProbe.value.x begins with a valid field, but a float has no member x, so the
  // curve is dropped and value keeps its initial -1.
  EXPECT_EQ(probe->value, -1.0f);
  EXPECT_TRUE(tw.log().containsText("no object \"Missing\""));
  EXPECT_TRUE(tw.log().containsText("no component type \"NoSuchType\""));
  EXPECT_TRUE(tw.log().containsText("no field \"nothing\""));
  EXPECT_TRUE(tw.log().containsText("\"text\" (string) cannot be driven"));
  EXPECT_TRUE(tw.log().containsText("cannot be driven through .x"));
}

TEST(AnimationClipFile, BadFilesNameTheLine) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  const Case cases[] = {
      {"curves:\n  - path: \"Child.value\"\n    keys: [[0, 1]]\n", "Anim/bad.yaml:2: a curve path is"},
      {"curves:\n  - path: \"C:T.f.w\"\n    keys: [[0, 1]]\n", "Anim/bad.yaml:2: the member \"w\""},
      {"wrap: sometimes\n", "Anim/bad.yaml:1: wrap is once, loop or clamp"},
      {"curves:\n  - path: \"C:T.f\"\n    keys: [[0, one]]\n", "Anim/bad.yaml:3: a key's value must be a number"},
      {"curves:\n  - path: \"C:T.f\"\n", "Anim/bad.yaml:2: the curve \"C:T.f\" has no keys"},
      {"events:\n  - {time: 1, call: nodot}\n", "Anim/bad.yaml:2: call is \"ComponentType.operation\""},
      {"lenght: 1\n", "Anim/bad.yaml:1: unknown clip field \"lenght\""},
      {"curves: [\n", "Anim/bad.yaml:"},
      {"- 1\n- 2\n", "Anim/bad.yaml:1: a clip file is a map"},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps its log separate, so the count of one error and the first
    // line both belong to this clip.
    test::TestWorld w;
    EXPECT_EQ(clipFrom(c.yaml, w->log(), "Anim/bad"), nullptr) << c.yaml;
    ASSERT_EQ(w.log().countLevel(LogLevel::Error), 1u) << c.yaml;
    EXPECT_NE(w.log().lines()[0].text.find(c.message), std::string::npos) << w.log().lines()[0].text;
  }
}

// The later of the last key and the last event sets the length: a key at 2.5 outlasts an event at
// 1, and a clip with only an event at 3 is 3 long. The paths name types that do not exist, which
// parsing accepts because they are looked up only for playing.
TEST(AnimationClipFile, LengthDefaultsToTheLastKeyOrEvent) {
  test::TestWorld w;
  auto a = clipFrom("curves:\n  - {path: \"C:T.f\", keys: [[0, 0], [2.5, 1]]}\nevents:\n  - {time: 1, call: T.o}\n",
                    w->log());
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->length, 2.5f);
  auto b = clipFrom("events:\n  - {time: 3, call: T.o}\n", w->log());
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->length, 3.0f);
  EXPECT_EQ(b->wrap, WrapMode::Once);
}

}  // namespace
}  // namespace kelto
