"""Building blocks of the generated levels: the objects every level needs (the
managers, the player, the camera rig, the music, the heads-up display), the
pieces levels are made of (floors, walls, props, shards, pick-ups, pursuers,
checkpoints, an exit) and the routes that input scripts are written from.

A level's generator (level02.py, level03.py) describes its place with these
and writes assets/Scenes/<Name>.yaml and its input scripts:

    scene = Scene("Level02", "Harbour market ...")
    header(scene, LevelSetup(...))
    with scene.group("Environment"):
        floor(scene, "Boardwalk Planks 04", ...)
    ...
    scene.write()

Layers are the names of assets/Settings/layers.yaml.
"""
import os
from contextlib import contextmanager
from dataclasses import dataclass, field

import genfiles

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
HUD_FILE = os.path.join(os.path.dirname(__file__), "level01_hud.yaml")

PLAYER_LAYER = "Player"
PICKUP_LAYER = "Triggers"
WALL_LAYER = "Walls"
ENEMY_LAYER = "Enemies"

FPS = 60


def f(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def vec(*v):
    return "[" + ", ".join(f(x) for x in v) + "]"


def frange(a, b, step):
    n = int(round(abs(b - a) / step))
    return [a + (b - a) * i / n for i in range(n + 1)] if n else [a]


def line_points(a, b, step):
    """Evenly spaced points from a to b (both included), about `step` apart."""
    d = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
    n = max(1, int(round(d / step)))
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]


def ident(name):
    return name.replace(" ", "")


def indented(text, n):
    """`text` with every line but the first moved right by n spaces (for a block
    put into another at a deeper level)."""
    return text.replace("\n", "\n" + " " * n)


class Scene:
    """The lines of a scene file; groups indent what is written inside them."""

    def __init__(self, name, comment):
        self.name = name
        self.lines = []
        self.indent = 2
        self.shard_count = 0
        for line in comment.strip("\n").split("\n") if comment else []:
            self.lines.append("# " + line if line else "#")

    def raw(self, text, indent=0):
        for line in text.strip("\n").split("\n"):
            self.lines.append(" " * indent + line)

    def __call__(self, text, indent=None):
        """An object (or several) at the current depth, or at `indent`."""
        self.raw(text, self.indent if indent is None else indent)

    @contextmanager
    def group(self, name, extra=""):
        """A parent object whose children are written inside the block; `extra`
        holds more of its keys (id, transform, components), indented by two."""
        self(f"- name: {name}\n" + (extra.rstrip("\n") + "\n" if extra else "") + "  children:")
        self.indent += 4
        try:
            yield
        finally:
            self.indent -= 4

    def write(self):
        path = os.path.join(ASSETS, "Scenes", self.name + ".yaml")
        return genfiles.write(path, "\n".join(l for l in self.lines if l.strip() != "") + "\n")


# ------------------------------------------------------------ the objects every level needs


@dataclass
class LevelSetup:
    level_index: int
    ranking_sheet: str
    spawn: tuple
    bonus_ids: list
    secret_ids: list
    calm_music: str
    chase_music: str
    welcome: str
    quotas: list = field(default_factory=list)  # (requirement, text key, priority)
    light_rotation: tuple = (55, -35, 0)
    light_color: tuple = (1, 0.95, 0.88, 1)
    light_intensity: float = 0.75
    ambient: tuple = (0.42, 0.44, 0.52, 1)
    clear_color: tuple = (0.05, 0.06, 0.11, 1)
    camera_offset: tuple = (0, 10, -8.5)
    camera_pitch: float = 50
    nav_radius: float = 0.4
    extras: str = ""  # more objects, written after the level manager


def managers(s):
    """The game manager (so the scene plays alone; reached from the title, the
    title's persistent one is used) and the scene transition."""
    s("""- name: GameManager
  id: gameManager
  components:
    - type: KeltoGameManager
      defaultSave: Data/DefaultSave
      progressionSystem: Data/Progression
- name: Transition
  id: transition
  components:
    - type: KeltoSceneTransition
      async: false""")


