// kelto check on pursuers and relays: each case plants one fault in a small
// level (a floor, a player as Level01 builds it, one pursuer on a patrol) and
// expects the one line that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/check_lines.h"
#include "tests/support/game_fixture.h"

namespace kelto::test {
namespace {

// The faultless level that the tests edit as text. Their search strings include the indentation,
// which is what tells the pursuer's trigger settings from those of Zone, so a change of layout
// here can break them. The floor covers x and z from -10 to 10, the island x from 37 to 43, with
// nothing walkable between.
const char* const kLevel = R"(objects:
  - name: Floor
    components:
      - type: BoxCollider
        center: [0, -0.1, 0]
        size: [20, 0.2, 20]
      - type: NavMeshSource
        center: [0, -0.1, 0]
        size: [20, 0.2, 20]
  - name: Island
    transform: {position: [40, 0, 0]}
    components:
      - type: NavMeshSource
        center: [0, -0.1, 0]
        size: [6, 0.2, 6]
  - name: Wall
    layer: Walls
    transform: {position: [0, 1, 8]}
    components:
      - type: BoxCollider
        size: [4, 2, 1]
  - name: Player
    layer: Player
    transform: {position: [-5, 0, 0], rotation: [90, 0, 0]}
    components:
      - type: KeltoEntity
      - type: KeltoEntityPlayer
        entityTarget: Player
      - type: SphereCollider
        radius: 0.3
  - name: Home
    transform: {position: [5, 0, 0]}
    children:
      - name: Pursuer
        layer: Enemies
        transform: {rotation: [90, 0, 0]}
        components:
          - type: NavMeshAgent
          - type: KeltoEntity
            pathFinder: Home/Pursuer
          - type: KeltoPursuerBehavior
            user: Home/Pursuer
            hitTrigger: Home/Pursuer/Hit
            patrolPathContainer: Patrol
            sightMask: [Walls]
        children:
          - name: Hit
            layer: Enemies
            components:
              - type: SphereCollider
                isTrigger: true
                radius: 0.55
              - type: KeltoTriggerEvent
                layerMask: [Player]
                enterEvent:
                  - {target: Player, op: SceneObject.setActive, arg: false}
  - name: Patrol
    children:
      - {name: P0, transform: {position: [5, 0, 0]}}
      - {name: P1, transform: {position: [5, 0, 5]}}
  - name: Zone
    layer: Triggers
    components:
      - type: BoxCollider
        isTrigger: true
      - type: KeltoTriggerEvent
        layerMask: [Player]
        enterEvent:
          - {target: Player, op: SceneObject.setActive, arg: false}
)";

// Writes a small asset folder, runs the check on it and hands back the reported lines. The scene
// text of the latest check is kept, because the expected line numbers are worked out from it.
class PursuerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // Uses the game's own layer table, so that the layer names in the level mean here what they
    // mean in the game.
    std::ifstream in(assetsDir() + "/Settings/layers.yaml");
    std::stringstream table;
    table << in.rdbuf();
    f.writeAsset("Settings/layers.yaml", table.str());
    f.writeAsset("build_list.yaml", "- Main\n");
  }
  // The level with `from` replaced by `to` (which must be there).
  std::vector<std::string> check(const std::string& from, const std::string& to) {
    // Starts from the unedited level at each call, so a test can check several faults one after
    // the other without their piling up.
    scene = kLevel;
    size_t at = scene.find(from);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The replacement is guarded by itself: with npos as the position it would throw.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) scene.replace(at, from.size(), to);
    f.writeAsset("Scenes/Main.yaml", scene);
    return checkLines(f.assets(), "Main");
  }
  // The place a problem is reported at, as file and line. Call it after check(), since it looks in
  // the edited text, where a line may have moved or may exist just through the edit. Choose a
  // needle that occurs once; `name: P1` does, `isTrigger: true` does not.
  std::string at(const std::string& needle) const {
    return "Scenes/Main.yaml:" + std::to_string(lineOf(scene, needle)) + ": ";
  }
  GameFixture f;
  std::string scene;
};

// The baseline for the tests below: a single reported line points to the planted fault only if the
// unedited level reports none. The empty search string is found at position 0 and changes nothing.
TEST_F(PursuerCheck, TheLevelAsBuiltPasses) { EXPECT_EQ(check("", ""), std::vector<std::string>{}); }

TEST_F(PursuerCheck, AHitTriggerThatCannotMeetThePlayerSaysWhy) {
  // The two numeric cases follow from the level. A radius of 0.45 is less than the 0.5 of the wall
  // rays, while the 0.55 of the level passes. A centre at local z = -2 lifts the trigger by 2, so
  // it spans 2 - 0.55 = 1.45 to 2 + 0.55 = 2.55, clear of the player's sphere of radius 0.3. When
  // a setting is left out altogether, the report goes to the line of the component's type.
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* line;  // a text on the line the problem is reported at
    const char* says;
  } cases[] = {
      {"no hit trigger", "            hitTrigger: Home/Pursuer/Hit\n", "", "type: KeltoPursuerBehavior",
       "KeltoPursuerBehavior.hitTrigger is not set: this pursuer never catches the player"},
      {"a solid sphere instead of a trigger", "                isTrigger: true\n", "", "hitTrigger: Home/Pursuer/Hit",
       "the hit trigger 'Home/Pursuer/Hit' has no trigger collider (isTrigger: true)"},
      {"listening for another layer", "                layerMask: [Player]", "                layerMask: [Enemies]",
       "layerMask: [Enemies]",
       "the hit trigger listens for [Enemies] and the player's colliders are on [Player]: the pursuer never catches the player"},
      {"too small to reach past the wall rays", "radius: 0.55", "radius: 0.45", "radius: 0.45",
       "the hit trigger reaches 0.45 from the pursuer's centre, and its wall rays (0.5 long, 0.25 above its feet) stop it "
       "that far from the player's solid collider: they never touch"},
      // Local -z is world up on a node turned [90, 0, 0].
      {"lifted above the player", "radius: 0.55", "radius: 0.55\n                center: [0, 0, -2]", "center: [0, 0, -2]",
       "the hit trigger spans 1.45 to 2.55 above the pursuer's feet and the player's colliders -0.30 to 0.30 above the "
       "player's: on one floor they never touch"},
      {"the player's own layer hides it", "            sightMask: [Walls]", "            sightMask: [Walls, Player]",
       "sightMask: [Walls, Player]",
       "KeltoPursuerBehavior.sightMask [Player, Walls] takes the player's own layer [Player]: the line of sight stops at "
       "the player's collider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto lines = check(c.from, c.to);
    // One fault must give one line, without further complaints that follow from it. The assertion
    // also protects lines[0], and a failure ends the test with the later cases not run.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    // rfind with position 0 yields 0 only if the line begins with the text, so the message may go
    // on after the part given in `says`.
    EXPECT_EQ(lines[0].rfind(at(c.line) + c.says, 0), 0u) << lines[0];
  }
}

