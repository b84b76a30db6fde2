// kelto check on text-bank keys: a message, an objective or a localised UI
// text names a key of every language's bank. A message written as the text
// itself shows an empty box, and the check says so.
#include <gtest/gtest.h>

#include "tests/support/check_lines.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

// Checks a scene against two banks that differ on purpose: only ui-title is missing from the
// French one. A key absent from both banks is reported once, against the English bank, and not
// once per language.
TEST(TextKeyCheck, KeysMustBeInEveryBank) {
  test::GameFixture f;
  f.writeAsset("Text/Kelto English.json", R"({"msg-welcome": ["Welcome"], "mission-files": ["Find the files"], "ui-title": ["KELTO"]})");
  f.writeAsset("Text/Kelto French.json", R"({"msg-welcome": ["Bienvenue"], "mission-files": ["Les dossiers"]})");
  // The line numbers expected below count the lines of this string from 1, so adding or moving a
  // line here shifts them.
  f.writeAsset("Scenes/Main.yaml",
               "objects:\n"
               "  - name: Hud\n"
               "    components: [{type: KeltoGameGUI}]\n"
               "  - name: Objective\n"
               "    components: [{type: KeltoMissionObjective, missionName: mision-files}]\n"
               "  - name: Title\n"
               "    components:\n"
               "      - {type: UIText, text: ui-title}\n"
               "      - {type: KeltoTextLang, text: Title}\n"
               "  - name: Intro\n"
               "    components:\n"
               "      - type: KeltoDelayedEvent\n"
               "        onEvent:\n"
               "          - {target: Hud, op: KeltoGameGUI.displayLoadMessage, arg: msg-welcome}\n"
               "          - {target: Hud, op: KeltoGameGUI.displayLoadPriorityMessage, arg: \"Well done\"}\n");
  EXPECT_EQ(test::checkLines(f.assets(), "Scenes/Main.yaml"),
            (std::vector<std::string>{
                "Scenes/Main.yaml:5: KeltoMissionObjective.missionName: 'mision-files' is not a key of the text bank "
                "Text/Kelto English.json (did you mean 'mission-files'?)",
                "Scenes/Main.yaml:8: KeltoTextLang shows the bank entry for this UI text's content: 'ui-title' is not a "
                "key of the text bank Text/Kelto French.json",
                "Scenes/Main.yaml:15: the argument of KeltoGameGUI.displayLoadPriorityMessage: 'Well done' is not a key "
                "of the text bank Text/Kelto English.json (this reads like the text itself: put the text in the bank "
                "under a key, and give the key here)",
            }));
}

}  // namespace
}  // namespace kelto