def header(s, c):
    """Settings, managers, controls, light, camera rig, music, pick-up sounds and the spawn point."""
    s.raw(f"""settings:
  navigation:
    agentRadius: {f(c.nav_radius)}
    agentHeight: 1.8
    agentClimb: 0.3
objects:""")
    quotas = ""
    if c.quotas:
        quotas = "      m_shardQuotas:\n" + "\n".join(
            f"""        - requirement: {req}
          onQuotaReach:
            - {{target: "#hud", op: KeltoGameGUI.{"displayLoadPriorityMessage" if prio else "displayLoadMessage"}, arg: {key}}}"""
            for req, key, prio in c.quotas)
    sx, sz = c.spawn
    managers(s)
    s(f"""- name: Adverts
  components:
    - type: AddADManager
- name: LevelManager
  id: levelManager
  components:
    - type: KeltoLevelManager
      levelIndex: {c.level_index}
      fullEnv: Environment
      bonusShards: [{", ".join('"#' + b + '"' for b in c.bonus_ids)}]
      secretFiles: [{", ".join('"#' + b + '"' for b in c.secret_ids)}]
      rankingSheet: {c.ranking_sheet}
      yourSpawnPoint: Spawn
{quotas}
    - type: Add30AD
    - type: KeltoDelayedEvent
      callOnAwake: true
      awakeDelay: 0.5
      onEvent:
        - {{target: "#hud", op: KeltoGameGUI.displayLoadMessage, arg: {c.welcome}}}{c.extras}
- name: Controls
  components:
    - type: KeltoGamePadInputs
      swapGamepads: JoystickButton14
      keyboardInputs: {{name: Keyboard, moveLeft: A, moveRight: D, moveUp: W, moveDown: S, pauseButton: Escape,
        confirmButton: Return, cancelButton: Backspace, runButton: LeftShift, actionButton: E, tabletButton: T}}
      gamepads:
        - {{name: Pad, moveLeft: JoystickButton12, moveRight: JoystickButton13, moveUp: JoystickButton10,
           moveDown: JoystickButton11, pauseButton: JoystickButton7, confirmButton: JoystickButton0,
           cancelButton: JoystickButton1, runButton: JoystickButton2, actionButton: JoystickButton3,
           tabletButton: JoystickButton6}}
- name: Light
  transform: {{rotation: {vec(*c.light_rotation)}}}
  components:
    - type: DirectionalLight
      color: {vec(*c.light_color)}
      intensity: {f(c.light_intensity)}
      ambient: {vec(*c.ambient)}
- name: Rig
  id: rig
  transform: {{position: {vec(sx, 0, sz)}}}
  components:
    - type: KeltoCameraLocker
      maxSpeed: 9
      rigMove: Rig
      target: "#player"
      defaultTarget: "#player"
  children:
    - name: Camera
      transform: {{position: {vec(*c.camera_offset)}, rotation: {vec(c.camera_pitch, 0, 0)}}}
      components:
        - type: Camera
          fieldOfView: 50
          clearColor: {vec(*c.clear_color)}
- name: Music
  components:
    - type: AudioSource
      loop: true
      volume: 0.6
      bus: 1
    - type: KeltoStageMusic
      source: Music
      safeMusic: {c.calm_music}
      chaseMusic: {c.chase_music}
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
  transform: {{position: {vec(sx, 0, sz)}}}""")


# Surface sounds by the two-digit number that ends a floor's name.
SURFACES = [("default", "stone"), ("stone", "stone"), ("grass", "grass"), ("metal", "metal"), ("wood", "wood")]


