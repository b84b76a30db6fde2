// Warnings and errors about an object that a scene file made end with its
// path and the file and line that made it, so a designer with several
// pursuers knows which one "has no patrol points".
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

TEST(LocatedMessages, RunTimeWarningsNameTheObjectsPathFileAndLine) {
  struct Case {
    const char* what;
    const char* scene;
    LogLevel level;
    const char* message;
  } cases[] = {
      {"a pursuer without patrol points",
       "objects:\n"
       "  - name: Home\n"
       "    children:\n"
       "      - name: Pursuer 2\n"
       "        components:\n"
       "          - {type: NavMeshAgent}\n"
       "          - {type: KeltoEntity, pathFinder: Home/Pursuer 2}\n"
       "          - {type: KeltoPursuerBehavior, user: Home/Pursuer 2}\n",
       LogLevel::Warning, "Pursuer 2 has no patrol points and stands guard (at \"Home/Pursuer 2\", Scenes/Guard.yaml:4)"},
      {"an entity asked to navigate without an agent",
       "objects:\n"
       "  - name: Home\n"
       "    children:\n"
       "      - name: Pursuer\n"
       "        components:\n"
       "          - {type: KeltoEntity}\n"
       "          - {type: KeltoPursuerBehavior, user: Home/Pursuer, patrolPathContainer: Points}\n"
       "  - name: Points\n"
       "    children: [{name: P0}]\n",
       LogLevel::Error,
       "Pursuer needs a designated navigation agent for auto-navigation (at \"Home/Pursuer\", Scenes/Guard.yaml:4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFixture f;
    f.startManager();
    LogCapture log(f.world().log());
    auto r = loadSceneText(f.world(), c.scene, "Scenes/Guard.yaml");
    ASSERT_TRUE(r.ok) << r.errors.at(0).text();
    f.tw().step(3);
    std::string seen;
    for (const LogLine& l : log.lines()) seen += l.text + "\n";
    EXPECT_GE(log.count(c.level, c.message), 1u) << seen;
  }
}

TEST(LocatedMessages, AnObjectMadeByCodeKeepsTheMessageAsItWas) {
  test::TestWorld tw;
  SceneObject& o = tw->createObject("Made");
  EXPECT_EQ(o.whereInFile(), "");
  EXPECT_EQ(o.where(), "\"Made\"");
}

}  // namespace
}  // namespace kelto
