/*
 * Runs the scene check over small asset folders written by a GameFixture and compares its status
 * and printed report. The tests write text banks, scenes and in one case a prefab, then call
 * runSceneCheck, directly or through check(). Status 0 goes with a report of no problems and 1
 * with a problem, which is reported under the file and line it stands on. The expected line
 * numbers are counted from the literal texts here, so a line added to one of them shifts the
 * expectations.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/scene_check.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

// A bank with one good dialogue and one whose second events entry is broken
// (line 4 of the file); a second language that lacks the dialogue altogether.
const char* const kBank =
    "{\n"
    "  talk: [\"One\", \"Two\"],\n"
    "  \"talk-properties\": [\"{c: 0, v: 0}\",\n"
    "    \"{c: 1 e: 0}\"],\n"
    "  calm: [\"Hi\"], \"calm-properties\": [\"{b: 1}\", \"\"]\n"
    "}\n";

std::string typerScene(const std::string& prompt) {
  return "objects:\n"
         "  - name: Box\n"
         "    components:\n"
         "      - type: KeltoTextTyper\n"
         "        typingPrompt: " + prompt + "\n";
}

struct CheckRun {
  int status;
  std::string out;
};

CheckRun check(GameFixture& f, const std::string& sceneFile) {
  std::ostringstream out;
  int status = runSceneCheck(f.assets().string(), {(f.assets() / sceneFile).string()}, out);
  return {status, out.str()};
}

TEST(DialogueCheck, NamesMissingKeysAndBrokenEventEntriesWithTheirLines) {
  GameFixture f;
  f.writeAsset("Text/Kelto English.json", kBank);
  f.writeAsset("Scenes/Good.yaml", typerScene("calm"));
  f.writeAsset("Scenes/Typo.yaml", typerScene("tlak"));
  f.writeAsset("Scenes/Broken.yaml", typerScene("talk"));
  f.writeAsset("Scenes/Empty.yaml", typerScene("\"\""));

  CheckRun good = check(f, "Scenes/Good.yaml");
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_EQ(good.out, "kelto check: 1 scene, 0 prefabs: no problems\n");

  CheckRun typo = check(f, "Scenes/Typo.yaml");
  EXPECT_EQ(typo.status, 1);
  EXPECT_EQ(typo.out, (f.assets() / "Scenes/Typo.yaml").string() +
                          ":5: dialogue key 'tlak' is not in the text bank Text/Kelto English (did you mean 'talk'?)\n"
                          "kelto check: 1 problem in 1 scene, 0 prefabs\n");

  CheckRun broken = check(f, "Scenes/Broken.yaml");
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out.rfind((f.assets() / "Text/Kelto English.json").string() +
                                 ":4: 'talk-properties' entry 1 (the events of box 1, counted from 0) does not parse at column 7",
                             0),
            0u)
      << broken.out;
  EXPECT_NE(broken.out.find("(dialogue of " + (f.assets() / "Scenes/Broken.yaml").string() + ":5)"), std::string::npos);

  CheckRun empty = check(f, "Scenes/Empty.yaml");
  EXPECT_NE(empty.out.find(":5: the typer has no dialogue key (typingPrompt)"), std::string::npos) << empty.out;
}

TEST(DialogueCheck, EveryLanguageNeedsTheKeyAndOverridesAreBlamedWhereTheyAre) {
  GameFixture f;
  f.writeAsset("Text/Kelto English.json", kBank);
  // Holds only autre, so calm is found in one bank and missing in the other, and a single problem
  // is expected.
  f.writeAsset("Text/Kelto French.json", "{autre: [\"x\"]}");
  // The prefab leaves the key to its scenes: checked alone it is fine.
  f.writeAsset("Prefabs/Box.yaml", "name: Box\ncomponents:\n  - type: KeltoTextTyper\n");
  f.writeAsset("Scenes/Story.yaml",
               "objects:\n"
               "  - prefab: Prefabs/Box\n"
               "    overrides:\n"
               "      KeltoTextTyper:\n"
               "        typingPrompt: calm\n");
  CheckRun run = check(f, "Scenes/Story.yaml");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, (f.assets() / "Scenes/Story.yaml").string() +
                         ":5: dialogue key 'calm' is not in the text bank Text/Kelto French\n"
                         "kelto check: 1 problem in 1 scene, 1 prefab\n")
      << "the English bank has it; the line is the override's";
  std::ostringstream all;
  f.writeAsset("build_list.yaml", "- Story\n");
  // No scene is named in the call, only a build list with Story in it; the status is still 1, and
  // the prefab, which sets no key, is not blamed.
  EXPECT_EQ(runSceneCheck(f.assets().string(), {}, all), 1);
  EXPECT_EQ(all.str().find("Prefabs/Box.yaml"), std::string::npos) << all.str();
}

}  // namespace
}  // namespace kelto
