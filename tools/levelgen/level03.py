#!/usr/bin/env python3
"""Writes assets/Scenes/Level03.yaml and the input scripts that play it.

Level03 ("The catacombs") lies under the clock tower at midnight. Step into
the Hall of Names and something wakes in its lair behind you: a stalker that
always comes for you, filling the hall with its reach. Ring the bells to stun
it (and the crypt keepers) for a few seconds; the braziers are checkpoints,
and you will need them. In the ossuary at the end the warden walks his
round; no bell moves him. The stairs up are the exit.

The place is carved out of rock: the rooms below are rectangles, and the walls
are every cell of rock within a unit of them, merged into boxes (low on the
south side of a room, so the camera sees over them).

    python3 tools/levelgen/level03.py      (from the repository root)
"""
import genfiles
import levelkit as k
from levelkit import vec, f

WALK, RUN = 4.0, 7.0
NAME = "Level03"
SPAWN = (-26.0, -17.0)

# (name, x0, z0, x1, z1, texture, tint, surface): walkable rectangles that touch.
STONE = '"#b4aac6"'
ROOMS = [
    ("Entrance", -30, -20, -21, -13, "flagstone", STONE, "01"),
    ("Hall of Names", -27, -13, -24, 5, "flagstone", STONE, "01"),
    ("Lair Door", -24, -6, -23, -4, "flagstone", '"#8c7f9c"', "01"),
    ("Lair", -23, -8, -16, -2, "flagstone", '"#8c7f9c"', "01"),
    ("Corner", -27, 5, -24, 8, "flagstone", STONE, "01"),
    ("Bell Hall", -24, 5, -6, 8, "flagstone", STONE, "01"),
    ("Bell Alcove", -21, 8, -19, 10, "flagstone", STONE, "01"),
    ("Chapel", -6, 0, 6, 14, "flagstone", '"#c4b8a8"', "01"),
    ("Drain", -1.5, -12, 1.5, 0, "grate", '"#a8b0b8"', "03"),
    ("Ossuary Door", 1.5, -12, 4, -9, "flagstone", STONE, "01"),
    ("Ossuary", 4, -19, 28, -4, "flagstone", '"#a89cb4"', "01"),
    ("Stairs", 28, -13, 29.5, -11, "flagstone", '"#d0c4a0"', "01"),
]
CELL = 0.5
# The view cones' rays: the catacombs' walls stand close round every guard, so
# each ray costs more here than in the open levels; 10 keep the edge smooth
# enough and a frame no dearer than one of Level01 (bench/levels_bench).
CONE_RAYS = 10
WALL_LOW, WALL_HIGH = 1.2, 3.0

STALKER_HOME = (-17.5, -3.2)
WAKE_Z = -2.5                    # past the lair door, the stalker wakes behind the player
BELLS = [(-22.4, -14.0), (-20.0, 9.3), (4.6, 12.6), (5.2, -17.6)]
CHECKPOINTS = [(-18.5, 6.5), (0.0, -10.5)]
KEEPER_CHAPEL = [(-4.5, 1.5), (4.5, 1.5), (4.5, 11.5), (-4.5, 11.5)]
KEEPER_OSSUARY = [(6.0, -5.0), (6.0, -18.0)]
WARDEN_ROUND = [(11.0, -5.5), (26.0, -5.5), (26.0, -17.5), (11.0, -17.5)]
COLUMNS = [(10.0, -8.0), (16.0, -8.0), (22.0, -8.0), (10.0, -15.0), (16.0, -15.0), (22.0, -15.0)]
RELICS = [(0.0, 13.2), (27.0, -5.0)]
BONUS = [(-17.4, -7.0), (-3.5, 13.2), (16.0, -11.5)]
EXIT = (28.8, -12.0)


# ------------------------------------------------------------ rock