def player(s, spawn, walk=4.0, run=7.0, surfaces=SURFACES):
    """The player: its node turned so that up lies along world z (the entity's
    wall rays follow the node's axes), with idle, walk and run cycles that
    sound the footsteps of the floor below."""
    sx, sz = spawn
    s(f"""- name: Player
  id: player
  layer: {PLAYER_LAYER}
  transform: {{position: {vec(sx, 0, sz)}, rotation: [90, 0, 0]}}
  components:
    - type: KeltoEntity
    - type: KeltoEntityPlayer
      entityTarget: "#player"
      walkSpeed: {f(walk)}
      runSpeed: {f(run)}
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
          volume: 0.5""")
    surfaces = "\n".join(
        f"        - {{name: {n}, soundEffects: [Audio/Footsteps/{snd}_1, Audio/Footsteps/{snd}_2]}}" for n, snd in surfaces)
    s.indent += 4
    for name, sprites, clip, t in [("Idle", ["idle_0", "idle_1"], "player_idle", 1.2),
                                   ("Walk", ["walk_0", "walk_1", "walk_2", "walk_3"], "player_walk", 0.6),
                                   ("Run", ["run_0", "run_1", "run_2", "run_3"], "player_run", 0.4)]:
        others = [n for n in ("Idle", "Walk", "Run") if n != name]
        s(f"""- name: {name}
  active: {"true" if name == "Idle" else "false"}
  components:
    - type: KeltoSpriteSequence
      sprites: [{", ".join("Sprites/Player/" + x for x in sprites)}]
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
        - {{target: "#player/{others[1]}", op: SceneObject.setActive, arg: false}}""")
        if name != "Idle":
            # The clip's events call checkSurface at each footfall.
            s(f"""    - type: KeltoFSSystem
      source: "#player/Steps"
      layerMask: [Default]
      m_surfaceTypes:
{surfaces}""")
    s.indent -= 4


def hud(s, replace=None):
    """The heads-up display every level shares, with this level's text keys put in."""
    text = open(HUD_FILE).read().rstrip()
    for old, new in (replace or {}).items():
        assert old in text, f"the HUD has no '{old}' to replace"
        text = text.replace(old, new)
    s(text)
    # Progress that cannot be saved is said in play too, not only in the log.
    s("""- prefab: Prefabs/StorageNotice
  name: StorageNotice""")


# ------------------------------------------------------------ pieces of a place


def floor(s, name, cx, cz, w, d, texture, color, tile):
    """Walkable ground whose top is at y = 0, its texture repeating every `tile`
    units; end its name in a surface number."""
    s(f"""- name: {name}
  transform: {{position: {vec(cx, 0, cz)}}}
  components:
    - type: PlaneRenderer
      size: {vec(w, d)}
      texture: Sprites/Textures/{texture}
      color: {color}
      tileSize: {f(tile)}
    - type: BoxCollider
      center: [0, -0.12, 0]
      size: {vec(w, 0.2, d)}
    - type: NavMeshSource
      center: [0, -0.1, 0]
      size: {vec(w, 0.2, d)}""")


def backdrop_plane(s, name, cx, cz, w, d, texture, color, tile, y=-0.3):
    """Ground that is only seen (water, a street), never walked."""
    s(f"""- name: {name}
  transform: {{position: {vec(cx, y, cz)}}}
  components:
    - type: PlaneRenderer
      size: {vec(w, d)}
      texture: Sprites/Textures/{texture}
      color: {color}
      tileSize: {f(tile)}""")


def wall(s, name, x0, z0, x1, z1, h=2.6, color='"#8a93a8"', texture="wall", tile=1.0):
    """A solid block from (x0, z0) to (x1, z1): it stops walkers and sight and is
    an obstacle of the bake; its texture repeats every `tile` units."""
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, abs(x1 - x0), abs(z1 - z0)
    s(f"""- name: {name}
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
      size: {vec(w, h, d)}""")


def block(s, name, x, z, size, color, texture=None, turn=0, y=0, tile=0):
    """A prop box standing on the floor (crate, counter, sarcophagus); a `tile`
    of 0 stretches its texture once over each face."""
    w, h, d = size
    tex = f"\n      texture: Sprites/Textures/{texture}\n      tileSize: {f(tile)}" if texture else ""
    s(f"""- name: {name}
  layer: {WALL_LAYER}
  transform: {{position: {vec(x, y + h / 2, z)}, rotation: [0, {f(turn)}, 0]}}
  components:
    - type: BoxRenderer
      size: {vec(w, h, d)}{tex}
      color: {color}
    - type: BoxCollider
      size: {vec(w, h, d)}
    - type: NavMeshSource
      obstacle: true
      size: {vec(w, h, d)}""")


