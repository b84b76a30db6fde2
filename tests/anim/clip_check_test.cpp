// Clips whose curves or events reach nothing on the object that plays them:
// kelto check names each with the scene line that names the clip, and a
// running game warns of each event once, with the object's path and line.
#include <gtest/gtest.h>

#include "engine/anim/clip_animation.h"
#include "engine/scene/scene_loader.h"
#include "tests/anim/anim_fixture.h"
#include "tests/support/check_lines.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

const char* const kClip = R"(wrap: loop
length: 1
curves:
  - path: "Child:AnimProbe.value"
    keys: [[0, 0], [1, 1]]
events:
  - {time: 0.5, call: AnimProbe.hit}
)";

const char* const kScene = R"(objects:
  - name: Walker
    components:
      - type: ClipAnimation
        clips: [Anim/Step]
)";

TEST(ClipCheck, KeltoCheckNamesCurvesAndEventsThatReachNothing) {
  test::GameFixture f;
  f.writeAsset("Anim/Step.yaml", kClip);
  f.writeAsset("Scenes/Main.yaml", kScene);
  EXPECT_EQ(test::checkLines(f.assets(), "Scenes/Main.yaml"),
            (std::vector<std::string>{
                "Scenes/Main.yaml:5: clip Anim/Step: curve \"Child:AnimProbe.value\": no object \"Child\" below it",
                "Scenes/Main.yaml:5: clip Anim/Step: event at 0.5 (AnimProbe.hit): the object has no AnimProbe to call "
                "hit on",
            }));
  f.writeAsset("Scenes/Main.yaml", std::string(kScene) +
                                       "      - type: AnimProbe\n"
                                       "    children:\n"
                                       "      - name: Child\n"
                                       "        components: [{type: AnimProbe}]\n");
  EXPECT_EQ(test::checkLines(f.assets(), "Scenes/Main.yaml"), std::vector<std::string>{});
}

TEST(ClipCheck, ARunningClipWarnsOfAnEventOnceWithWhereItIs) {
  test::GameFixture f;
  f.writeAsset("Anim/Step.yaml", kClip);
  LogCapture log(f.world().log());
  auto r = loadSceneText(f.world(), std::string(kScene) + "    children:\n      - name: Child\n        components: [{type: AnimProbe}]\n",
                         "Scenes/Main.yaml");
  ASSERT_TRUE(r.ok);
  f.tw().step(35, 0.1f);  // three and a half loops
  EXPECT_EQ(log.count(LogLevel::Warning,
                      "Animation on \"Walker\" (Scenes/Main.yaml:2): clip \"Anim/Step\" event at 0.5: the object has no "
                      "AnimProbe to call hit on"),
            1u);
}

}  // namespace
}  // namespace kelto