def carve():
    """The wall boxes around the rooms: (x0, z0, x1, z1, height)."""
    def cell(x, z):
        return int(round(x / CELL)), int(round(z / CELL))
    open_cells = set()
    for _, x0, z0, x1, z1, *_ in ROOMS:
        (a, b), (c, d) = cell(x0, z0), cell(x1, z1)
        for i in range(a, c):
            for j in range(b, d):
                open_cells.add((i, j))
    reach = int(round(1.0 / CELL))
    rock = {}
    for (i, j) in open_cells:
        for di in range(-reach, reach + 1):
            for dj in range(-reach, reach + 1):
                c = (i + di, j + dj)
                if c in open_cells:
                    continue
                # Rock south of a room stays low so the camera sees over it.
                low = dj < 0 and di == 0 or rock.get(c) == WALL_LOW
                rock[c] = WALL_LOW if low else rock.get(c, WALL_HIGH)
    boxes = []
    for h in (WALL_LOW, WALL_HIGH):
        cells = {c for c, v in rock.items() if v == h}
        while cells:
            i0, j0 = min(cells, key=lambda c: (c[1], c[0]))
            i1 = i0
            while (i1 + 1, j0) in cells:
                i1 += 1
            j1 = j0
            while all((i, j1 + 1) in cells for i in range(i0, i1 + 1)):
                j1 += 1
            for i in range(i0, i1 + 1):
                for j in range(j0, j1 + 1):
                    cells.discard((i, j))
            boxes.append((i0 * CELL, j0 * CELL, (i1 + 1) * CELL, (j1 + 1) * CELL, h))
    return sorted(boxes, key=lambda b: (b[1], b[0]))


def environment(s):
    with s.group("Environment"):
        for name, x0, z0, x1, z1, tex, tint, surface in ROOMS:
            k.floor(s, f"{name} Floor {surface}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, tex, tint,
                    2 if tex == "flagstone" else 1.5)
        for i, (x0, z0, x1, z1, h) in enumerate(carve()):
            k.wall(s, f"Rock {i + 1:02d}", x0, z0, x1, z1, h, '"#9a8eae"', "crypt_wall", 2)
        # The ossuary's columns, the chapel's pews and altar, coffins here and there.
        for i, (x, z) in enumerate(COLUMNS):
            k.column(s, f"Column {i + 1}", x, z, '"#c8bcd8"', 0.6, 3.0)
        for i, (x, z) in enumerate([(x, z) for z in (3.5, 6.0, 8.5) for x in (-2.6, 2.6)]):
            k.block(s, f"Pew {i + 1}", x, z, (2.6, 0.7, 0.7), '"#7a5a48"', "planks", tile=1)
        k.block(s, "Altar", 0, 12.0, (3.2, 1.0, 1.0), '"#d8d0e0"', "crypt_wall", tile=1)
        for i, (x, z, turn) in enumerate([(-29.0, -15.5, 0), (-22.6, -19.0, 90), (-21.5, -2.8, 90),
                                          (26.8, -18.0, 90), (4.9, -7.0, 0)]):
            k.block(s, f"Coffin {i + 1}", x, z, (0.9, 0.8, 2.0), '"#6c5a70"', "planks", turn=turn, tile=1)
        # Candles and the stairs' light.
        for i, (x, z) in enumerate([(-29.4, -19.4), (-21.4, -19.4), (-27.4, -6), (-23.6, 0), (-16.4, -7.6), (-15, 8.4), (-9, 8.4),
                                    (-5.4, 13.4), (5.4, 13.4), (-1.9, -5), (1.9, -5), (4.5, -4.5), (27.5, -4.5),
                                    (27.5, -18.5), (4.5, -18.5)]):
            k.sprite_prop(s, f"Candle {i + 1}", x, 0, z, "Sprites/Props/candle", scale=1.2)
        s("""- name: Darkness
  transform: {position: [0, -0.4, 0]}
  components:
    - type: PlaneRenderer
      size: [160, 120]
      color: [0.04, 0.03, 0.06, 1]""")


# ------------------------------------------------------------ gadgets