// A rigid body the game's physics moves, on both actors, at one height: the
// pursuer shoves the player along. A raised player sphere passes over the
// wall rays, so the trigger's reach is then no matter; the bodies still meet.
TEST_F(PursuerCheck, BodiesThatShoveEachOtherAreNamed) {
  // Adds the body and a solid sphere to the pursuer's own node. The hit trigger on its child stays
  // as it was, so the report is about the solid colliders alone.
  auto lines = check("          - type: NavMeshAgent\n",
                     "          - type: NavMeshAgent\n"
                     "          - type: RigidBody\n"
                     "            useGravity: false\n"
                     "          - {type: SphereCollider, radius: 0.3}\n");
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind(at("type: RigidBody") + "the pursuer's solid collider and the player's meet", 0), 0u)
      << lines[0];
}

TEST_F(PursuerCheck, PatrolPointsMustBeWalkableAndReachable) {
  // The floor ends at z = 10, so a point at z = 30 is about 20 from anything walkable, far beyond
  // the 5 units searched.
  auto off = check("{name: P1, transform: {position: [5, 0, 5]}}", "{name: P1, transform: {position: [5, 0, 30]}}");
  EXPECT_EQ(off, (std::vector<std::string>{at("name: P1") +
                                           "patrol point 'Patrol/P1' of pursuer 'Home/Pursuer' is off the navigation "
                                           "mesh (nothing walkable within 5 units): the pursuer cannot aim at it and "
                                           "stands where it is"}));
  // This point lies in the middle of the island: it is on the mesh, yet no way leads there from
  // the floor. It must therefore get the message about reaching it and not the one about leaving
  // the mesh.
  auto island = check("{name: P1, transform: {position: [5, 0, 5]}}", "{name: P1, transform: {position: [40, 0, 0]}}");
  EXPECT_EQ(island, (std::vector<std::string>{at("name: P1") +
                                              "patrol point 'Patrol/P1' cannot be reached from where pursuer "
                                              "'Home/Pursuer' starts: it walks as close as it can and stays there"}));
}

TEST_F(PursuerCheck, TriggerMasksMustMatchALayerInTheScene) {
  // The search text begins at the line before the event, because the mask alone would first be
  // found at the pursuer's hit trigger. Nothing in the level is on Interactable; the message lists
  // the layers that do carry colliders, with Floor on Default for want of a layer of its own.
  auto lines = check("        isTrigger: true\n      - type: KeltoTriggerEvent\n        layerMask: [Player]",
                     "        isTrigger: true\n      - type: KeltoTriggerEvent\n        layerMask: [Interactable]");
  EXPECT_EQ(lines, (std::vector<std::string>{at("layerMask: [Interactable]") +
                                             "KeltoTriggerEvent.layerMask [Interactable] matches no object with a "
                                             "collider in this scene (colliders are on [Default, Player, Triggers, "
                                             "Walls, Enemies]), so its hooks never fire"}));
}

TEST_F(PursuerCheck, SpawnPointsAndControlNames) {
  // Two unrelated faults in one level, so the order of the report is checked too: it follows the
  // order of the objects in the scene.
  auto lines = check("  - name: Zone\n",
                     "  - name: Manager\n"
                     "    components:\n"
                     "      - type: KeltoLevelManager\n"
                     "        yourSpawnPoint: Far\n"
                     "  - name: Far\n"
                     "    transform: {position: [0, 0, 13]}\n"
                     "  - name: Button\n"
                     "    components:\n"
                     "      - type: KeltoPushButton\n"
                     "        buttonName: tablet\n"
                     "  - name: Zone\n");
  // Far is 3 beyond the floor's edge at z = 10, but the distance given is 3.4: the walkable mesh
  // stops about 0.4 short of the edge. A control must be given by its full name, so `tablet` is
  // refused although tabletButton exists.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       at("yourSpawnPoint: Far") +
                           "KeltoLevelManager.yourSpawnPoint: 'Far' at (0.0, 0.0, 13.0) is off the navigation mesh (the "
                           "nearest walkable point is 3.4 units away): whoever is put there stands where the pursuers "
                           "cannot walk",
                       at("buttonName: tablet") +
                           "KeltoPushButton.buttonName: 'tablet' is not a control of the control sets (moveLeft, "
                           "moveRight, moveUp, moveDown, pauseButton, confirmButton, cancelButton, runButton, "
                           "actionButton, tabletButton, powerL, powerR, powerLCycle, powerRCycle)",
                   }));
}

}  // namespace
}  // namespace kelto::test
