// Warnings and errors about an object that a scene file made end with its
// path and the file and line that made it, so a designer with several
// pursuers knows which one "has no patrol points".
#include <gtest/gtest.h>

#include "engine/nav/navigation.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

// The expected texts are matched in full, location included. The number after the file name counts
// the scene text from 1: "objects:" is 1, Home 2, "children:" 3 and the pursuer's name 4. The
// first scene gives an agent but no patrol points; the second gives points but no agent, so the
// pursuer has somewhere to go and cannot navigate.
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
    // A new fixture per case keeps one scene's objects and messages out of the next.
    test::GameFixture f;
    f.startManager();
    // Capturing starts before the scene loads, so messages logged during activation are caught as
    // well as those of the three frames.
    LogCapture log(f.world().log());
    auto r = loadSceneText(f.world(), c.scene, "Scenes/Guard.yaml");
    // The first error is read with at(0), which would throw on an empty list, but gtest evaluates
    // the streamed part just when the assertion fails.
    ASSERT_TRUE(r.ok) << r.errors.at(0).text();
    f.tw().step(3);
    std::string seen;
    for (const LogLine& l : log.lines()) seen += l.text + "\n";
    // At least one, because a message repeated over the frames is acceptable here. The joined log
    // is printed on failure to show what was written instead.
    EXPECT_GE(log.count(c.level, c.message), 1u) << seen;
  }
}

// Both actors start beyond the floor's edge at 5: the player at x = 7, the guard at z = 8, which
// is its post's -2 plus its local 10. The player has a checkpoint to return to and the guard its
// post.
TEST(LocatedMessages, AnActorBroughtBackIntoTheLevelIsNamedWithItsLine) {
  // A floor from x -5 to 5; the player and the guard start past its edges.
  const char* scene =
      "objects:\n"
      "  - name: Floor\n"
      "    components:\n"
      "      - {type: BoxCollider, center: [0, -0.12, 0], size: [10, 0.2, 10]}\n"
      "      - {type: NavMeshSource, center: [0, -0.1, 0], size: [10, 0.2, 10]}\n"
      "  - name: Checkpoint\n"
      "    transform: {position: [-2, 0, 1]}\n"
      "  - name: Level\n"
      "    components:\n"
      "      - {type: KeltoLevelManager, yourSpawnPoint: Checkpoint}\n"
      "  - name: Player\n"
      "    transform: {position: [7, 0, 0], rotation: [90, 0, 0]}\n"
      "    components:\n"
      "      - type: KeltoEntity\n"
      "      - {type: KeltoEntityPlayer, entityTarget: Player}\n"
      "  - name: Guard Post\n"
      "    transform: {position: [2, 0, -2]}\n"
      "    children:\n"
      "      - name: Guard\n"
      "        transform: {position: [0, 0, 10], rotation: [90, 0, 0]}\n"
      "        components:\n"
      "          - type: KeltoEntity\n"
      "          - {type: KeltoEnemyBehaviorBase, user: Guard Post/Guard}\n";
  test::GameFixture f;
  f.startManager();
  LogCapture log(f.world().log());
  auto r = loadSceneText(f.world(), scene, "Scenes/Stray.yaml");
  ASSERT_TRUE(r.ok) << r.errors.at(0).text();
  // Baking needs the loaded floor, so it follows the load, and it precedes the first step so that
  // the actors are judged against a finished mesh.
  NavBakeResult baked = bakeFromWorld(f.world());
  ASSERT_TRUE(baked.ok) << baked.error;
  f.tw().step(3);
  std::string seen;
  for (const LogLine& l : log.lines()) seen += l.text + "\n";
  // Exactly one warning over three frames means the player was brought back and stayed inside the
  // level. The 11 is where the player's name stands in the scene text.
  EXPECT_EQ(log.count(LogLevel::Warning, "Player left the level at (7.0, 0.0, 0.0); back to the last checkpoint "
                                         "(at \"Player\", Scenes/Stray.yaml:11)"),
            1u)
      << seen;
  // The position is in world space, (2, 0, 8), though the scene gives the guard (0, 0, 10)
  // relative to its post. The 19 points to the guard's own entry and not to the post's at 16.
  EXPECT_EQ(log.count(LogLevel::Warning, "Guard left the level at (2.0, 0.0, 8.0); back to its post "
                                         "(at \"Guard Post/Guard\", Scenes/Stray.yaml:19)"),
            1u)
      << seen;
}

// An object created in code has no scene file behind it, so the file part is empty and the
// location is just the quoted name, with no stray comma or number.
TEST(LocatedMessages, AnObjectMadeByCodeKeepsTheMessageAsItWas) {
  test::TestWorld tw;
  SceneObject& o = tw->createObject("Made");
  EXPECT_EQ(o.whereInFile(), "");
  EXPECT_EQ(o.where(), "\"Made\"");
}

}  // namespace
}  // namespace kelto
