/*
 * Drives SceneManager both directly and from scripts running inside a frame, because the timing
 * differs: a load asked for between frames happens at once, while one asked for during a frame
 * waits for its end. Results are read from the active scene's name, the world's root objects and
 * the log. Stepping the world is what moves deferred and background loads forward, so the number
 * of steps in a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/reflect/register.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_settings.h"
#include "tests/scene/probes.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

// The pointer is good only while its scene lives, so tests look a root up again after a load that
// succeeds.
SceneObject* root(World& w, const std::string& name) {
  for (SceneObject* r : w.roots())
    if (r->name() == name) return r;
  return nullptr;
}

// Calls a function in its first frame step.
struct ProbeCaller : Script {
  std::function<void()> fn;
  void onUpdate() override {
    // The exchange empties fn before the call, so the function runs once even though its object
    // persists and is updated in later frames.
    if (fn) std::exchange(fn, nullptr)();
  }
};

KELTO_COMPONENT(ProbeCaller, Script) {}

// Asks for another scene from its onLoad.
struct ProbeLoader : Script {
  std::string next;
  // Static, because the load it requests destroys the component that counted. It also outlives a
  // test, so a test that reads it must reset it first.
  static int loads;
  void onLoad() override {
    ++loads;
    world().service<SceneManager>()->loadScene(next);
  }
};
int ProbeLoader::loads = 0;
KELTO_COMPONENT(ProbeLoader, Script) { t.field("next", &ProbeLoader::next); }

// The world owns the manager; `scenes` only refers to it.
struct ManagerWorld : TestWorld {
  ManagerWorld() : scenes(world().setService(std::make_unique<SceneManager>(world(), sceneFixtures()))) {}
  // Runs fn inside the next frame, from a script's update.
  void inFrame(std::function<void()> fn) {
    SceneObject& o = world().createObject("Caller");
    // Persistent, so that a scene change at the end of this same step does not remove the caller.
    // Each inFrame call leaves one more such object in the world.
    o.markPersistent();
    o.add<ProbeCaller>()->fn = std::move(fn);
    // fn runs inside this step, before inFrame returns, which is why tests may capture their
    // locals by reference.
    step();
  }
  SceneManager& scenes;
};

// Names are case-sensitive and an index is the position in the list, counted from 0. Being listed
// does not mean a scene will load: Broken and Ghost are here and fail in a later test.
TEST(SceneManager, BuildListNamesAndIndices) {
  ManagerWorld w;
  EXPECT_EQ(w.scenes.buildList(), (std::vector<std::string>{"Alpha", "Beta", "Broken", "Ghost", "Gamma"}));
  EXPECT_TRUE(w.scenes.canLoad("Beta"));
  EXPECT_FALSE(w.scenes.canLoad("beta"));
  EXPECT_EQ(w.scenes.buildIndexOf("Beta"), 1);
  EXPECT_EQ(w.scenes.buildIndexOf("Nowhere"), std::nullopt);
  EXPECT_EQ(w.scenes.scenePath("Beta"), sceneFixtures() + "/Scenes/Beta.yaml");
}

TEST(SceneManager, LoadsAtOnceOutsideAFrameAndReplacesTheScene) {
  ManagerWorld w;
  SceneObject& stray = w->createObject("Stray");
  Handle<SceneObject> strayH(&stray);
  ASSERT_TRUE(w.scenes.loadScene("Alpha"));
  EXPECT_EQ(w.scenes.activeSceneName(), "Alpha");
  EXPECT_EQ(w->activeScene()->buildIndex, 0);
  // Stray belonged to no scene file, yet the load destroyed it, since it was not marked
  // persistent. The handle turns false instead of dangling.
  EXPECT_FALSE(strayH);
  ASSERT_NE(root(w.world(), "AlphaRoot"), nullptr);
  EXPECT_EQ(root(w.world(), "AlphaRoot")->get<ProbeTarget>()->loads, 1);
  EXPECT_FLOAT_EQ(SceneSettings::of(w.world()).getFloat("navigation.agentRadius", 0), 0.4f);
  EXPECT_NEAR(SceneSettings::of(w.world()).getColor("ambient", {}).b, 0.6f, 1e-6);

  ASSERT_TRUE(w.scenes.loadScene(1));
  EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
  EXPECT_EQ(root(w.world(), "AlphaRoot"), nullptr);
  EXPECT_NE(root(w.world(), "BetaRoot"), nullptr);
  // Settings go with their scene: a key that only Alpha set is gone, not carried over into Beta.
  EXPECT_FALSE(SceneSettings::of(w.world()).has("navigation.agentRadius"));
  // Kept across the load.
  EXPECT_NE(root(w.world(), "Keeper"), nullptr);
  EXPECT_EQ(w->findById("alpha"), nullptr);
}

// A true result from loadScene within a frame means accepted, not finished. The flag is taken
// right after the request, while Beta must still be whole.
TEST(SceneManager, LoadRequestedInAFrameHappensAtItsEnd) {
  ManagerWorld w;
  ASSERT_TRUE(w.scenes.loadSceneNow("Beta"));
  bool stillBetaInFrame = false;
  w.inFrame([&] {
    EXPECT_TRUE(w.scenes.loadScene("Alpha"));
    stillBetaInFrame = w.scenes.activeSceneName() == "Beta" && root(w.world(), "BetaRoot") != nullptr;
  });
  EXPECT_TRUE(stillBetaInFrame);
  EXPECT_EQ(w.scenes.activeSceneName(), "Alpha");
  EXPECT_EQ(root(w.world(), "BetaRoot"), nullptr);
}

// The file is read when the request is made, so the script gets false straight away and not a
// failure at the end of the frame. `accepted` starts as true so that the test also fails if the
// function never runs.
TEST(SceneManager, BrokenFileRequestedInAFrameIsRefusedAtOnce) {
  ManagerWorld w;
  ASSERT_TRUE(w.scenes.loadSceneNow("Beta"));
  bool accepted = true;
  w.inFrame([&] { accepted = w.scenes.loadScene("Broken"); });
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(w.scenes.lastLoadFailed());
  EXPECT_TRUE(w.log().containsText("Broken.yaml:7: unknown component type 'NoSuchComponent'"));
  EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
}

TEST(SceneManager, ALoadAskedForWhileASceneWakesUpFollowsIt) {
  ManagerWorld w;
  ProbeLoader::loads = 0;
  ASSERT_TRUE(w.scenes.loadSceneNow("Gamma"));
  // Gamma's onLoad asks for Beta, and outside a frame that second load also completes before
  // loadSceneNow returns. Gamma therefore woke once but none of its roots remain.
  EXPECT_EQ(ProbeLoader::loads, 1);
  EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
  EXPECT_EQ(root(w.world(), "GammaRoot"), nullptr);
  EXPECT_EQ(root(w.world(), "GammaSecond"), nullptr);
  EXPECT_NE(root(w.world(), "BetaRoot"), nullptr);

  // Inside a frame: Gamma comes in at the end of it, Beta at the end of the next.
  w.inFrame([&] { w.scenes.loadScene("Gamma"); });
  EXPECT_EQ(w.scenes.activeSceneName(), "Gamma");
  ASSERT_NE(root(w.world(), "GammaSecond"), nullptr);
  // GammaSecond still woke although another load had already been requested, so a scene finishes
  // waking before it is replaced.
  EXPECT_EQ(root(w.world(), "GammaSecond")->get<ProbeTarget>()->loads, 1);
  w.step();
  EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
  // One load from the first half of the test and one from this half.
  EXPECT_EQ(ProbeLoader::loads, 2);
}

TEST(SceneManager, UnknownNamesAndBrokenFilesChangeNothing) {
  ManagerWorld w;
  ASSERT_TRUE(w.scenes.loadScene("Beta"));
  SceneObject* beta = root(w.world(), "BetaRoot");
  size_t objects = w->objectCount();
  struct Case {
    std::function<bool()> load;
    const char* message;
  };
  // The four ways to fail: a name not in the list, an index out of range, a file with an error in
  // it and a listed file that cannot be read.
  std::vector<Case> cases = {
      {[&] { return w.scenes.loadScene("Nowhere"); }, "no scene named 'Nowhere' in the build list"},
      {[&] { return w.scenes.loadScene(17); }, "no scene at build index 17"},
      {[&] { return w.scenes.loadScene("Broken"); }, "unknown component type 'NoSuchComponent'"},
      {[&] { return w.scenes.loadScene("Ghost"); }, "cannot read the file"},
  };
  for (auto& c : cases) {
    // Cleared for each case, so that the message found must come from this load.
    w.log().clear();
    EXPECT_FALSE(c.load()) << c.message;
    EXPECT_TRUE(w.scenes.lastLoadFailed());
    EXPECT_TRUE(w.log().containsText(c.message)) << c.message;
    EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
    // The same pointer and the same object count show that Beta was left alone, not torn down and
    // loaded again.
    EXPECT_EQ(root(w.world(), "BetaRoot"), beta);
    EXPECT_EQ(w->objectCount(), objects);
    EXPECT_EQ(root(w.world(), "Half"), nullptr);
  }
}

TEST(SceneManager, BackgroundLoadHoldsAtNineTenthsUntilAllowed) {
  ManagerWorld w;
  ASSERT_TRUE(w.scenes.loadScene("Beta"));
  auto load = w.scenes.loadSceneAsync("Alpha");
  load->allowActivation = false;
  EXPECT_FALSE(load->isDone());
  EXPECT_LT(load->progress(), 0.9f);
  // Waiting here makes the test independent of thread timing: from now on only allowActivation
  // holds the load back.
  w.scenes.waitForBackgroundWork();
  for (int i = 0; i < 5; ++i) {
    w.step();
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
  }
  load->allowActivation = true;
  // Allowing activation does nothing by itself; the next step swaps the scene in.
  w.step();
  EXPECT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(w.scenes.activeSceneName(), "Alpha");
  EXPECT_NE(root(w.world(), "AlphaRoot"), nullptr);
}

// Even with the background work finished inside the requesting frame, the swap waits for the
// following step, so a script can count on at least one more frame in the old scene.
TEST(SceneManager, BackgroundLoadNeverFinishesInItsOwnFrame) {
  ManagerWorld w;
  std::shared_ptr<AsyncSceneLoad> load;
  w.inFrame([&] {
    load = w.scenes.loadSceneAsync("Beta");
    w.scenes.waitForBackgroundWork();
  });
  ASSERT_TRUE(load);
  EXPECT_FALSE(load->isDone());
  w.step();
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
}

TEST(SceneManager, BackgroundLoadsThatFailReportDoneAndFailed) {
  ManagerWorld w;
  ASSERT_TRUE(w.scenes.loadScene("Beta"));
  auto unknown = w.scenes.loadSceneAsync("Nowhere");
  // An unknown name is done and failed at once, with no step needed. A broken file is reported
  // only after the background work and some steps. Failure still counts as done, so a loop that
  // waits on isDone() ends.
  EXPECT_TRUE(unknown->isDone());
  EXPECT_TRUE(unknown->failed());
  auto broken = w.scenes.loadSceneAsync("Broken");
  w.scenes.waitForBackgroundWork();
  w.step(2);
  EXPECT_TRUE(broken->isDone());
  EXPECT_TRUE(broken->failed());
  EXPECT_EQ(w.scenes.activeSceneName(), "Beta");
  EXPECT_TRUE(w.log().containsText("unknown component type 'NoSuchComponent'"));
}

TEST(SceneManager, PersistentObjectsSurviveEveryLoad) {
  ManagerWorld w;
  ASSERT_TRUE(w.scenes.loadScene("Alpha"));
  Handle<SceneObject> keeper(root(w.world(), "Keeper"));
  ASSERT_TRUE(keeper);
  EXPECT_TRUE(keeper->persistent());
  // With the first load the order is Alpha, Beta, Alpha, Beta, and the handle must keep pointing
  // at the keeper from the first Alpha throughout.
  for (const char* name : {"Beta", "Alpha", "Beta"}) {
    ASSERT_TRUE(w.scenes.loadScene(name));
    EXPECT_TRUE(keeper) << name;
  }
  // Alpha was loaded twice: each brought its own keeper, and both are kept.
  size_t keepers = 0;
  for (SceneObject* r : w->roots()) keepers += r->name() == "Keeper";
  EXPECT_EQ(keepers, 2u);
}

}  // namespace
}  // namespace kelto::test