def column(s, name, x, z, color, radius=0.45, height=2.0):
    """An eight-sided column or barrel (the pillar mesh, scaled)."""
    sc = radius / 0.5
    s(f"""- name: {name}
  layer: {WALL_LAYER}
  transform: {{position: {vec(x, 0, z)}, scale: {vec(sc, height / 2, sc)}}}
  components:
    - type: MeshRenderer
      mesh: Meshes/pillar
      color: {color}
    - type: BoxCollider
      center: [0, 1, 0]
      size: [0.9, 2, 0.9]
    - type: NavMeshSource
      obstacle: true
      center: [0, 1, 0]
      size: [0.9, 2, 0.9]""")


def sprite_prop(s, name, x, y, z, sprite, color="[1, 1, 1, 1]", scale=1.0, order=0):
    """A picture standing in the level (lantern, candle): no collider."""
    s(f"""- name: {name}
  transform: {{position: {vec(x, y, z)}, scale: {f(scale)}}}
  components:
    - type: SpriteRenderer
      sprite: {sprite}
      color: {color}
      sortingOrder: {order}""")


def flat_sprite(s, name, x, y, z, sprite, turn=0, color="[1, 1, 1, 1]", scale=1.0, order=-400):
    """A picture lying on the floor, its top edge pointing along the turn (0: +z)."""
    s(f"""- name: {name}
  transform: {{position: {vec(x, y, z)}, rotation: [90, {f(turn)}, 0], scale: {f(scale)}}}
  components:
    - type: SpriteRenderer
      sprite: {sprite}
      billboard: false
      color: {color}
      sortingOrder: {order}""")


# ------------------------------------------------------------ pick-ups


def shard(s, parent, i, x, z):
    # The prefab's trigger hides its own instance and counts it.
    s.shard_count += 1
    s(f"""- prefab: Prefabs/Shard
  name: Shard {i:03d}
  transform: {{position: {vec(x, 0.45, z)}}}""")


def shards(s, points, parent="Shards"):
    with s.group(parent):
        for i, (x, z) in enumerate(points):
            shard(s, parent, i + 1, x, z)


def interaction_reach(radius, interaction, hint):
    """A child "Reach": within `radius` the player's action key triggers
    `interaction` (a KeltoDelayedEvent, by path) and `hint` is shown."""
    return f"""- name: Reach
  layer: {PICKUP_LAYER}
  components:
    - type: SphereCollider
      isTrigger: true
      radius: {f(radius)}
    - type: KeltoTriggerEvent
      layerMask: [{PLAYER_LAYER}]
      enterEvent:
        - {{target: "#player", op: KeltoEntityPlayer.setInteraction, arg: "{interaction}"}}
        - {{target: "#hud", op: KeltoGameGUI.displayLoadMessage, arg: {hint}}}
      exitEvent:
        - {{target: "#player", op: KeltoEntityPlayer.resetInteraction}}"""


def pickup(s, name, x, z, radius, message, extra_components="", children="", also=()):
    """Something the player takes by walking into it: it hides itself, shows
    `message` (a priority message for secret files), sounds the bonus sound and
    invokes the bindings `also`."""
    i = ident(name)
    show = "displayLoadPriorityMessage" if message != "msg-bonus" else "displayLoadMessage"
    s(f"""- name: {name}
  id: {i}
  layer: {PICKUP_LAYER}
  transform: {{position: {vec(x, 0.5, z)}}}
  components:{extra_components}
    - type: SphereCollider
      isTrigger: true
      radius: {f(radius)}
    - type: KeltoTriggerEvent
      layerMask: [{PLAYER_LAYER}]
      enterEvent:
        - {{target: "#{i}", op: SceneObject.setActive, arg: false}}
        - {{target: "#hud", op: KeltoGameGUI.{show}, arg: {message}}}
        - {{target: "#bonusSound", op: AudioSource.play}}{"".join(chr(10) + "        - " + b for b in also)}{children}""")


