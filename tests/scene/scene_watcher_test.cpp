// Hot reload: saving the active scene (or a prefab it uses) reloads it at the
// end of the frame, keeping the objects asked for where they were; an edit
// that fails the check leaves the running scene alone and logs the check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_watcher.h"
#include "tests/scene/probes.h"
#include "tests/support/game_fixture.h"

namespace kelto::test {
namespace {

namespace fs = std::filesystem;

const char* const kMain = R"(objects:
  - name: Wall
    components: [{type: ProbeTarget, label: red}]
  - name: Rig
    transform: {position: [1, 0, 0]}
    children:
      - name: Cam
  - name: Crate
    transform: {position: [2, 0, 0]}
  - prefab: Prefabs/Sign
)";

class SceneWatcherTest : public ::testing::Test {
 protected:
  // Order matters: the files exist before the scene loads, and the scene is loaded before the
  // watcher's first poll. That poll returns false and sets the baseline later saves are compared
  // with.
  void SetUp() override {
    f.writeAsset("build_list.yaml", "- Main\n");
    f.writeAsset("Prefabs/Sign.yaml", "name: Sign\ncomponents: [{type: ProbeTarget, label: old}]\n");
    f.writeAsset("Scenes/Main.yaml", kMain);
    scenes = &f.world().setService(std::make_unique<SceneManager>(f.world(), f.assets().string()));
    ASSERT_TRUE(scenes->loadSceneNow("Main"));
    watcher = &SceneWatcher::install(f.world());
    // The predicate picks Cam alone. Rig is not named, yet it must keep its place too, because Cam
    // stands relative to it.
    watcher->keepPlacementOf([](const SceneObject& o) { return o.name() == "Cam"; });
    EXPECT_FALSE(watcher->pollNow()) << "the first look only notes the files";
  }
  // Saves a file as an editor would: new text, a later modification time.
  void save(const std::string& rel, const std::string& text) {
    f.writeAsset(rel, text);
    fs::path p = f.assets() / rel;
    // Two quick saves could get the same file time, so each adds one second more than the last: +1
    // s, then +2 s.
    fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(++saves));
  }
  // A missing object or component gives "(none)", so a comparison fails with readable text instead
  // of a null access.
  std::string label(const char* object) {
    SceneObject* o = f.world().findActiveObject(object);
    return o && o->get<ProbeTarget>() ? o->get<ProbeTarget>()->label : "(none)";
  }

  GameFixture f;
  SceneManager* scenes = nullptr;
  SceneWatcher* watcher = nullptr;
  int saves = 0;
};

TEST_F(SceneWatcherTest, SavingTheSceneReloadsItAndKeepsTheCamera) {
  // Both objects leave their places in the file, so afterwards a kept position can be told from
  // one read afresh: Rig from (1, 0, 0), Crate from (2, 0, 0).
  f.world().findActiveObject("Rig")->node().setPosition({7, 0, 3});
  f.world().findActiveObject("Crate")->node().setPosition({9, 0, 9});
  EXPECT_FALSE(watcher->pollNow()) << "nothing was saved";
  std::string edited = kMain;
  // 10 is the length of "label: red".
  edited.replace(edited.find("label: red"), 10, "label: blue");
  save("Scenes/Main.yaml", edited);
  EXPECT_TRUE(watcher->pollNow());
  f.tw().step();
  EXPECT_EQ(label("Wall"), "blue");
  EXPECT_EQ(f.world().findActiveObject("Rig")->node().position(), Vec3(7, 0, 3)) << "the camera's rig stays";
  EXPECT_EQ(f.world().findActiveObject("Crate")->node().position(), Vec3(2, 0, 0)) << "the rest is as the file says";
}

TEST_F(SceneWatcherTest, SavingAPrefabReloadsTheSceneThatUsesIt) {
  save("Prefabs/Sign.yaml", "name: Sign\ncomponents: [{type: ProbeTarget, label: new}]\n");
  EXPECT_TRUE(watcher->pollNow());
  f.tw().step();
  EXPECT_EQ(label("Sign"), "new");
}

TEST_F(SceneWatcherTest, AnEditThatFailsTheCheckKeepsTheSceneRunning) {
  // A reload would build a new Wall, and this handle to the old one would no longer match what the
  // lookup finds.
  Handle<SceneObject> wall(f.world().findActiveObject("Wall"));
  LogCapture log(f.world().log());
  std::string broken = kMain;
  broken.replace(broken.find("label: red"), 10, "lable: red");
  save("Scenes/Main.yaml", broken);
  EXPECT_FALSE(watcher->pollNow());
  f.tw().step(2);
  EXPECT_EQ(wall.get(), f.world().findActiveObject("Wall")) << "the same object, not a reloaded one";
  std::string file = (f.assets() / "Scenes/Main.yaml").string();
  EXPECT_TRUE(log.contains(LogLevel::Error, file + ":3: unknown field 'lable' on ProbeTarget (did you mean 'label'?; its "
                                                   "fields: label, count, enabled)"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Hot reload: Main.yaml changed; the scene 'Main' does not pass the check "
                                              "and keeps running as it was"));
  // Mending the file reloads it.
  save("Scenes/Main.yaml", kMain);
  // The refused edit must not stop the watching: the next good save is picked up as usual.
  EXPECT_TRUE(watcher->pollNow());
}

}  // namespace
}  // namespace kelto::test
