/*
 * Writes small YAML scenes and prefabs into a scratch assets folder, runs the scene check on them
 * and compares the problem lines whole, with file, line number, wording and order. A probe
 * component registers a rule for a number and a meaning for a text, which the check then applies
 * to fields and to hook arguments. Further tests cover repeated keys, sibling names and scene
 * targets. The last one makes sure that a check leaves a running world as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/reflect/register.h"
#include "engine/scene/check_rules.h"
#include "engine/scene/scene_check.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

namespace fs = std::filesystem;

// A component with a rule of its own and values whose meaning a rule knows.
struct ProbeRuled : Script {
  std::string word;
  int32_t limit = 0;
  // Empty because the tests never fire the hook: only the argument written in the scene is looked
  // at.
  void say(std::string) {}
};
// The text "probe word" ties the field and the op's argument to the meaning check below; all three
// must spell it alike.
KELTO_COMPONENT(ProbeRuled, Script) {
  t.field("word", &ProbeRuled::word).means("probe word");
  t.field("limit", &ProbeRuled::limit);
  t.op("say", &ProbeRuled::say).takes("probe word");
}
// Naming the field lets the problem point at the line of limit instead of the component's. An
// unset limit is 0 and passes.
KELTO_CHECK_COMPONENT(ProbeRuled, ctx, probe) {
  if (probe.limit < 0) ctx.report(probe, "limit", "limit is below 0");
}
// An empty result means the text is fine. Otherwise only the complaint is returned, and the report
// puts the field or op in front of it.
KELTO_CHECK_MEANING("probe word", ctx, text, object) { return text == "good" ? "" : "'" + text + "' is not a good word"; }

// Owns one folder per process and test, so tests running side by side do not share files. The name
// comes from the current test, so a RuleDir can only be made while one runs.
struct RuleDir {
  RuleDir() {
    dir = fs::temp_directory_path() / ("kelto_rules_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that broke off may have left under the same name.
    fs::remove_all(dir);
    fs::create_directories(dir / "Scenes");
    fs::create_directories(dir / "Prefabs");
    write("build_list.yaml", "- Main\n- Other\n");
    // Other is on the build list, so it gets a file too, and a target naming it is valid.
    write("Scenes/Other.yaml", "objects: []\n");
  }
  ~RuleDir() { fs::remove_all(dir); }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before a check reads it. The folder must already exist.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::string path(const std::string& rel) const { return (dir / rel).string(); }
  // The problem lines of checking Scenes/Main.yaml (the summary left out).
  std::vector<std::string> check(const std::string& scene) {
    // Overwrites the scene of an earlier call, so each check sees just the text it was given.
    write("Scenes/Main.yaml", scene);
    std::ostringstream out;
    runSceneCheck(dir.string(), {"Main"}, out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);)
      if (l.rfind("kelto check:", 0) != 0) lines.push_back(l);
    return lines;
  }
  fs::path dir;
};

TEST(CheckRules, ComponentRulesReportAtTheFieldsLine) {
  RuleDir d;
  auto lines = d.check(
      "objects:\n"
      "  - name: A\n"
      "    components:\n"
      "      - type: ProbeRuled\n"
      "        limit: -1\n"
      "  - name: B\n"
      "    components:\n"
      "      - type: ProbeRuled\n");
  EXPECT_EQ(lines, (std::vector<std::string>{d.path("Scenes/Main.yaml") + ":5: limit is below 0"}));
}

// A problem written in a prefab is fixed in the prefab (or overridden by the
// instance), so it names the prefab's line and the instances it shows in.
TEST(CheckRules, ProblemsInsideAPrefabNameItsLineAndTheInstances) {
  RuleDir d;
  d.write("Prefabs/Ruled.yaml",
          "name: Ruled\n"
          "children:\n"
          "  - name: Inner\n"
          "    components:\n"
          "      - type: ProbeRuled\n"
          "        limit: -2\n");
  auto lines = d.check(
      "objects:\n"
      "  - name: Group\n"
      "    children:\n"
      "      - {prefab: Prefabs/Ruled, name: One}\n"
      "      - {prefab: Prefabs/Ruled, name: Two}\n"
      "  - prefab: Prefabs/Ruled\n"
      "    name: Fixed\n"
      "    overrides:\n"
      "      Inner/ProbeRuled: {limit: 1}\n");
  // One mistake in the prefab makes one line, however many instances show it: One is named with
  // its place in the scene, Two is the "1 more", and Fixed is not counted because its override
  // sets the limit to 1.
  EXPECT_EQ(lines, (std::vector<std::string>{d.path("Prefabs/Ruled.yaml") + ":6: limit is below 0 (in Group/One, " +
                                             d.path("Scenes/Main.yaml") + ":4, and 1 more)"}));
}

TEST(CheckRules, ValuesWithAMeaningAreLookedUpInFieldsAndHookArguments) {
  RuleDir d;
  auto lines = d.check(
      "objects:\n"
      "  - name: A\n"
      "    components:\n"
      "      - type: ProbeRuled\n"
      "        word: bad\n"
      "      - type: ProbeRuled\n"
      "        word: good\n"
      "      - type: ProbeRuled\n"  // an empty field is a field left unset
      "  - name: Caller\n"
      "    components:\n"
      "      - type: ProbeLinks\n"
      "        onFire:\n"
      "          - {target: A, op: ProbeRuled.say, arg: good}\n"
      "          - {target: A, op: ProbeRuled.say, arg: worse}\n"
      "          - {target: A, op: ProbeRuled.say}\n");  // an argument left out is the empty text
  std::string f = d.path("Scenes/Main.yaml");
  // The empty text is judged differently by place: the third component's unset word is passed
  // over, while the hook without an argument is reported.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       f + ":5: ProbeRuled.word: 'bad' is not a good word",
                       f + ":14: the argument of ProbeRuled.say: 'worse' is not a good word",
                       f + ":15: the argument of ProbeRuled.say: '' is not a good word",
                   }));
}

TEST(CheckRules, DuplicateKeysAndSiblingNames) {
  RuleDir d;
  auto lines = d.check(
      "objects:\n"
      "  - name: Shards\n"
      "    children:\n"
      "      - name: Shard 01\n"
      "      - name: Shard 02\n"
      "        transform: {position: [1, 0, 0]}\n"
      "        transform: {position: [2, 0, 0]}\n"
      "      - name: Shard 01\n"
      "  - name: Shards\n");
  std::string f = d.path("Scenes/Main.yaml");
  // The lines are not sorted by number: the repeated key at 7 comes first, then the second Shards
  // at 9, and the child at 8 after the top of the scene.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       f + ":7: the key 'transform' is written twice in one map (first at line 6); only one of them counts",
                       f + ":9: a second object named 'Shards' at the top of the scene (the first: " + f +
                           ":2); paths and hooks that name it reach only the first, so give each its own name",
                       f + ":8: a second object named 'Shard 01' under 'Shards' (the first: " + f +
                           ":4); paths and hooks that name it reach only the first, so give each its own name",
                   }));
}

TEST(CheckRules, SceneTargetsMustBeInTheBuildList) {
  RuleDir d;
  auto lines = d.check(
      "objects:\n"
      "  - name: Overlay\n"
      "    components:\n"
      "      - type: KeltoSceneTransition\n"
      "  - name: Exit\n"
      "    components:\n"
      "      - type: ProbeLinks\n"
      "        onFire:\n"
      "          - {target: Overlay, op: KeltoSceneTransition.changeScene, arg: Other}\n"
      "          - {target: Overlay, op: KeltoSceneTransition.changeScene, arg: Othre}\n");
  // The hook with Other passes; the misspelt one is near enough to a listed name to get a
  // suggestion.
  EXPECT_EQ(lines, (std::vector<std::string>{d.path("Scenes/Main.yaml") +
                                             ":10: the argument of KeltoSceneTransition.changeScene: the scene 'Othre' is "
                                             "not in the build list (" +
                                             d.path("build_list.yaml") + "), so it cannot be loaded (did you mean 'Other'?)"}));
}

// The check builds the scene in a world of its own: the running one (a game
// under --watch, a test) keeps its static state and stays the current world.
TEST(CheckRules, CheckingLeavesTheRunningWorldAlone) {
  RuleDir d;
  // This world must be alive during the check, as it stands for the running game.
  TestWorld tw;
  SceneObject& keeper = tw->createObject("Keeper");
  // The returned lines are not needed; K has a name of its own so that it would be found if it got
  // into the running world.
  d.check("objects:\n  - name: K\n    components: [{type: ProbeRuled, limit: -1}]\n");
  EXPECT_EQ(World::current(), &tw.world());
  // Comparing addresses shows that Keeper is still the same object, not one built again under that
  // name.
  EXPECT_EQ(tw->findActiveObject("Keeper"), &keeper);
  EXPECT_EQ(tw->findActiveObject("K"), nullptr);
}

}  // namespace
}  // namespace kelto::test
