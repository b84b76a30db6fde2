#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/scene_check.h"
#include "tests/scene/probes.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

namespace fs = std::filesystem;

// A scratch assets folder with the fixture prefabs and texts.
struct CheckDir {
  CheckDir() {
    dir = fs::temp_directory_path() / ("kelto_scene_check_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "Scenes");
    fs::copy(sceneFixtures() + "/Prefabs", dir / "Prefabs", fs::copy_options::recursive);
    fs::copy(sceneFixtures() + "/Text", dir / "Text", fs::copy_options::recursive);
  }
  ~CheckDir() { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::string path(const std::string& rel) const { return (dir / rel).string(); }
  int check(std::vector<std::string> files = {}) {
    out.str("");
    return runSceneCheck(dir.string(), files, out);
  }
  fs::path dir;
  std::ostringstream out;
};

TEST(SceneCheck, CleanBuildListPasses) {
  CheckDir d;
  fs::remove(d.dir / "Prefabs/Loop.yaml");
  d.write("build_list.yaml", "- One\n- Two\n");
  d.write("Scenes/One.yaml", "objects:\n  - prefab: Prefabs/Shard\n  - {name: N, components: [{type: ProbeLinks, notes: Text/Good}]}\n");
  d.write("Scenes/Two.yaml", "objects: []\n");
  EXPECT_EQ(d.check(), 0) << d.out.str();
  // Silence would not tell a clean check from one that read nothing.
  EXPECT_EQ(d.out.str(), "kelto check: 2 scenes, 2 prefabs: no problems\n");
}

TEST(SceneCheck, ReportsEveryProblemWithFileAndLine) {
  CheckDir d;
  d.write("build_list.yaml", "- One\n- Missing\n");
  d.write("Scenes/One.yaml",
          "objects:\n"
          "  - name: A\n"
          "    components:\n"
          "      - type: ProbeLinks\n"
          "        notes: Text/Bad\n"
          "        spawn: Prefabs/Broken\n"
          "      - type: Nope\n");
  d.write("Prefabs/Broken.yaml", "name: B\ncomponents:\n  - type: ProbeTarget\n    count: [\n");
  EXPECT_EQ(d.check(), 1);
  std::string out = d.out.str();
  EXPECT_NE(out.find(d.path("build_list.yaml") + ":2: the scene 'Missing' has no file"), std::string::npos) << out;
  EXPECT_NE(out.find(d.path("Scenes/One.yaml") + ":7: unknown component type 'Nope'"), std::string::npos) << out;
  EXPECT_NE(out.find(d.path("Text/Bad.json") + ":4: invalid JSON"), std::string::npos) << out;
  EXPECT_NE(out.find("(used at " + d.path("Scenes/One.yaml") + ":5)"), std::string::npos) << out;
  EXPECT_NE(out.find(d.path("Prefabs/Broken.yaml") + ":"), std::string::npos) << out;
  // Prefabs nobody names are read as well.
  EXPECT_NE(out.find(d.path("Prefabs/Loop.yaml") + ":3: prefabs nest too deep"), std::string::npos) << out;
  // One line per problem, and the count.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6) << out;
  EXPECT_NE(out.find("kelto check: 5 problems in 1 scene, 4 prefabs\n"), std::string::npos) << out;
}

// An anchor repeated inside itself: one short line that reaches the same map
// again and again (a walk that follows every alias would never end). The
// check reads each map once and says what is wrong.
TEST(SceneCheck, AnAnchorRepeatedInsideItselfIsReadOnce) {
  CheckDir d;
  d.write("Scenes/Loop.yaml", "objects:\n  - &a {name: A, children: [*a, *a, *a]}\n");
  EXPECT_EQ(d.check({d.path("Scenes/Loop.yaml")}), 1);
  std::string out = d.out.str();
  EXPECT_NE(out.find(d.path("Scenes/Loop.yaml") + ":2: an object contains itself"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // the problem (once) and the count
}

TEST(SceneCheck, NamedFilesOnlyAndNoScriptRuns) {
  CheckDir d;
  d.write("Scenes/Solo.yaml", "objects:\n  - name: K\n    components: [{type: ProbeKeeper}, {type: ProbeTarget}]\n");
  d.write("Scenes/Other.yaml", "objects: [{name: X, components: [{type: Nope}]}]\n");
  // Loop.yaml (a prefab that contains itself) is only read in a whole-game check.
  EXPECT_EQ(d.check({d.path("Scenes/Solo.yaml")}), 0) << d.out.str();
  EXPECT_EQ(d.check({d.path("Scenes/Other.yaml"), d.path("Scenes/Absent.yaml")}), 1);
  EXPECT_NE(d.out.str().find(d.path("Scenes/Absent.yaml") + ": no such scene file"), std::string::npos) << d.out.str();
}

// A scene is named as the build list names it, or by a path inside the assets
// folder, from whatever folder the check runs in.
TEST(SceneCheck, ScenesByNameOrAssetsPath) {
  CheckDir d;
  d.write("build_list.yaml", "- Solo\n");
  d.write("Scenes/Solo.yaml", "objects: [{name: X, components: [{type: Nope}]}]\n");
  for (const char* name : {"Solo", "Scenes/Solo", "Scenes/Solo.yaml"}) {
    EXPECT_EQ(d.check({name}), 1) << name;
    EXPECT_NE(d.out.str().find(d.path("Scenes/Solo.yaml") + ":1: unknown component type 'Nope'"), std::string::npos)
        << name << ": " << d.out.str();
  }
  EXPECT_EQ(d.check({"Sol"}), 1);
  EXPECT_NE(d.out.str().find("Sol: no such scene file, and no scene of that name in " + d.path("build_list.yaml") +
                             " (did you mean 'Solo'?)"),
            std::string::npos)
      << d.out.str();
}

TEST(SceneCheck, ShippedScenesAreClean) {
  std::ostringstream out;
  EXPECT_EQ(runSceneCheck(shippedAssets(), {}, out), 0) << out.str();
}

}  // namespace
}  // namespace kelto::test