def bonus_shard(s, name, x, z, also=()):
    """A bonus shard; its picture is its first child (what a bonus placer blinks)."""
    pickup(s, name, x, z, 0.5, "msg-bonus", also=also, children="""
  children:
    - name: Gem
      components:
        - type: SpriteRenderer
          sprite: Sprites/Items/bonus_shard""")


def secret_file(s, name, x, z, message="msg-secret"):
    """A secret file: it counts for the objective (KeltoObject), hides when found
    and clicks `#secretsFound` (see objectives)."""
    pickup(s, name, x, z, 0.6, message, also=['{target: "#secretsFound", op: KeltoCounterEvent.click}'],
           extra_components="""
    - type: KeltoObject
    - type: SpriteRenderer
      sprite: Sprites/Items/secret_file""")


def objectives(s, mission, secrets, exit_at):
    """Two objectives: find the secrets (the compass leads to the nearest), then,
    once every one is found, reach the exit (the compass leads there). Secret
    files count themselves on `#secretsFound` (see secret_file)."""
    s(f"""- name: SecretsFound
  id: secretsFound
  components:
    - type: KeltoCounterEvent
      clicks: [0, {secrets}]
      onClickComplete:
        - {{target: "#mainObjective", op: SceneObject.setActive, arg: false}}
        - {{target: "#exitObjective", op: SceneObject.setActive, arg: true}}
        - {{target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-all-found}}
- name: Objective
  id: mainObjective
  components:
    - type: KeltoMissionObjective
      missionName: {mission}
      counting: "#secretFiles"
- name: ExitObjective
  id: exitObjective
  active: false
  transform: {{position: {vec(exit_at[0], 0, exit_at[1])}}}
  components:
    - type: KeltoMissionObjective
      missionName: mission-escape
      counting: "#secretFiles\"""")


def level_end(s, at, size, results_title, first_clear_scene):
    """The exit: walking in ends the level inside its own scene (play stops, the
    display goes) and brings up the results screen, which leaves for
    `first_clear_scene` after a first clear's count and for the level select on
    a replay."""
    w, h, d = size
    s(f"""- name: Exit
  id: exit
  transform: {{position: {vec(at[0], 0, at[1])}}}
  children:
    - name: Zone
      layer: {PICKUP_LAYER}
      transform: {{position: [0, 1, 0]}}
      components:
        - type: BoxCollider
          isTrigger: true
          size: {vec(w, h, d)}
        - type: KeltoTriggerEvent
          layerMask: [{PLAYER_LAYER}]
          enterEvent:
            - {{target: "#gameManager", op: KeltoGameManager.doCutscene, arg: true}}
            - {{target: "#exit/Zone", op: SceneObject.setActive, arg: false}}
            - {{target: "#hud", op: SceneObject.setActive, arg: false}}
            - {{target: "#results", op: SceneObject.setActive, arg: true}}
    - name: Door
      components:
        - type: SpriteRenderer
          sprite: Sprites/Items/exit_door
    - name: Glow
      transform: {{position: [0, 0.02, 0]}}
      components:
        - type: PlaneRenderer
          size: {vec(w, d)}
          color: "#3fdc7a"
- prefab: Prefabs/ResultsScreen
  id: results
  active: false
  overrides:
    Panel/Title/UIText: {{text: {results_title}}}
    KeltoResultsScreen:
      onEndNotBeaten:
        - {{target: "#results/Exit", op: KeltoSceneTransition.changeScene, arg: {first_clear_scene}}}""")


