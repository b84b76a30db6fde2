// kelto check on the names of input: an axis the settings file lacks reads 0
// for ever, an action or map no set defines never fires; each is named with
// its line and the nearest real name.
#include <gtest/gtest.h>

#include "tests/support/check_lines.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

TEST(InputCheck, AxisActionAndMapNamesMustExist) {
  test::GameFixture f;
  f.writeAsset("Settings/input_axes.yaml",
               "axes:\n  - {name: Horizontal, negative: [A], positive: [D]}\n  - {name: Vertical, negative: [S], positive: [W]}\n");
  f.writeAsset("Settings/Moves.inputactions",
               "{maps: [{name: \"Player\", actions: [{name: \"Jump\", bindings: [{id: \"k\", path: \"<Keyboard>/space\"}]}]},\n"
               "        {name: \"Menu\", actions: [{name: \"Back\", bindings: [{id: \"k\", path: \"<Keyboard>/escape\"}]}]}]}\n");
  f.writeAsset("Scenes/Main.yaml",
               "objects:\n"
               "  - name: Player\n"
               "    components:\n"
               "      - {type: KeltoEntityPlayer, horizAxis: Horizontal, vertAxis: Vertcal}\n"
               "      - {type: PlayerInput, actions: Settings/Moves, defaultMap: Playr}\n"
               "  - name: Rebind\n"
               "    components:\n"
               "      - {type: RebindingButton, actionName: Menu/Back}\n"
               "      - {type: RebindingButton, actionName: Jmup}\n");
  EXPECT_EQ(test::checkLines(f.assets(), "Scenes/Main.yaml"),
            (std::vector<std::string>{
                "Scenes/Main.yaml:4: KeltoEntityPlayer.vertAxis: no axis named 'Vertcal' in Settings/input_axes.yaml "
                "(axes: Horizontal, Vertical) (did you mean 'Vertical'?)",
                "Scenes/Main.yaml:5: PlayerInput.defaultMap: no input-action set defines the action map 'Playr' (did you "
                "mean 'Player'?)",
                "Scenes/Main.yaml:9: RebindingButton.actionName: no input-action set defines the action 'Jmup' (did you "
                "mean 'Jump'?)",
            }));
}

}  // namespace
}  // namespace kelto
