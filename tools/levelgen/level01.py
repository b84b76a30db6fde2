#!/usr/bin/env python3
"""Writes assets/Scenes/Level01.yaml and the input scripts that play it.

Level01 ("Night shift") is three rooms in a row: the records hall (stone, no
guards, the long shard trail), the courtyard (grass, two patrols) and the
warehouse (metal, a guard behind a blind corner and a patrol). The scene is
generated because its 300 shards and their routes are easier to keep right as
numbers than by hand; the e2e scripts are written from the same numbers.

    python3 tools/levelgen/level01.py      (from the repository root)
"""
import genfiles
import levelkit as k
from levelkit import ENEMY_LAYER, FPS, PICKUP_LAYER, PLAYER_LAYER, WALL_LAYER, f, frange, vec

WALK, RUN = 4.0, 7.0

SPAWN = (-28.0, -16.0)
CHECKPOINT1 = (-7.0, 0.0)
CHECKPOINT2 = (12.5, 0.0)
# The records hall's trail: rows along x, joined at alternating ends.
TRAIL_X = (-27.0, -13.0)
TRAIL_ROWS = [-16.0 + 3.5 * i for i in range(10)]
SPACING = 0.7
WATCH_POINT = (0.0, 3.0)  # where the courtyard's north patrol passes close
# The careful route: the warehouse's west side, and when it dashes for a file.
CAREFUL_X = 13.0
FILE1 = (18.5, 9.0)
FILE2 = (27.5, -17.0)
FILE1_DASH = 1070
FILE2_FOLLOW = 1640
EXIT = (29.0, 1.5)  # the warehouse's east door, open once both files are found


def trail_points():
    pts = []
    for i, z in enumerate(TRAIL_ROWS):
        xs = frange(TRAIL_X[0], TRAIL_X[1], SPACING)
        if i % 2:
            xs = xs[::-1]
        row = [(x, z) for x in xs]
        if pts:
            # the joint between rows, at the end the last row finished on
            x = pts[-1][0]
            for zz in frange(TRAIL_ROWS[i - 1], z, SPACING)[1:-1]:
                pts.append((x, zz))
        pts.extend(row)
    return pts


def courtyard_points():
    pts = [(x, 0.0) for x in frange(-8.0, 8.0, 0.8)]
    pts += [(x, -3.5) for x in frange(-4.0, 4.0, 0.8)]
    return pts


def warehouse_points():
    pts = [(x, 0.0) for x in frange(13.5, 27.0, 0.9)]
    pts += [(24.0, z) for z in frange(2.0, 14.0, 0.9)]
    pts += [(x, -12.0) for x in frange(14.0, 24.0, 0.9)]
    return pts


# World units covered by one repeat of each texture: bricks of 0.4 by 0.2,
# floor tiles of one unit, a shelving bay as tall as the shelves.
BRICK_TILE = 1.6
FLOOR_TILE = 2.0
SHELF_TILE = 2.2


def floor(o, name, cx, cz, w, d, texture, color):
    k.floor(o, name, cx, cz, w, d, texture, color, FLOOR_TILE)


def wall(o, name, x0, z0, x1, z1, h=2.6, color='"#c9c4cf"', texture="wall", tile=BRICK_TILE):
    k.wall(o, name, x0, z0, x1, z1, h, color, texture, tile)


def crate(o, name, x, z, s=1.2):
    o(f"""- name: {name}
  layer: {WALL_LAYER}
  transform: {{position: {vec(x, s / 2, z)}, rotation: [0, 12, 0]}}
  components:
    - type: BoxRenderer
      size: {vec(s, s, s)}
      texture: Sprites/Textures/crate
      tileSize: {f(s)}
      color: "#f2e8da"
    - type: BoxCollider
      size: {vec(s, s, s)}
    - type: NavMeshSource
      obstacle: true
      size: {vec(s, s, s)}""", 6)