def bell(s, n, x, z):
    """A bell the player rings with E: every enemy but the warden is stunned for
    5 seconds; it rings again 12 seconds later."""
    b = f"bell{n}"
    s(f"""- name: Bell {n}
  id: {b}
  layer: {k.WALL_LAYER}
  transform: {{position: {vec(x, 0, z)}}}
  components:
    - type: BoxCollider
      center: [0, 0.6, 0]
      size: [0.9, 1.2, 0.5]
    - type: AudioSource
      clip: Audio/bell
  children:
    - name: Ready
      transform: {{position: [0, 0.62, 0], scale: 1.3}}
      components:
        - type: SpriteRenderer
          sprite: Sprites/Props/bell
    - name: Rung
      active: false
      transform: {{position: [0, 0.62, 0], scale: 1.3}}
      components:
        - type: SpriteRenderer
          sprite: Sprites/Props/bell_rung
    - name: Ring
      components:
        - type: KeltoDelayedEvent
          onEvent:
            - {{target: "#levelManager", op: KeltoLevelManager.stunAllEnemies, arg: 5}}
            - {{target: "#{b}", op: AudioSource.play}}
            - {{target: "#{b}/Ready", op: SceneObject.setActive, arg: false}}
            - {{target: "#{b}/Rung", op: SceneObject.setActive, arg: true}}
            - {{target: "#{b}/Recharge", op: SceneObject.setActive, arg: true}}
            - {{target: "#{b}/Ring", op: SceneObject.setActive, arg: false}}
            - {{target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-bell-rung}}
    - name: Recharge
      active: false
      components:
        - type: KeltoDelayedEvent
          callOnAwake: true
          awakeDelay: 12
          onEvent:
            - {{target: "#{b}/Ring", op: SceneObject.setActive, arg: true}}
            - {{target: "#{b}/Ready", op: SceneObject.setActive, arg: true}}
            - {{target: "#{b}/Rung", op: SceneObject.setActive, arg: false}}
            - {{target: "#{b}/Recharge", op: SceneObject.setActive, arg: false}}
    {k.indented(k.interaction_reach(1.8, f"#{b}/Ring", "msg-bell-hint"), 4)}""")


def stalker(s):
    """The thing in the lair: a pursuer whose patrol the stalker modifier points
    at the player. Its reach (the hall blocker, under its hit trigger, so a stun
    takes it away too) catches whoever stands in front of it across the hall."""
    reach = f"""
          children:
            - name: Reach
              id: stalkerReach
              children:
                - name: Arms
                  layer: {k.ENEMY_LAYER}
                  transform: {{position: [0, 0.9, -0.6]}}
                  components:
                    - type: BoxCollider
                      isTrigger: true
                      size: [2.4, 0.8, 1.6]
                    - type: KeltoTriggerEvent
                      layerMask: [{k.PLAYER_LAYER}]
                      enterEvent:
                        - {{target: "#levelManager", op: KeltoLevelManager.die}}
                        - {{target: "#hud", op: KeltoGameGUI.showDeathScreen}}
                - name: Shadow
                  transform: {{position: [0, 0.6, -0.03]}}
                  components:
                    - type: SpriteRenderer
                      sprite: Sprites/Stalker/reach
                      billboard: false
                      sortingOrder: -300"""
    mod = """
        - type: KeltoEnemyMurderMonkeyMod
          user: "#stalker1"
          hallBlocker: "#stalkerReach\""""
    # It wakes when the player walks on past its lair, or a moment after its
    # bonus shard is taken from under its nose.
    s(f"""- name: Stalker Wake
  id: stalkerWake
  components:
    - type: KeltoDelayedEvent
      onEvent:
        - {{target: "#stalkerHome", op: SceneObject.setActive, arg: true}}
        - {{target: "#stalkerSleeping", op: SceneObject.setActive, arg: false}}
        - {{target: "#lairHiss", op: AudioSource.play}}
        - {{target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-stalker-wakes}}
        - {{target: "#lairWake", op: SceneObject.setActive, arg: false}}
- name: Lair Wake
  id: lairWake
  layer: {k.PICKUP_LAYER}
  transform: {{position: [-25.5, 1, {f(WAKE_Z)}]}}
  components:
    - type: BoxCollider
      isTrigger: true
      size: [3, 2, 1]
    - type: KeltoTriggerEvent
      layerMask: [{k.PLAYER_LAYER}]
      enterEvent:
        - {{target: "#stalkerWake", op: KeltoDelayedEvent.triggerImmediate}}
- name: Lair Hiss
  id: lairHiss
  transform: {{position: {vec(STALKER_HOME[0], 0, STALKER_HOME[1])}}}
  components:
    - type: AudioSource
      clip: Audio/stalker_hiss
- name: Stalker Sleeping
  id: stalkerSleeping
  transform: {{position: {vec(STALKER_HOME[0], 0, STALKER_HOME[1])}, scale: 1.25}}
  components:
    - type: SpriteRenderer
      sprite: Sprites/Stalker/stunned_0
      color: [0.7, 0.65, 0.8, 1]""")
    k.pursuer(s, 1, STALKER_HOME, [STALKER_HOME], (2.4, 5.2), 7.0, 55, look=k.Look("Stalker", scale=1.25,
                                                                                   walk_time=0.7, run_time=0.4),
              prefix="stalker", label="Stalker",
              extra_components=mod, extra_hit_children=reach, home_id="stalkerHome", home_active=False,
              alarm="Audio/stalker_hiss", cone_rays=CONE_RAYS)


