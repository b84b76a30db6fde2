#!/usr/bin/env python3
"""Writes assets/Scenes/Level01.yaml and the input scripts that play it.

Level01 ("Night shift") is three rooms in a row: the records hall (stone, no
guards, the long shard trail), the courtyard (grass, two patrols) and the
warehouse (metal, a guard behind a blind corner and a patrol). The scene is
generated because its 300 shards and their routes are easier to keep right as
numbers than by hand; the e2e scripts are written from the same numbers.

    python3 tools/levelgen/level01.py      (from the repository root)
"""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Layers by their names in assets/Settings/layers.yaml.
PLAYER_LAYER = "Player"
PICKUP_LAYER = "Triggers"
WALL_LAYER = "Walls"
ENEMY_LAYER = "Enemies"

WALK, RUN = 4.0, 7.0
FPS = 60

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


def f(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def vec(*v):
    return "[" + ", ".join(f(x) for x in v) + "]"


def frange(a, b, step):
    n = int(round(abs(b - a) / step))
    return [a + (b - a) * i / n for i in range(n + 1)] if n else [a]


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


class Out:
    def __init__(self):
        self.lines = []

    def __call__(self, text, indent=0):
        for line in text.strip("\n").split("\n"):
            self.lines.append(" " * indent + line)


# World units covered by one repeat of each texture: bricks of 0.4 by 0.2,
# floor tiles of one unit, a shelving bay as tall as the shelves.
BRICK_TILE = 1.6
FLOOR_TILE = 2.0
SHELF_TILE = 2.2


def floor(o, name, cx, cz, w, d, texture, color):
    o(f"""- name: {name}
  transform: {{position: {vec(cx, 0, cz)}}}
  components:
    - type: PlaneRenderer
      size: {vec(w, d)}
      texture: Sprites/Textures/{texture}
      color: {color}
      tileSize: {f(FLOOR_TILE)}
    - type: BoxCollider
      center: [0, -0.12, 0]
      size: {vec(w, 0.2, d)}
    - type: NavMeshSource
      center: [0, -0.1, 0]
      size: {vec(w, 0.2, d)}""", 6)


def wall(o, name, x0, z0, x1, z1, h=2.6, color='"#c9c4cf"', texture="wall", tile=BRICK_TILE):
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, abs(x1 - x0), abs(z1 - z0)
    o(f"""- name: {name}
  layer: {WALL_LAYER}
  transform: {{position: {vec(cx, h / 2, cz)}}}
  components:
    - type: BoxRenderer
      size: {vec(w, h, d)}
      texture: Sprites/Textures/{texture}
      tileSize: {f(tile)}
      color: {color}
    - type: BoxCollider
      size: {vec(w, h, d)}
    - type: NavMeshSource
      obstacle: true
      size: {vec(w, h, d)}""", 6)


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


def shard(o, i, x, z):
    o(f"""- prefab: Prefabs/Shard
  name: Shard {i:03d}
  transform: {{position: {vec(x, 0.45, z)}}}
  overrides:
    KeltoTriggerEvent:
      enterEvent:
        - {{target: "Shards/Shard {i:03d}", op: SceneObject.setActive, arg: false}}
        - {{target: "#levelManager", op: KeltoLevelManager.getShard}}
        - {{target: "#pickupSound", op: AudioSource.play}}""", 6)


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
    name = f"Pursuer {n}"
    o(f"""- name: {name} Home
  transform: {{position: {vec(home[0], 0, home[1])}}}
  children:
    - name: {name}
      layer: {ENEMY_LAYER}
      transform: {{rotation: [90, 0, 0]}}
      components:
        - type: KeltoEntity
          pathFinder: "#pursuer{n}"
        - type: NavMeshAgent
          speed: {f(speeds[1])}
        - type: KeltoPursuerBehavior
          user: "#pursuer{n}"
          hitTrigger: "#pursuer{n}/Hit"
          revealIndicator: "#pursuer{n}/Reveal"
          sprite: "#pursuer{n}/Body"
          animWalk: "#pursuer{n}/Walk"
          animRun: "#pursuer{n}/Run"
          animStunned: "#pursuer{n}/Stunned"
          patrolPathContainer: "#patrol{n}"
          movementSpeeds: {vec(*speeds)}
          viewDistance: {f(view)}
          fieldOfView: 50
          sightMask: [{WALL_LAYER}]
          onSpotted:
            - {{target: "#pursuer{n}/Alarm", op: AudioSource.play}}
        # What the guard pays attention to, shown to the player.
        - type: FanRenderer
        - type: KeltoGuardAttention
          pursuer: "#pursuer{n}"
          cone: "#pursuer{n}"
          spottedMark: "#pursuer{n}/Spotted"
          lostMark: "#pursuer{n}/Lost"
      id: pursuer{n}
      children:
        - name: Body
          components:
            - type: SpriteRenderer
              sprite: Sprites/Pursuer/walk_0
        - name: Walk
          components:
            - type: KeltoSpriteSequence
              sprites: [Sprites/Pursuer/walk_0, Sprites/Pursuer/walk_1, Sprites/Pursuer/walk_2, Sprites/Pursuer/walk_3]
            - type: ClipAnimation
              clips: [Anim/sprite_cycle]
            - type: KeltoSpriteAnimator
              renderer: "#pursuer{n}/Body"
              targetSequence: "#pursuer{n}/Walk"
              animation: "#pursuer{n}/Walk"
              animTime: 0.8
        - name: Run
          active: false
          components:
            - type: KeltoSpriteSequence
              sprites: [Sprites/Pursuer/run_0, Sprites/Pursuer/run_1, Sprites/Pursuer/run_2, Sprites/Pursuer/run_3]
            - type: ClipAnimation
              clips: [Anim/sprite_cycle]
            - type: KeltoSpriteAnimator
              renderer: "#pursuer{n}/Body"
              targetSequence: "#pursuer{n}/Run"
              animation: "#pursuer{n}/Run"
              animTime: 0.45
        - name: Stunned
          active: false
          components:
            - type: KeltoSpriteSequence
              sprites: [Sprites/Pursuer/stunned_0, Sprites/Pursuer/stunned_1]
            - type: ClipAnimation
              clips: [Anim/sprite_cycle]
            - type: KeltoSpriteAnimator
              renderer: "#pursuer{n}/Body"
              targetSequence: "#pursuer{n}/Stunned"
              animation: "#pursuer{n}/Stunned"
              animTime: 0.6
        - name: Reveal
          active: false
          transform: {{position: [0, 0, -2.2]}}
          components:
            - type: SpriteRenderer
              sprite: Sprites/UI/compass_needle
              color: "#ff4040"
        - name: Spotted
          active: false
          transform: {{position: [0, 0, -1.65]}}
          components:
            - type: SpriteRenderer
              sprite: Sprites/UI/mark_spotted
              sortingOrder: 50
        - name: Lost
          active: false
          transform: {{position: [0, 0, -1.65]}}
          components:
            - type: SpriteRenderer
              sprite: Sprites/UI/mark_lost
              sortingOrder: 50
        - name: Alarm
          components:
            - type: AudioSource
              clip: Audio/ui_error
        - name: Hit
          layer: {ENEMY_LAYER}
          components:
            - type: SphereCollider
              isTrigger: true
              radius: 0.55
            - type: KeltoTriggerEvent
              layerMask: [{PLAYER_LAYER}]
              enterEvent:
                - {{target: "#levelManager", op: KeltoLevelManager.die}}
                - {{target: "#hud", op: KeltoGameGUI.showDeathScreen}}
- name: {name} Patrol
  id: patrol{n}
  children:""", 2)
    for i, (x, z) in enumerate(points):
        o(f"""- name: Point {i}
  transform: {{position: {vec(x, 0, z)}}}""", 6)


def checkpoint(o, n, x, z):
    o(f"""- name: Checkpoint {n}
  id: checkpoint{n}
  layer: {PICKUP_LAYER}
  transform: {{position: {vec(x, 1, z)}}}
  components:
    - type: BoxCollider
      isTrigger: true
      size: [1.5, 2, 4]
    - type: KeltoTriggerEvent
      layerMask: [{PLAYER_LAYER}]
      enterEvent:
        - {{target: "#levelManager", op: KeltoLevelManager.setYourSpawn, arg: "#checkpoint{n}/Spawn"}}
        - {{target: "#hud", op: KeltoGameGUI.displayLoadMessage, arg: msg-checkpoint}}
        - {{target: "#checkpoint{n}", op: SceneObject.setActive, arg: false}}
  children:
    - name: Spawn
      transform: {{position: [0, -1, 0]}}""", 2)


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
    o = Out()
    o("""# Level01, "Night shift": generated by tools/levelgen/level01.py; edit the
# generator, not this file. Three rooms in a row: the records hall (a long
# shard trail, no guards), the courtyard (two patrols), the warehouse (a guard
# behind a blind corner, a patrol, the two secret files).
settings:
  navigation:
    agentRadius: 0.4
    agentHeight: 1.8
    agentClimb: 0.3
objects:""")
    o("""- name: GameManager
  id: gameManager
  components:
    - type: KeltoGameManager
      defaultSave: Data/DefaultSave
      progressionSystem: Data/Progression
- name: Transition
  id: transition
  components:
    - type: KeltoSceneTransition
      async: false
- name: Adverts
  components:
    - type: AddADManager
- name: LevelManager
  id: levelManager
  components:
    - type: KeltoLevelManager
      levelIndex: 0
      fullEnv: Environment
      bonusShards: ["#BonusShard1", "#BonusShard2", "#BonusShard3"]
      secretFiles: ["#SecretFile1", "#SecretFile2"]
      rankingSheet: Data/Ranking01
      yourSpawnPoint: Spawn
      m_shardQuotas:
        - requirement: 50
          onQuotaReach:
            - {target: "#hud", op: KeltoGameGUI.displayLoadMessage, arg: msg-quota-50}
        - requirement: 150
          onQuotaReach:
            - {target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-quota-150}
        - requirement: 280
          onQuotaReach:
            - {target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-quota-280}
    - type: Add30AD
    - type: KeltoDelayedEvent
      callOnAwake: true
      awakeDelay: 0.5
      onEvent:
        - {target: "#hud", op: KeltoGameGUI.displayLoadMessage, arg: msg-welcome}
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
        - {target: "#compassHint", op: KeltoSaveDataCheck.check}
- name: Controls
  components:
    - type: KeltoGamePadInputs
      swapGamepads: JoystickButton14
      keyboardInputs: {name: Keyboard, moveLeft: A, moveRight: D, moveUp: W, moveDown: S, pauseButton: Escape,
        confirmButton: Return, cancelButton: Backspace, runButton: LeftShift, actionButton: E, tabletButton: T}
      gamepads:
        - {name: Pad, moveLeft: JoystickButton12, moveRight: JoystickButton13, moveUp: JoystickButton10,
           moveDown: JoystickButton11, pauseButton: JoystickButton7, confirmButton: JoystickButton0,
           cancelButton: JoystickButton1, runButton: JoystickButton2, actionButton: JoystickButton3,
           tabletButton: JoystickButton6}
- name: Light
  transform: {rotation: [55, -35, 0]}
  components:
    - type: DirectionalLight
      color: [1, 0.95, 0.88, 1]
      intensity: 0.75
      ambient: [0.42, 0.44, 0.52, 1]
- name: Rig
  transform: {position: %s}
  components:
    - type: KeltoCameraLocker
      maxSpeed: 9
      rigMove: Rig
      target: "#player"
      defaultTarget: "#player"
  children:
    - name: Camera
      transform: {position: [0, 10, -8.5], rotation: [50, 0, 0]}
      components:
        - type: Camera
          fieldOfView: 50
          clearColor: [0.05, 0.06, 0.11, 1]
- name: Music
  components:
    - type: AudioSource
      loop: true
      volume: 0.6
      bus: 1
    - type: KeltoStageMusic
      source: Music
      safeMusic: Audio/Music/calm
      chaseMusic: Audio/Music/chase
- name: PickupSound
  id: pickupSound
  components:
    - type: AudioSource
      clip: Audio/shard_pickup
      volume: 0.7
- name: BonusSound
  id: bonusSound
  components:
    - type: AudioSource
      clip: Audio/extra_life
- name: Spawn
  transform: {position: %s}""" % (vec(SPAWN[0], 0, SPAWN[1]), vec(SPAWN[0], 0, SPAWN[1])), 2)
    environment(o)
    # The player: its node turned so that up lies along world z (the
    # entity's wall rays follow the node's axes).
    o(f"""- name: Player
  id: player
  layer: {PLAYER_LAYER}
  transform: {{position: {vec(SPAWN[0], 0, SPAWN[1])}, rotation: [90, 0, 0]}}
  components:
    - type: KeltoEntity
    - type: KeltoEntityPlayer
      entityTarget: "#player"
      walkSpeed: {f(WALK)}
      runSpeed: {f(RUN)}
      horizAxis: Horizontal
      vertAxis: Vertical
      animIdle: "#player/Idle"
      animWalk: "#player/Walk"
      animRun: "#player/Run"
      source: "#player"
      runEnable: Audio/run_on
      runDisable: Audio/run_off
      compass: "#player/Compass"
    - type: SphereCollider
      radius: 0.3
    - type: AudioSource
  children:
    - name: Body
      components:
        - type: SpriteRenderer
          sprite: Sprites/Player/idle_0
    - name: Compass
      transform: {{position: [0, 0, -0.03]}}
      components:
        - type: SpriteRenderer
          sprite: Sprites/UI/compass_arrow
          billboard: false
          color: [1, 1, 1, 0.9]
          sortingOrder: -500
    - name: Steps
      components:
        - type: AudioSource
          volume: 0.5""", 2)
    for name, sprites, clip, t in [("Idle", ["idle_0", "idle_1"], "player_idle", 1.2),
                                   ("Walk", ["walk_0", "walk_1", "walk_2", "walk_3"], "player_walk", 0.6),
                                   ("Run", ["run_0", "run_1", "run_2", "run_3"], "player_run", 0.4)]:
        others = [n for n in ("Idle", "Walk", "Run") if n != name]
        o(f"""- name: {name}
  active: {"true" if name == "Idle" else "false"}
  components:
    - type: KeltoSpriteSequence
      sprites: [{", ".join("Sprites/Player/" + s for s in sprites)}]
    - type: ClipAnimation
      clips: [Anim/{clip}]
    - type: KeltoSpriteAnimator
      renderer: "#player/Body"
      targetSequence: "#player/{name}"
      animation: "#player/{name}"
      animTime: {f(t)}
    - type: KeltoDelayedEvent
      onEvent:
        - {{target: "#player/{others[0]}", op: SceneObject.setActive, arg: false}}
        - {{target: "#player/{others[1]}", op: SceneObject.setActive, arg: false}}""", 6)
        if name != "Idle":
            # The clip's events call checkSurface at each footfall.
            o("""    - type: KeltoFSSystem
      source: "#player/Steps"
      layerMask: [Default]
      m_surfaceTypes:
        - {name: default, soundEffects: [Audio/Footsteps/stone_1, Audio/Footsteps/stone_2]}
        - {name: stone, soundEffects: [Audio/Footsteps/stone_1, Audio/Footsteps/stone_2]}
        - {name: grass, soundEffects: [Audio/Footsteps/grass_1, Audio/Footsteps/grass_2]}
        - {name: metal, soundEffects: [Audio/Footsteps/metal_1, Audio/Footsteps/metal_2]}""", 6)
    # Shards.
    o("""- name: Shards
  children:""", 2)
    pts = trail_points() + courtyard_points() + warehouse_points()
    for i, (x, z) in enumerate(pts):
        shard(o, i + 1, x, z)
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
    checkpoint(o, 1, *CHECKPOINT1)
    checkpoint(o, 2, *CHECKPOINT2)
    pursuer(o, 1, (-6.0, 7.0), [(-6.0, 6.0), (6.0, 6.0), (6.0, 13.0), (-6.0, 13.0)])
    pursuer(o, 2, (6.0, -9.0), [(6.0, -8.0), (-6.0, -8.0), (-6.0, -14.0), (6.0, -14.0)])
    # The guard of the shelving's corner: it walks its beat out of the corner
    # and back, and the first secret file can be taken while its back is turned.
    pursuer(o, 3, (19.0, 8.0), [(19.0, 8.0), (19.0, 17.0)], (1.5, 5.2), 6.5)
    pursuer(o, 4, (26.0, -10.0), [(26.0, -3.0), (26.0, -15.0), (17.0, -15.0)])
    o(open(os.path.join(os.path.dirname(__file__), "level01_hud.yaml")).read().rstrip(), 2)
    path = os.path.join(ASSETS, "Scenes", "Level01.yaml")
    with open(path, "w") as fh:
        fh.write("\n".join(l for l in o.lines if l.strip() != "") + "\n")
    return len(pts)


# ------------------------------------------------------------ input scripts


class Route:
    """Key presses that walk the player along straight legs at a known speed."""

    def __init__(self, start, speed):
        self.pos = list(start)
        self.speed = speed
        self.frame = 0
        self.events = []

    def note(self, text):
        self.events.append(f"# {text}")

    def wait(self, seconds):
        self.frame += int(round(seconds * FPS))

    def tap(self, key):
        self.events.append(f"{self.frame} tap {key}")
        self.frame += 2

    def click(self, x, y):
        """A click of the pointer at window pixel (x, y)."""
        self.events.append(f"{self.frame} pointer {x} {y} down")
        self.events.append(f"{self.frame + 1} pointer {x} {y} up")
        self.frame += 2

    def leg(self, to):
        dx, dz = to[0] - self.pos[0], to[1] - self.pos[1]
        # Whole frames leave a leg a hair short or long: that much is no turn.
        dx, dz = (0.0 if abs(dx) < 0.05 else dx), (0.0 if abs(dz) < 0.05 else dz)
        assert dx == 0 or dz == 0, "legs are straight along x or z"
        d = abs(dx) + abs(dz)
        if d == 0:
            return
        key = "D" if dx > 0 else "A" if dx < 0 else "W" if dz > 0 else "S"
        frames = int(round(d / (self.speed / FPS)))
        self.events.append(f"{self.frame} down {key}")
        self.frame += frames
        self.events.append(f"{self.frame} up {key}")
        self.frame += 1
        self.pos = [self.pos[0] + dx * frames * self.speed / FPS / d, self.pos[1] + dz * frames * self.speed / FPS / d]

    def wait_until(self, frame):
        assert frame >= self.frame, f"the route is already at frame {self.frame}, past {frame}"
        self.frame = frame

    def write(self, name, header):
        path = os.path.join(ASSETS, "Input", name)
        with open(path, "w") as fh:
            fh.write(header.strip() + "\n")
            fh.write("\n".join(self.events) + f"\n{self.frame} quit\n")
        return self.frame


def write_scripts():
    os.makedirs(os.path.join(ASSETS, "Input"), exist_ok=True)
    # (b) The whole records-hall trail at a run: over 200 shards in one streak.
    r = Route(SPAWN, RUN)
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
    r = Route(SPAWN, WALK)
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
    r = Route(SPAWN, WALK)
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
    r = Route(SPAWN, RUN)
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
    r = Route(SPAWN, RUN)
    r.wait(0.3)
    r.tap("LeftShift")
    r.leg((TRAIL_X[1] - 2.5, SPAWN[1]))
    r.write("level01_look.txt", "# Level01: a short run along the first row (screenshot of a streak message).")
    print(f"level01_finish.txt reaches the exit at frame {exit_frame} and ends at frame {finish}")
    return trail, caught


if __name__ == "__main__":
    n = write_scene()
    trail, caught = write_scripts()
    print(f"Level01: {n} shards ({len(trail_points())} on the hall trail); scripts of {trail} and {caught} frames")