def planter(o, name, x, z, w, d):
    o(f"""- name: {name}
  layer: {WALL_LAYER}
  transform: {{position: {vec(x, 0, z)}}}
  components:
    - type: BoxCollider
      center: [0, 0.3, 0]
      size: {vec(w, 0.6, d)}
    - type: NavMeshSource
      obstacle: true
      center: [0, 0.3, 0]
      size: {vec(w, 0.6, d)}
  children:
    - name: Box
      transform: {{position: [0, 0.3, 0]}}
      components:
        - type: BoxRenderer
          size: {vec(w, 0.6, d)}
          texture: Sprites/Textures/wall
          tileSize: {f(BRICK_TILE)}
          color: "#b9aea4"
    - name: Hedge
      transform: {{position: [0, 0.75, 0]}}
      components:
        - type: BoxRenderer
          size: {vec(w - 0.2, 0.35, d - 0.2)}
          color: "#2f7a3a\"""", 6)


def cabinet(o, name, x, z):
    # Four drawers: the texture holds two, repeating every 0.9 units.
    o(f"""- name: {name}
  layer: {WALL_LAYER}
  transform: {{position: {vec(x, 0.9, z)}}}
  components:
    - type: BoxRenderer
      size: [1, 1.8, 0.9]
      texture: Sprites/Textures/cabinet
      tileSize: 0.9
    - type: BoxCollider
      size: [1, 1.8, 0.9]
    - type: NavMeshSource
      obstacle: true
      size: [1, 1.8, 0.9]""", 6)


def pillar(o, name, x, z):
    o(f"""- name: {name}
  layer: {WALL_LAYER}
  transform: {{position: {vec(x, 0, z)}}}
  components:
    - type: MeshRenderer
      mesh: Meshes/pillar
      texture: Sprites/Textures/concrete
      color: "#f4efe6"
    - type: BoxCollider
      center: [0, 1, 0]
      size: [0.9, 2, 0.9]
    - type: NavMeshSource
      obstacle: true
      center: [0, 1, 0]
      size: [0.9, 2, 0.9]""", 6)


def environment(o):
    o("""- name: Environment
  children:""", 2)
    o.indent = 6
    # West hall x -30..-10, courtyard -10..10, warehouse 10..30; z -20..20.
    floor(o, "Hall Stone 01", -20, 0, 20, 40, "floor", '"#9aa3b5"')
    floor(o, "Courtyard Lawn 02", 0, 0, 20, 40, "floor", '"#5f9b58"')
    floor(o, "Warehouse Deck 03", 20, 0, 20, 40, "floor", '"#8c7f70"')
    wall(o, "North Wall", -30.5, 20, 30.5, 21)
    wall(o, "South Wall", -30.5, -21, 30.5, -20, 1.0)
    wall(o, "West Wall", -31, -20, -30, 20)
    wall(o, "East Wall", 30, -20, 31, 20)
    # Inner walls with a door (|z| < 2) each.
    wall(o, "Hall Wall North", -10.5, 2, -9.5, 20)
    wall(o, "Hall Wall South", -10.5, -20, -9.5, -2)
    wall(o, "Warehouse Wall North", 9.5, 2, 10.5, 20)
    wall(o, "Warehouse Wall South", 9.5, -20, 10.5, -2)
    # The blind corner: an L of shelving in the warehouse.
    shelf = dict(h=2.2, color='"#ffffff"', texture="shelving", tile=SHELF_TILE)
    wall(o, "Shelf Long", 16, 4, 22, 5, **shelf)
    wall(o, "Shelf Corner", 21, 5, 22, 12, **shelf)
    wall(o, "Shelf South", 14, -8, 20, -7, **shelf)
    for i, (x, z) in enumerate([(-6, 17), (6, 17), (-6, -17), (6, -17), (-3.5, 9), (3.5, 9)]):
        pillar(o, f"Pillar {i + 1}", x, z)
    for i, (x, z) in enumerate([(-24, 18.5), (-22.8, 18.6), (-15, -18.6), (27.5, 8), (28, 6.7), (13, -17), (26, -6)]):
        crate(o, f"Crate {i + 1}", x, z)
    # Planters in the courtyard (inside the patrol loops, clear of the middle path).
    for i, (x, z, w, d) in enumerate([(0, 9.5, 3, 1.2), (0, -11, 3, 1.2), (-8, 12, 1.2, 3), (8, -14, 1.2, 3), (8, 12, 1.2, 3)]):
        planter(o, f"Planter {i + 1}", x, z, w, d)
    # Filing cabinets along the records hall's west wall.
    for i, z in enumerate([-10.5, -9.3, -8.1, -1.5, -0.3, 0.9, 7.5, 8.7, 9.9]):
        cabinet(o, f"Cabinet {i + 1}", -29.2, z)
    # The street around the building: only seen, never walked.
    o("""- name: Street
  transform: {position: [0, -0.3, 0]}
  components:
    - type: PlaneRenderer
      size: [140, 110]
      texture: Sprites/Textures/floor
      color: "#3a3f4d"
      tileSize: 4""", 6)
    o(f"""- name: Skyline
  transform: {{position: [0, -1, 34], scale: 6}}
  components:
    - type: SpriteRenderer
      sprite: Sprites/Backdrop/city
      color: "#7d8fb8"
      sortingOrder: -1000""", 6)
    o.indent = 2