def write_scene():
    s = k.Scene(NAME, f"""{NAME}, "The catacombs": generated by tools/levelgen/level03.py; edit the
generator, not this file. The entrance and the stalker's lair, the Hall of
Names and the bell hall (the stalker wakes and follows), the chapel (a crypt
keeper, a relic on the altar), the drain, the ossuary (the warden's round, a
keeper, the second relic), the stairs up (the exit).""")
    k.header(s, k.LevelSetup(
        level_index=2, ranking_sheet="Data/Ranking03", spawn=SPAWN,
        bonus_ids=["BonusShard1", "BonusShard2", "BonusShard3"], secret_ids=["Relic1", "Relic2"],
        calm_music="Audio/Music/crypt_calm", chase_music="Audio/Music/crypt_chase", welcome="msg-welcome-03",
        quotas=[(50, "msg-quota-03-50", False), (120, "msg-quota-03-120", True)],
        light_rotation=(60, -20, 0), light_color=(0.78, 0.74, 1.0, 1), light_intensity=0.62,
        ambient=(0.34, 0.3, 0.42, 1), clear_color=(0.02, 0.015, 0.03, 1)))
    environment(s)
    k.player(s, SPAWN, WALK, RUN)
    k.shards(s, shard_points())
    with s.group("BonusShards"):
        for i, (x, z) in enumerate(BONUS):
            k.bonus_shard(s, f"Bonus Shard{i + 1}", x, z,
                          ['{target: "#stalkerWake", op: KeltoDelayedEvent.delayTrigger, arg: 1}'] if i == 0 else ())
    with s.group("SecretFiles", "  id: secretFiles\n"):
        for i, (x, z) in enumerate(RELICS):
            k.secret_file(s, f"Relic{i + 1}", x, z, "msg-relic")
    k.objectives(s, "mission-relics", len(RELICS), EXIT)
    for n, (x, z) in enumerate(BELLS, 1):
        bell(s, n, x, z)
    lit = ["Sprites/Props/brazier_lit_0", "Sprites/Props/brazier_lit_1"]
    k.checkpoint(s, 1, *CHECKPOINTS[0], (3, 2, 3), marker=("Sprites/Props/brazier_cold", lit, (-17.4, 7.6)))
    k.checkpoint(s, 2, *CHECKPOINTS[1], (3, 2, 3), marker=("Sprites/Props/brazier_cold", lit, (-1.0, -11.4)))
    stalker(s)
    keeper = k.Look("Pursuer", tint='"#c8a8ff"')
    k.pursuer(s, 1, KEEPER_CHAPEL[0], KEEPER_CHAPEL, (2.0, 4.6), 6.0, look=keeper, prefix="keeper", label="Keeper",
              cone_rays=CONE_RAYS)
    k.pursuer(s, 2, KEEPER_OSSUARY[0], KEEPER_OSSUARY, (2.0, 4.6), 6.0, look=keeper, prefix="keeper", label="Keeper",
              cone_rays=CONE_RAYS)
    k.pursuer(s, 1, WARDEN_ROUND[0], WARDEN_ROUND, (2.6, 6.0), 7.5, 45, boss=True, prefix="warden", label="Warden",
              look=k.Look("Warden", stunned="walk", walk_time=0.9, run_time=0.5), hit_radius=0.8,
              alarm="Audio/warden_horn", cone_rays=CONE_RAYS)
    # A first clear goes on to the finale and the credits; a replay to the level select.
    k.level_end(s, EXIT, (1.2, 2, 2), "ui-results-level03", "Finale")
    k.hud(s, {"ui-tablet-title": "ui-tablet-title-03", "ui-tablet-notes": "ui-tablet-notes-03",
              "ui-files-left": "ui-relics-left"})
    return s.write()