def checkpoint(s, n, x, z, size=(1.5, 2, 4), message="msg-checkpoint", marker=None):
    """A trigger that moves the spawn point here once; `marker` (cold, lit sprites)
    shows a brazier that lights up when it is reached."""
    w, h, d = size
    show = ""
    if marker:
        show = f"""
        - {{target: "#checkpoint{n}Marker/Cold", op: SceneObject.setActive, arg: false}}
        - {{target: "#checkpoint{n}Marker/Lit", op: SceneObject.setActive, arg: true}}"""
    s(f"""- name: Checkpoint {n}
  id: checkpoint{n}
  layer: {PICKUP_LAYER}
  transform: {{position: {vec(x, 1, z)}}}
  components:
    - type: BoxCollider
      isTrigger: true
      size: {vec(w, h, d)}
    - type: KeltoTriggerEvent
      layerMask: [{PLAYER_LAYER}]
      enterEvent:
        - {{target: "#levelManager", op: KeltoLevelManager.setYourSpawn, arg: "#checkpoint{n}/Spawn"}}
        - {{target: "#hud", op: KeltoGameGUI.displayLoadMessage, arg: {message}}}
        - {{target: "#checkpoint{n}", op: SceneObject.setActive, arg: false}}{show}
  children:
    - name: Spawn
      transform: {{position: [0, -1, 0]}}""")
    if marker:
        cold, lit, (mx, mz) = marker
        s(f"""- name: Checkpoint {n} Marker
  id: checkpoint{n}Marker
  transform: {{position: {vec(mx, 0, mz)}}}
  children:
    - name: Cold
      components:
        - type: SpriteRenderer
          sprite: {cold}
    - name: Lit
      active: false
      components:
        - type: SpriteRenderer
          sprite: {lit[0]}
        - type: KeltoSpriteSequence
          sprites: [{", ".join(lit)}]
        - type: ClipAnimation
          clips: [Anim/sprite_cycle]
        - type: KeltoSpriteAnimator
          renderer: "#checkpoint{n}Marker/Lit"
          targetSequence: "#checkpoint{n}Marker/Lit"
          animation: "#checkpoint{n}Marker/Lit"
          animTime: 0.5
        - type: AudioSource
          clip: Audio/brazier
          playOnActivate: true""")


# ------------------------------------------------------------ enemies


@dataclass
class Look:
    """Which sprites an enemy walks, runs and reels in, and how big it is drawn."""
    folder: str = "Pursuer"
    stunned: str = "stunned"
    scale: float = 1.0
    tint: str = "[1, 1, 1, 1]"
    walk_time: float = 0.8
    run_time: float = 0.45