def pickup(o, name, x, z, sprite, message, extra=""):
    o(f"""- name: {name}
  id: {name.replace(' ', '')}
  layer: {PICKUP_LAYER}
  transform: {{position: {vec(x, 0.5, z)}}}
  components:
    - type: SphereCollider
      isTrigger: true
      radius: 0.5
    - type: SpriteRenderer
      sprite: Sprites/Items/{sprite}
    - type: KeltoTriggerEvent
      layerMask: [{PLAYER_LAYER}]
      enterEvent:
        - {{target: "#{name.replace(' ', '')}", op: SceneObject.setActive, arg: false}}
        - {{target: "#hud", op: KeltoGameGUI.{message}}}
        - {{target: "#bonusSound", op: AudioSource.play}}{extra}""", 6)


def pursuer(o, n, home, points, speeds=(2.2, 5.0), view=6.0):
    k.pursuer(o, n, home, points, speeds, view, patrol_id=f"patrol{n}")


def level_end(o):
    """Both files found: the exit opens and the objective becomes reaching it.
    The exit ends the level inside its own scene: play stops (a cutscene), the
    display goes, and the results screen starts with everything still loaded."""
    o(f"""- name: FilesFound
  id: filesFound
  components:
    - type: KeltoCounterEvent
      clicks: [0, 2]
      onClickComplete:
        - {{target: "#exit", op: SceneObject.setActive, arg: true}}
        - {{target: "#filesObjective", op: SceneObject.setActive, arg: false}}
        - {{target: "#exitObjective", op: SceneObject.setActive, arg: true}}
        - {{target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-exit-open}}
- name: ExitObjective
  id: exitObjective
  active: false
  components:
    - type: KeltoMissionObjective
      missionName: mission-escape
      counting: "#secretFiles"
- name: Exit
  id: exit
  active: false
  layer: {PICKUP_LAYER}
  transform: {{position: {vec(EXIT[0], 1, EXIT[1])}}}
  components:
    - type: BoxCollider
      isTrigger: true
      size: [1.6, 2, 3]
    - type: KeltoTriggerEvent
      layerMask: [{PLAYER_LAYER}]
      enterEvent:
        - {{target: "#gameManager", op: KeltoGameManager.doCutscene, arg: true}}
        - {{target: "#exit", op: SceneObject.setActive, arg: false}}
        - {{target: "#hud", op: SceneObject.setActive, arg: false}}
        - {{target: "#results", op: SceneObject.setActive, arg: true}}
  children:
    - name: Door
      transform: {{position: [0.4, -1, 0]}}
      components:
        - type: SpriteRenderer
          sprite: Sprites/Items/exit_door
    - name: Glow
      transform: {{position: [0, -0.98, 0]}}
      components:
        - type: PlaneRenderer
          size: [1.6, 3]
          color: "#3fdc7a"
- prefab: Prefabs/ResultsScreen
  id: results
  active: false
  overrides:
    Panel/Title/UIText: {{text: ui-results-level01}}
    # A first clear goes on through the debriefing (which ends in the level
    # select); a replay goes straight to the level select.
    KeltoResultsScreen:
      onEndNotBeaten:
        - {{target: "#results/Exit", op: KeltoSceneTransition.changeScene, arg: Debriefing}}""", 2)