def shard_points():
    pts = []
    pts += k.line_points((-28.0, -17.0), (-23.0, -17.0), 0.8)
    pts += k.line_points((-25.5, -14.5), (-25.5, 4.5), 0.7)
    pts += k.line_points((-24.0, 6.5), (-7.0, 6.5), 0.7)
    pts += k.line_points((-4.5, 4.0), (-4.5, 10.5), 0.8)
    pts += k.line_points((-3.0, 10.5), (3.0, 10.5), 0.8)
    pts += k.line_points((0.0, -0.5), (0.0, -9.0), 0.7)
    pts += k.line_points((5.5, -10.5), (9.0, -10.5), 0.7)
    pts += k.line_points((13.0, -4.8), (25.0, -4.8), 0.8)
    pts += k.line_points((13.0, -18.3), (25.0, -18.3), 0.8)
    return pts


# ------------------------------------------------------------ input scripts


def write_scripts():
    r = k.Route(SPAWN, WALK)
    r.wait(0.5)
    r.note("up the Hall of Names past the lair: it wakes, run")
    r.path((-25.5, -17.0), (-25.5, -4.0))
    r.run(RUN)
    r.path((-25.5, 6.5), (-20.0, 6.5), (-20.0, 7.6))
    r.note("ring the bell: the stalker and the keepers reel")
    r.tap("E")
    r.note("the relic on the altar while the chapel's keeper reels, then down the aisle and the drain")
    r.path((-20.0, 6.5), (-5.0, 6.5), (-5.0, 13.2), (-0.5, 13.2), (-2.2, 13.2), (-2.2, 10.5), (0.0, 10.5),
           (0.0, -10.5))
    r.note("the warden walks down the east side, his back to the door: across the ossuary, behind the keeper")
    r.until(22.0)
    r.path((26.0, -10.5), (26.0, -12.0), (EXIT[0], -12.0))
    r.results_and_story()
    frames = r.write("level03_route.txt", """
# Level03 from the spawn through the catacombs to the stairs up: past the lair
# (the stalker wakes), a bell rung in the bell hall, the altar's relic, the
# drain's brazier, across the ossuary while the warden walks away; then the
# results of a first clear and the finale, into the credits.
# Written by tools/levelgen/level03.py.""")

    # A minute in the catacombs for the benchmarks: the route as far as the drain's
    # brazier, then waiting there while the stalker comes, catches, goes back to its
    # lair and comes again.
    r = k.Route(SPAWN, WALK)
    r.wait(0.5)
    r.path((-25.5, -17.0), (-25.5, -4.0))
    r.run(RUN)
    r.path((-25.5, 6.5), (-20.0, 6.5), (-20.0, 7.6))
    r.tap("E")
    r.path((-20.0, 6.5), (-5.0, 6.5), (-5.0, 13.2), (-0.5, 13.2), (-2.2, 13.2), (-2.2, 10.5), (0.0, 10.5),
           (0.0, -10.5))
    r.until(62.0)
    r.write("level03_stalked.txt", """
# Level03 for a minute: to the drain's brazier as the route goes, then waiting
# there for the stalker, caught and back, and again. Written by
# tools/levelgen/level03.py.""")

    # Caught by the stalker at the first brazier, back there to be caught again.
    r = k.Route(SPAWN, WALK)
    r.wait(0.5)
    r.path((-25.5, -17.0), (-25.5, CHECKPOINTS[0][1]), CHECKPOINTS[0])
    r.wait(25)
    r.write("level03_caught.txt", """
# Level03: up the Hall of Names to the first brazier, and wait there for the
# stalker, twice. Written by tools/levelgen/level03.py.""")
    return frames


if __name__ == "__main__":
    genfiles.start(__doc__)
    path = write_scene()
    frames = write_scripts()
    print(f"{NAME}: wrote {path}; route of {frames} frames")
    genfiles.finish()