def pursuer(s, n, home, points, speeds=(2.2, 5.0), view=6.0, fov=50, look=Look(), boss=False,
            on_spotted=(), hit_radius=0.55, extra_components="", extra_hit_children="", prefix="pursuer",
            label="Pursuer", patrol_parent=None, home_id=None, home_active=True, alarm="Audio/ui_error",
            patrol_id=None, cone_rays=None):
    """A pursuer under its "Home" node (where reset puts it back), with its patrol
    points under a node of their own (`patrol_parent` for points that live elsewhere),
    and its attention shown to the player: a view cone on the ground, a "!" when it
    spots and a "?" when it loses the player.
    A Home that starts inactive (`home_active`) keeps the pursuer out of play until
    something switches it on by its `home_id`. `cone_rays` sets how many rays cut the
    view cone at walls (the component's own default when None); each ray is a sight
    test every frame, so levels whose walls stand close round the guards use fewer."""
    name = f"{label} {n}"
    pid = f"{prefix}{n}"
    spotted = "\n".join(f"            - {b}" for b in ([f'{{target: "#{pid}/Alarm", op: AudioSource.play}}']
                                                       + list(on_spotted)))
    seq = lambda kind, count: ", ".join(f"Sprites/{look.folder}/{kind}_{i}" for i in range(count))
    stun_frames = seq(look.stunned, 2) if look.stunned != "walk" else seq("walk", 4)
    patrol_id = patrol_id or f"patrol{pid}"
    patrol = patrol_parent or f"#{patrol_id}"
    home_keys = (f"\n  id: {home_id}" if home_id else "") + ("" if home_active else "\n  active: false")
    boss_key = "\n          bossEnemy: true" if boss else ""
    body_place = f"\n          transform: {{scale: {f(look.scale)}}}" if look.scale != 1.0 else ""
    body_tint = f"\n              color: {look.tint}" if look.tint != Look.tint else ""
    # Each ray of the cone is a sight test a frame: levels tight with walls draw coarser cones.
    rays_key = f"\n          rays: {cone_rays}" if cone_rays else ""
    s(f"""- name: {name} Home{home_keys}
  transform: {{position: {vec(home[0], 0, home[1])}}}
  children:
    - name: {name}
      layer: {ENEMY_LAYER}
      transform: {{rotation: [90, 0, 0]}}
      components:
        - type: KeltoEntity
          pathFinder: "#{pid}"
        - type: NavMeshAgent
          speed: {f(speeds[1])}
        - type: KeltoPursuerBehavior
          user: "#{pid}"
          hitTrigger: "#{pid}/Hit"
          revealIndicator: "#{pid}/Reveal"
          sprite: "#{pid}/Body"
          animWalk: "#{pid}/Walk"
          animRun: "#{pid}/Run"
          animStunned: "#{pid}/Stunned"
          patrolPathContainer: "{patrol}"
          movementSpeeds: {vec(*speeds)}
          viewDistance: {f(view)}
          fieldOfView: {f(fov)}
          sightMask: [{WALL_LAYER}]{boss_key}
          onSpotted:
{spotted}
        # What the guard pays attention to, shown to the player.
        - type: FanRenderer
        - type: KeltoGuardAttention
          pursuer: "#{pid}"
          cone: "#{pid}"
          spottedMark: "#{pid}/Marks/Spotted"
          lostMark: "#{pid}/Marks/Lost"{rays_key}{extra_components}
      id: {pid}
      children:
        - name: Body{body_place}
          components:
            - type: SpriteRenderer
              sprite: Sprites/{look.folder}/walk_0{body_tint}
        - name: Walk
          components:
            - type: KeltoSpriteSequence
              sprites: [{seq("walk", 4)}]
            - type: ClipAnimation
              clips: [Anim/sprite_cycle]
            - type: KeltoSpriteAnimator
              renderer: "#{pid}/Body"
              targetSequence: "#{pid}/Walk"
              animation: "#{pid}/Walk"
              animTime: {f(look.walk_time)}
        - name: Run
          active: false
          components:
            - type: KeltoSpriteSequence
              sprites: [{seq("run", 4)}]
            - type: ClipAnimation
              clips: [Anim/sprite_cycle]
            - type: KeltoSpriteAnimator
              renderer: "#{pid}/Body"
              targetSequence: "#{pid}/Run"
              animation: "#{pid}/Run"
              animTime: {f(look.run_time)}
        - name: Stunned
          active: false
          components:
            - type: KeltoSpriteSequence
              sprites: [{stun_frames}]
            - type: ClipAnimation
              clips: [Anim/sprite_cycle]
            - type: KeltoSpriteAnimator
              renderer: "#{pid}/Body"
              targetSequence: "#{pid}/Stunned"
              animation: "#{pid}/Stunned"
              animTime: 0.6
        - name: Reveal
          active: false
          transform: {{position: [0, 0, -2.2]}}
          components:
            - type: SpriteRenderer
              sprite: Sprites/UI/compass_needle
              color: "#ff4040"
        # The marks over the guard's head are drawn over the display, so the
        # message banner at the top never hides a guard that spots the player.
        - name: Marks
          components:
            - type: UICanvas
              scaleMode: 2  # sized like the display in every window shape
              sortOrder: 1
          children:
            - name: Spotted
              active: false
              components:
                - {{type: UIRect, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0.5, 0], sizeDelta: [48, 48]}}
                - {{type: UIImage, sprite: Sprites/UI/mark_spotted, raycastTarget: false}}
                - {{type: UIWorldAnchor, worldOffset: [0, {f(1.65 * look.scale)}, 0]}}
            - name: Lost
              active: false
              components:
                - {{type: UIRect, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0.5, 0], sizeDelta: [48, 48]}}
                - {{type: UIImage, sprite: Sprites/UI/mark_lost, raycastTarget: false}}
                - {{type: UIWorldAnchor, worldOffset: [0, {f(1.65 * look.scale)}, 0]}}
        - name: Alarm
          components:
            - type: AudioSource
              clip: {alarm}
        - name: Hit
          layer: {ENEMY_LAYER}
          components:
            - type: SphereCollider
              isTrigger: true
              radius: {f(hit_radius)}
            - type: KeltoTriggerEvent
              layerMask: [{PLAYER_LAYER}]
              enterEvent:
                - {{target: "#levelManager", op: KeltoLevelManager.die}}
                - {{target: "#hud", op: KeltoGameGUI.showDeathScreen}}{extra_hit_children}""")
    if patrol_parent is None:
        with s.group(f"{name} Patrol", f"  id: {patrol_id}\n"):
            for i, (x, z) in enumerate(points):
                s(f"""- name: Point {i}
  transform: {{position: {vec(x, 0, z)}}}""")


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

    def wait_until(self, frame):
        assert frame >= self.frame, f"the route is already at frame {self.frame}, past {frame}"
        self.frame = frame

    def until(self, seconds):
        """Wait until this many seconds into the run (level time, while nothing has paused it)."""
        frame = int(round(seconds * FPS))
        assert frame >= self.frame, f"the route is already at {self.frame / FPS:.2f} s, past {seconds} s"
        self.frame = frame

    def tap(self, key):
        self.events.append(f"{self.frame} tap {key}")
        self.frame += 2

    def click(self, x, y):
        """A click of the primary pointer at (x, y) in window pixels."""
        self.events.append(f"{self.frame} pointer {x} {y} down")
        self.events.append(f"{self.frame + 1} pointer {x} {y} up")
        self.frame += 2

    def hold(self, key, seconds):
        self.events.append(f"{self.frame} down {key}")
        self.wait(seconds)
        self.events.append(f"{self.frame} up {key}")
        self.frame += 1

    def results_and_story(self):
        """Through the results screen of a first clear (Return hurries the reveal,
        pad A starts the experience count, a click leaves when it is done) and
        the story scene after it (Return held skips it)."""
        self.note("results: Return hurries the reveal, pad A starts the count, a click leaves")
        self.wait(0.5)
        self.tap("Return")
        self.wait(1.5)
        self.tap("JoystickButton0")
        self.wait(6)
        self.click(40, 40)
        self.note("the story scene: Return held skips it")
        self.wait(0.5)
        self.hold("Return", 1.5)
        self.wait(1)

    def run(self, on):
        """Toggle running and walk on at the new speed."""
        self.tap("LeftShift")
        self.speed = on

    def leg(self, to):
        """Walk straight along x or z to `to`; the other coordinate stays where the
        last legs left it (they land within a frame's step of their targets)."""
        dx, dz = to[0] - self.pos[0], to[1] - self.pos[1]
        along_x = abs(dx) >= abs(dz)
        off = abs(dz) if along_x else abs(dx)
        assert off < 0.25, f"legs are straight along x or z: {self.pos} to {to}"
        d = abs(dx) if along_x else abs(dz)
        if d < 1e-9:
            return
        key = ("D" if dx > 0 else "A") if along_x else ("W" if dz > 0 else "S")
        frames = int(round(d / (self.speed / FPS)))
        self.events.append(f"{self.frame} down {key}")
        self.frame += frames
        self.events.append(f"{self.frame} up {key}")
        self.frame += 1
        moved = frames * self.speed / FPS
        if along_x:
            self.pos[0] += moved if dx > 0 else -moved
        else:
            self.pos[1] += moved if dz > 0 else -moved

    def path(self, *points):
        for p in points:
            self.leg(p)

    def write(self, name, header, quit=True):
        path = os.path.join(ASSETS, "Input", name)
        genfiles.write(path, header.strip() + "\n" + "\n".join(self.events) + (f"\n{self.frame} quit\n" if quit else "\n"))
        return self.frame
