/*
 * Runs an Animator on controllers and clips written as YAML into a temporary folder and loaded
 * through Resources. Tests set parameters or play a state, step the world, then read the state
 * name and the probe field its clip drives. The transition tests depend on order, since parameters
 * and play time carry over from one step to the next. The remaining tests cover setters called by
 * name, an animator with no controller, and controller files that must be rejected.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_info.h"
#include "engine/store/resources.h"
#include "tests/anim/anim_fixture.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;
using test::AnimProbe;

// A throwaway assets folder with three one-value clips and a controller.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folders,
    // and remove_all clears what an earlier run may have left.
    assets = fs::temp_directory_path() / ("kelto_animator_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(assets);
    // Each clip has a single key, so the probe's value is constant and identifies the state: 0
    // closed, 1 open, 2 fast.
    for (auto [name, v] : {std::pair{"closed", 0}, {"open", 1}, {"fast", 2}})
      write("Anim/" + std::string(name) + ".yaml",
            "curves:\n  - {path: \":AnimProbe.value\", keys: [[0, " + std::to_string(v) + "]]}\n");
    // Drives offset.x and not value, so value keeps what the previous state wrote while Ramp
    // plays.
    write("Anim/ramp.yaml",
          "length: 1\ncurves:\n  - {path: \":AnimProbe.offset.x\", interpolation: linear, keys: [[0, 0], [1, 1]]}\n");
    // Closed and Open follow the bool. Fast can be entered from any state but needs Speed above 1
    // and Level equal to 2 together. Ramp has no conditions and leaves on its exit time alone.
    write("Anim/door.animator.yaml", R"(
parameters:
  - {name: Open, type: bool}
  - {name: Level, type: int, default: 1}
  - {name: Speed, type: float, default: 0.5}
states:
  - {name: Closed, clip: Anim/closed}
  - {name: Open, clip: Anim/open}
  - {name: Fast, clip: Anim/fast}
  - {name: Ramp, clip: Anim/ramp, speed: 2}
defaultState: Closed
transitions:
  - from: Closed
    to: Open
    conditions: [{param: Open, op: isTrue}]
  - from: Open
    to: Closed
    conditions: [{param: Open, op: isFalse}]
  - from: any
    to: Fast
    conditions: [{param: Speed, op: greater, value: 1}, {param: Level, op: equals, value: 2}]
  - from: Fast
    to: Ramp
    conditions: [{param: Speed, op: less, value: 1}]
  - from: Ramp
    to: Closed
    exitTime: 1
)");
    res = std::make_unique<Resources>(assets.string(), tw->log());
  }
  void TearDown() override { fs::remove_all(assets); }

  void write(const std::string& rel, const std::string& text) {
    fs::path p = assets / rel;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before anything loads it.
    std::ofstream(p) << text;
  }

  // The probe sits on the animator's own object because the clip paths have nothing before the
  // colon. Callers check the controller themselves where a failed load matters.
  Animator* makeAnimator() {
    SceneObject& o = tw->createObject("Door");
    probe = o.add<AnimProbe>();
    auto* a = o.add<Animator>();
    a->controller = res->load<AnimatorController>("Anim/door");
    return a;
  }

  test::TestWorld tw;
  fs::path assets;
  std::unique_ptr<Resources> res;
  AnimProbe* probe = nullptr;
};

TEST_F(AnimatorTest, ParametersChooseTheState) {
  Animator* a = makeAnimator();
  ASSERT_NE(a->controller, nullptr);
  EXPECT_EQ(a->getInt("Level"), 1);
  EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0.5f);
  EXPECT_FALSE(a->getBool("Open"));

  struct Step {
    const char* what;
    std::function<void(Animator&)> set;
    const char* state;
    float value;
  };
  // The rows run in order on one animator, so each builds on the parameters set before it. Speed 3
  // with Level still 1 stays in Open, and Level 2 then completes the pair. In the last row Speed
  // 0.25 leads to Ramp, whose clip does not touch value, so the 2 from Fast remains.
  const Step steps[] = {
      {"default state", [](Animator&) {}, "Closed", 0},
      {"open", [](Animator& x) { x.setBool("Open", true); }, "Open", 1},
      {"stays open", [](Animator&) {}, "Open", 1},
      {"speed alone is not enough", [](Animator& x) { x.setFloat("Speed", 3); }, "Open", 1},
      {"speed and level: from any state", [](Animator& x) { x.setInt("Level", 2); }, "Fast", 2},
      {"any-state transition does not re-enter", [](Animator&) {}, "Fast", 2},
      {"slow down", [](Animator& x) { x.setFloat("Speed", 0.25f); }, "Ramp", 2},
  };
  for (const Step& s : steps) {
    s.set(*a);
    tw.step(1, 0.1f);
    EXPECT_EQ(a->currentState(), s.state) << s.what;
    EXPECT_FLOAT_EQ(probe->value, s.value) << s.what;
  }
}

TEST_F(AnimatorTest, StateSpeedAndExitTime) {
  Animator* a = makeAnimator();
  // Goes straight to the state, though no transition leads from Closed to Ramp.
  a->play("Ramp");
  tw.step(1, 0.1f);  // enters at 0
  EXPECT_FLOAT_EQ(probe->offset.x, 0);
  tw.step(2, 0.1f);  // state speed 2
  EXPECT_NEAR(probe->offset.x, 0.4f, 1e-4f);
  // The animator's speed multiplies the state's: two frames of 0.1 s at 2 x 0.5 add 0.2, taking
  // the ramp from 0.4 to 0.6.
  a->speed = 0.5f;
  tw.step(2, 0.1f);
  EXPECT_NEAR(probe->offset.x, 0.6f, 1e-4f);
  EXPECT_EQ(a->currentState(), "Ramp");
  a->speed = 1;
  tw.step(2, 0.1f);  // 1.0: the clip has played through; the next frame leaves
  EXPECT_EQ(a->currentState(), "Ramp");
  tw.step(1, 0.1f);
  EXPECT_EQ(a->currentState(), "Closed");
}

// Operations found through reflection take one string, so name and value are packed into it and
// must be split and converted.
TEST_F(AnimatorTest, BindableSettersTakeNameAndValue) {
  Animator* a = makeAnimator();
  const TypeInfo* t = findType("Animator");
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* op;
    const char* arg;
    std::function<bool(Animator&)> check;
  };
  // The rows share one animator: "Open=false" comes after "Open=true", so it must really clear the
  // value. An int given as 2.9 becomes 2, cut and not rounded.
  const Case cases[] = {
      {"setBool", "Open=true", [](Animator& x) { return x.getBool("Open"); }},
      {"setBool", "Open=false", [](Animator& x) { return !x.getBool("Open"); }},
      {"setInt", "Level=7", [](Animator& x) { return x.getInt("Level") == 7; }},
      {"setInt", "Level=2.9", [](Animator& x) { return x.getInt("Level") == 2; }},
      {"setFloat", "Speed=-1.5", [](Animator& x) { return x.getFloat("Speed") == -1.5f; }},
  };
  for (const Case& c : cases) {
    const OpInfo* op = t->findOp(c.op);
    ASSERT_NE(op, nullptr) << c.op;
    EXPECT_EQ(op->arg, ArgKind::String);
    op->call(static_cast<Component*>(a), OpArg(std::string(c.arg)));
    EXPECT_TRUE(c.check(*a)) << c.op << " " << c.arg;
  }
  auto* setBool = t->findOp("setBool");
  setBool->call(static_cast<Component*>(a), OpArg(std::string("Open")));
  EXPECT_TRUE(tw.log().containsText("\"Open\" is not \"name=value\""));
  // An undeclared name is stored and can be read back, so a misspelling shows only as a message in
  // the log.
  a->setBool("Typo", true);
  EXPECT_TRUE(a->getBool("Typo"));
  EXPECT_TRUE(tw.log().containsText("has no parameter \"Typo\""));
}

TEST_F(AnimatorTest, WithoutAControllerNothingHappens) {
  SceneObject& o = tw->createObject("Bare");
  auto* p = o.add<AnimProbe>();
  auto* a = o.add<Animator>();
  // With no controller there are no declarations to check against, so the value is kept without a
  // warning, unlike the misspelt name in the test above. The probe still holds its initial -1
  // after three frames, so nothing was driven.
  a->setBool("Open", true);
  tw.step(3);
  EXPECT_TRUE(a->getBool("Open"));
  EXPECT_EQ(a->currentState(), "");
  EXPECT_EQ(p->value, -1.0f);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 0u);
}

TEST_F(AnimatorTest, BadControllerFilesNameTheLine) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  const Case cases[] = {
      {"states: []\n", "Anim/bad.animator.yaml:1: a controller needs at least one state"},
      {"states:\n  - {name: A, clip: Anim/none}\n", "Anim/bad.animator.yaml:2: missing clip \"Anim/none\""},
      {"parameters:\n  - {name: P, type: string}\nstates: [{name: A}]\n",
       "Anim/bad.animator.yaml:2: a parameter's type"},
      {"states: [{name: A}]\ntransitions:\n  - {from: A, to: B}\n", "Anim/bad.animator.yaml:3: no state \"B\""},
      {"states: [{name: A}]\ntransitions:\n  - to: A\n    conditions: [{param: Q}]\n",
       "Anim/bad.animator.yaml:4: no parameter \"Q\""},
      {"parameters: [{name: P, type: int}]\nstates: [{name: A}]\ntransitions:\n  - to: A\n    conditions: [{param: P, "
       "op: greater}]\n",
       "Anim/bad.animator.yaml:5: the op \"greater\" needs a value"},
      {"states: [{name: A}, {name: A}]\n", "Anim/bad.animator.yaml:1: the state \"A\" is declared twice"},
      {"states: [{name: A}]\ndefaultState: Z\n", "Anim/bad.animator.yaml:2: no state \"Z\""},
  };
  for (const Case& c : cases) {
    write("Anim/bad.animator.yaml", c.yaml);
    // Every case reuses one path, so a cached result from an earlier case must not answer for this
    // one.
    res->clearCache();
    LogCapture cap(tw->log());
    EXPECT_EQ(res->load<AnimatorController>("Anim/bad"), nullptr) << c.yaml;
    // Stops here if nothing was logged, because back() on an empty list is undefined. Only the
    // last line is compared, so other messages may come before it.
    ASSERT_FALSE(cap.lines().empty()) << c.yaml;
    EXPECT_NE(cap.lines().back().text.find(c.message), std::string::npos) << cap.lines().back().text;
  }
}

}  // namespace
}  // namespace kelto