def write_scene():
    o = k.Scene("Level01", """Level01, "Night shift": generated by tools/levelgen/level01.py; edit the
generator, not this file. Three rooms in a row: the records hall (a long
shard trail, no guards), the courtyard (two patrols), the warehouse (a guard
behind a blind corner, a patrol, the two secret files).""")
    k.header(o, k.LevelSetup(
        level_index=0, ranking_sheet="Data/Ranking01", spawn=SPAWN,
        bonus_ids=["BonusShard1", "BonusShard2", "BonusShard3"], secret_ids=["SecretFile1", "SecretFile2"],
        calm_music="Audio/Music/calm", chase_music="Audio/Music/chase", welcome="msg-welcome",
        quotas=[(50, "msg-quota-50", False), (150, "msg-quota-150", True), (280, "msg-quota-280", True)],
        extras="""
# The first time a player meets the compass, once the welcome has gone, a
# message says what it points to; the save document remembers it was said.
- name: CompassHint
  id: compassHint
  components:
    - type: KeltoSaveDataCheck
      nodeTarget: hintCompass
      listenForEqual: true
      isEqual:
        - {target: "#hud", op: KeltoGameGUI.displayLoadMessage, arg: msg-compass}
        - {target: "#compassHint", op: KeltoSaveDataCheck.setNumber, arg: 1}
        - {target: "#gameManager", op: KeltoGameManager.saveGameData}
    - type: KeltoDelayedEvent
      callOnAwake: true
      awakeDelay: 4
      onEvent:
        - {target: "#compassHint", op: KeltoSaveDataCheck.check}"""))
    environment(o)
    k.player(o, SPAWN, WALK, RUN, k.SURFACES[:4])
    # Shards.
    o("""- name: Shards
  children:""", 2)
    pts = trail_points() + courtyard_points() + warehouse_points()
    o.indent = 6
    for i, (x, z) in enumerate(pts):
        k.shard(o, "Shards", i + 1, x, z)
    o.indent = 2
    # Bonus shards and secret files.
    for i, (x, z) in enumerate([(0.0, 16.0), (28.0, 17.5), (16.0, -17.5)]):
        pickup(o, f"Bonus Shard{i + 1}", x, z, "bonus_shard", "displayLoadMessage, arg: msg-bonus")
    o("""- name: SecretFiles
  id: secretFiles
  children:""", 2)
    for i, (x, z) in enumerate([FILE1, FILE2]):
        n = f"SecretFile{i + 1}"
        o(f"""- name: {n}
  id: {n}
  layer: {PICKUP_LAYER}
  transform: {{position: {vec(x, 0.5, z)}}}
  components:
    - type: KeltoObject
    - type: SphereCollider
      isTrigger: true
      radius: 0.6
    - type: SpriteRenderer
      sprite: Sprites/Items/secret_file
    - type: KeltoTriggerEvent
      layerMask: [{PLAYER_LAYER}]
      enterEvent:
        - {{target: "#{n}", op: SceneObject.setActive, arg: false}}
        - {{target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-secret}}
        - {{target: "#bonusSound", op: AudioSource.play}}
        - {{target: "#filesFound", op: KeltoCounterEvent.click}}""", 6)
    o("""- name: Objective
  id: filesObjective
  components:
    - type: KeltoMissionObjective
      missionName: mission-files
      counting: "#secretFiles\"""", 2)
    level_end(o)
    k.checkpoint(o, 1, *CHECKPOINT1)
    k.checkpoint(o, 2, *CHECKPOINT2)
    pursuer(o, 1, (-6.0, 7.0), [(-6.0, 6.0), (6.0, 6.0), (6.0, 13.0), (-6.0, 13.0)])
    pursuer(o, 2, (6.0, -9.0), [(6.0, -8.0), (-6.0, -8.0), (-6.0, -14.0), (6.0, -14.0)])
    # The guard of the shelving's corner: it walks its beat out of the corner
    # and back, and the first secret file can be taken while its back is turned.
    pursuer(o, 3, (19.0, 8.0), [(19.0, 8.0), (19.0, 17.0)], (1.5, 5.2), 6.5)
    pursuer(o, 4, (26.0, -10.0), [(26.0, -3.0), (26.0, -15.0), (17.0, -15.0)])
    k.hud(o)
    o.write()
    return len(pts)


# ------------------------------------------------------------ input scripts


def write_scripts():
    # (b) The whole records-hall trail at a run: over 200 shards in one streak.
    r = k.Route(SPAWN, RUN)
    r.wait(0.5)
    r.tap("LeftShift")
    r.leg((TRAIL_X[0], SPAWN[1]))
    for i, z in enumerate(TRAIL_ROWS):
        if i:
            r.leg((r.pos[0], z))
        r.leg((TRAIL_X[1] if i % 2 == 0 else TRAIL_X[0], z))
    trail = r.write("level01_streak.txt", """
# Level01: run the records hall's shard trail from the spawn point, row by row,
# for a streak of over 200. Written by tools/levelgen/level01.py.""")

    # (a) A row of shards, into the courtyard, caught; twice more from the
    # checkpoint; then game over.
    r = k.Route(SPAWN, WALK)
    r.wait(0.5)
    r.note("the first row of the trail")
    r.leg((TRAIL_X[1], SPAWN[1]))
    r.note("up the hall's east side and through the door (checkpoint 1)")
    r.leg((TRAIL_X[1], 0.0))
    r.leg((WATCH_POINT[0], 0.0))
    r.leg(WATCH_POINT)
    r.note("wait in the north patrol's way")
    r.wait(22)
    for attempt in (2, 3):
        r.note(f"attempt {attempt}, from checkpoint 1")
        r.pos = list(CHECKPOINT1)
        r.leg((WATCH_POINT[0], 0.0))
        r.leg(WATCH_POINT)
        r.wait(22)
    r.wait(6)
    caught = r.write("level01_caught.txt", """
# Level01: walk a row of shards, go into the courtyard and wait in the north
# patrol's way until caught; continue from checkpoint 1 and do it again until
# no life is left. Written by tools/levelgen/level01.py.""")

    # (c) A careful player: both secret files, seen by no guard. The guards
    # walk their beats the same way every run, so the waits are frame numbers.
    r = k.Route(SPAWN, WALK)
    r.wait(0.5)
    r.note("along the first row, up the hall, through the courtyard's middle path")
    r.leg((TRAIL_X[1], SPAWN[1]))
    r.leg((TRAIL_X[1], 0.0))
    r.leg((CAREFUL_X, 0.0))
    r.note("up the warehouse's west side, out of the corner guard's sight")
    r.leg((CAREFUL_X, FILE1[1]))
    r.note("in while the corner guard walks away, and out again")
    r.wait_until(FILE1_DASH)
    r.leg(FILE1)
    r.leg((CAREFUL_X, FILE1[1]))
    r.note("down to the cross aisle; east behind the south guard as it walks down its beat")
    r.leg((CAREFUL_X, -3.0))
    r.wait_until(FILE2_FOLLOW)
    r.leg((28.5, -3.0))
    r.note("down the east wall while it walks west, then the file in the corner")
    r.leg((28.5, FILE2[1]))
    r.leg(FILE2)
    r.note("west along the south wall under its back, and out by the warehouse door")
    r.leg((15.0, FILE2[1]))
    r.leg((15.0, -11.0))
    r.leg((11.5, -11.0))
    r.leg((11.5, 0.0))
    careful = r.write("level01_careful.txt", """
# Level01: a careful player takes both secret files without being seen,
# watching the guards' cones. Written by tools/levelgen/level01.py.""")

    # (c) The whole level, unseen: the trail, the courtyard's middle path, the
    # first file from the west while the shelving's guard looks north, the
    # warehouse row, the north-east bonus shard, the second file behind the
    # south patrol's back, out through the east door; then the results: hurry
    # the reveal, start the count, and on to the level select. The south
    # patrol walks a loop of 720 frames (its north-east leg starts at frame
    # 2060 + 720k), so the warehouse legs wait for it.
    loop, ne_leg = 720, 2060
    r = k.Route(SPAWN, RUN)
    r.wait(0.5)
    r.tap("LeftShift")
    r.leg((TRAIL_X[0], SPAWN[1]))
    for i, z in enumerate(TRAIL_ROWS):
        if i:
            r.leg((r.pos[0], z))
        r.leg((TRAIL_X[1] if i % 2 == 0 else TRAIL_X[0], z))
    r.note("down the hall's west side, through the door and along the courtyard's middle path")
    r.leg((r.pos[0], 0.0))
    r.leg((CHECKPOINT2[0], 0.0))
    r.note("wait at checkpoint 2 for the south patrol")
    r.wait_until(ne_leg + 440)
    r.note("the first file, from the west: its guard faces north")
    r.leg((CHECKPOINT2[0], 9.0))
    r.leg((18.0, 9.0))
    r.leg((CHECKPOINT2[0], 9.0))
    r.leg((CHECKPOINT2[0], 0.0))
    r.note("the warehouse row while the patrol walks north-east, far off")
    r.leg((27.0, 0.0))
    r.leg((29.2, 0.0))
    r.note("the north-east bonus shard")
    r.leg((29.2, 17.5))
    r.leg((28.4, 17.5))
    r.leg((29.2, 17.5))
    r.leg((29.2, 0.0))
    r.note("south behind the patrol's back, to the second file")
    r.wait_until(ne_leg + loop + 440)
    r.leg((29.2, -17.0))
    r.leg((28.0, -17.0))
    r.leg((29.2, -17.0))
    r.note("north to the open east door")
    r.leg((29.2, EXIT[1]))
    exit_frame = r.frame
    r.note("results: Return hurries the reveal, pad A starts the count, a click (where the level")
    r.note("select has no control) goes on to the level select")
    r.wait(0.5)
    r.tap("Return")
    r.wait(1.5)
    r.tap("JoystickButton0")
    r.wait(6)
    r.click(40, 40)
    r.note("the debriefing: Return held skips it, into the level select")
    r.wait(0.5)
    r.events.append(f"{r.frame} down Return")
    r.wait(1.5)
    r.events.append(f"{r.frame} up Return")
    r.wait(1)
    finish = r.write("level01_finish.txt", """
# Level01 from the spawn point to the level select: the trail, both files, a
# bonus shard and the east door without being seen, then the results screen
# (Return hurries the reveal, pad A starts the experience count, a click leaves;
# on a replay pad A already leaves) and the debriefing (Return held skips it).
# Written by tools/levelgen/level01.py.""")

    # The screenshot runs: a streak message on screen, and the death screen.
    r = k.Route(SPAWN, RUN)
    r.wait(0.3)
    r.tap("LeftShift")
    r.leg((TRAIL_X[1] - 2.5, SPAWN[1]))
    r.write("level01_look.txt", "# Level01: a short run along the first row (screenshot of a streak message).")
    print(f"level01_finish.txt reaches the exit at frame {exit_frame} and ends at frame {finish}")
    return trail, caught


if __name__ == "__main__":
    genfiles.start(__doc__)
    n = write_scene()
    trail, caught = write_scripts()
    print(f"Level01: {n} shards ({len(trail_points())} on the hall trail); scripts of {trail} and {caught} frames")
    genfiles.finish()
