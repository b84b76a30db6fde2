#!/usr/bin/env python3
"""Writes assets/Scenes/Level02.yaml and the input scripts that play it.

Level02 ("Harbour market") is the waterfront at dusk: the boardwalk where
Brask sells fish (he turns to watch you and tells you about the golden
shards), the market square with its stalls and a watchman on his round,
Lantern Lane, whose doors open at random on whoever stands in their light, and
the narrow fish hall, where you wait in an alcove for the hall watchman to
pass before you slip out to the ferry. The three bonus shards hop between six
spots every 30 seconds of level time, blinking before they go.

    python3 tools/levelgen/level02.py      (from the repository root)
"""
import genfiles
import levelkit as k
from levelkit import vec, f

WALK, RUN = 4.0, 7.0
SPAWN = (-26.0, -10.0)
NAME = "Level02"

# The place, x east and z north: the boardwalk x -30..-12, the market square
# x -12..12 (both z -14..9), Lantern Lane x -30..12 (z 9..14) under the house
# fronts, the fish hall x 12..30 (z -2..2) with its alcove at x 15.5..17.
LANE_Z = 11.5
WEST_GAP = (-26.0, -23.0)   # from the boardwalk into the lane
EAST_GAP = (3.0, 6.0)       # from the lane into the market
DOORS = [-20.0, -11.0, -2.0, 8.5]
# The house fronts along the lane: one door each (but the first).
HOUSES = [(-31, -24.5, 4.4, '"#f0dcc0"'), (-24.5, -15.5, 4.0, '"#e8d2b0"'), (-15.5, -6.5, 4.6, '"#f4e2c8"'),
          (-6.5, 3.0, 3.8, '"#e2c8a4"'), (3.0, 12.0, 4.2, '"#eedbbd"')]
DOOR_EVERY = 2.2            # seconds between two peeks
ALCOVE = (16.25, 3.4)
# Patrols turn when they come within their walking speed of a point, so the
# hall watchman's points lie 2 units past where he turns (x 13.5 and 25.5).
HALL_PATROL = [(11.5, 0.0), (27.5, 0.0)]
MARKET_PATROL = [(-9.0, 5.5), (-9.0, -11.0), (9.0, -11.0), (9.0, 5.5)]
BONUS_SPOTS = [(-27.0, 5.0), (-14.0, -12.0), (-8.0, 12.8), (10.5, 10.5), (10.0, -12.5), (0.0, -7.5)]
LEDGERS = [(10.8, 12.6), (-11.0, -12.8)]
EXIT = (29.0, 0.0)

WOOD = '"#e2bd92"'
COBBLE = '"#c9b9a6"'
PLASTER = '"#e8d2b0"'
BEAM = '"#a07858"'


def environment(s):
    with s.group("Environment"):
        # Both reach the quay rail's face (z -14.4): a player pressed against the
        # rail stands on them, not on a strip with no floor under it.
        k.floor(s, "Boardwalk Planks 04", -21, -2.7, 18, 23.4, "planks", WOOD, 2)
        k.floor(s, "Market Cobbles 01", 0, -2.7, 24, 23.4, "cobbles", COBBLE, 2.4)
        k.floor(s, "Lantern Lane Cobbles 01", -9, 11.5, 42, 5, "cobbles", '"#b8a898"', 2.4)
        k.floor(s, "Fish Hall Tiles 01", 21, 1.25, 18, 6.5, "floor", '"#8fa4a8"', 2)
        # The harbour beyond the quay rail, and the sky over it.
        k.backdrop_plane(s, "Harbour Water", 0, -40, 150, 50, "water", '"#7fb0b8"', 5, -0.6)
        k.backdrop_plane(s, "Rooftops", 0, 45, 150, 50, "planks", '"#5a3e34"', 5, 3.9)
        s(f"""- name: Skyline
  transform: {{position: [0, -3, -46], scale: 7}}
  components:
    - type: SpriteRenderer
      sprite: Sprites/Backdrop/harbour
      sortingOrder: -1000""")
        # Outer edge: the houses along the lane, the quay rail, the west wall.
        for i, (x0, x1, h, tint) in enumerate(HOUSES):
            k.wall(s, f"House {i + 1}", x0, 14, x1, 21, h, tint, "plaster", h)
        k.wall(s, "West Wall", -31, -15, -30, 14, 2.0, BEAM, "planks", 2)
        k.wall(s, "Quay Rail", -30, -15, 12, -14.4, 0.9, '"#6a5040"', "planks", 2)
        # The stall backs between the market and the lane, with two gaps.
        k.wall(s, "Stall Row West", -30, 8.6, WEST_GAP[0], 9.4, 1.4, WOOD, "planks", 2)
        k.wall(s, "Stall Row Middle", WEST_GAP[1], 8.6, EAST_GAP[0], 9.4, 1.4, WOOD, "planks", 2)
        k.wall(s, "Stall Row East", EAST_GAP[1], 8.6, 12, 9.4, 1.4, WOOD, "planks", 2)
        # The fish hall: smokehouses to the north (the alcove between them), the
        # low net store to the south (low, so the camera sees over it).
        k.wall(s, "Smokehouse West", 12, 2, 15.5, 21, 3.2, BEAM, "planks", 2)
        k.wall(s, "Smokehouse Back", 15.5, 4.5, 17, 21, 3.2, BEAM, "planks", 2)
        k.wall(s, "Smokehouse East", 17, 2, 31, 21, 3.2, BEAM, "planks", 2)
        k.wall(s, "Net Store", 12, -15, 31, -2, 1.2, BEAM, "planks", 2)
        k.wall(s, "Ferry Gate", 30, -2, 31, 2, 2.0, BEAM, "planks", 2)
        # Brask's fish stall on the boardwalk.
        k.block(s, "Brask Counter", -18, -1.6, (3.2, 1.0, 1.1), '"#c89a6c"', "planks")
        s("""- name: Brask Awning
  transform: {position: [-18, 2.3, -1.2]}
  components:
    - type: BoxRenderer
      size: [3.8, 0.12, 2.4]
      texture: Sprites/Textures/awning
      color: [1, 1, 1, 1]""")
        # Market stalls: counters under striped awnings, crates and barrels.
        for i, (x, z, w, d) in enumerate([(-4.5, -6.0, 3, 1.2), (4.5, -6.0, 3, 1.2), (0.0, 0.5, 1.2, 3.5),
                                          (-4.5, 2.0, 2.4, 1.2), (4.5, 2.0, 2.4, 1.2)]):
            k.block(s, f"Stall {i + 1}", x, z, (w, 1.0, d), '"#a0704a"', "planks")
            s(f"""- name: Stall {i + 1} Awning
  transform: {{position: {vec(x, 2.3, z + 0.3)}}}
  components:
    - type: BoxRenderer
      size: {vec(w + 0.6, 0.12, d + 1.0)}
      texture: Sprites/Textures/awning
      color: [1, 1, 1, 1]""")
        for i, (x, z) in enumerate([(-11.2, -11.0), (-11.3, -9.8), (11.2, -9.0), (-1.5, 7.9), (-29.0, -13.2),
                                    (-13.0, 7.8), (1.5, 7.9)]):
            k.block(s, f"Fish Crate {i + 1}", x, z, (1.0, 0.8, 1.0), '"#d8c0a0"', "crate", turn=8 * (i % 3))
        for i, (x, z) in enumerate([(-12.6, 7.6), (-28.8, 7.4), (-29.2, 0.5), (-29.0, -9.0), (11.0, -13.0)]):
            k.column(s, f"Barrel {i + 1}", x, z, '"#8a5a38"', 0.45, 1.1)
        # Lanterns along the lane and the quay.
        for i, x in enumerate([-25, -16, -7, 3, 11]):
            k.sprite_prop(s, f"Lane Lantern {i + 1}", x, 3.1, 13.9, "Sprites/Props/lantern", scale=1.2)
        for i, x in enumerate([-24, -12, 0, 8]):
            k.sprite_prop(s, f"Quay Lantern {i + 1}", x, 1.8, -14.6, "Sprites/Props/lantern", scale=1.2)


def door(s, n, x):
    """A house door on the lane. When randomDoor picks it, it creaks ajar; 0.6 s
    later the lamplight falls on the lane for 1.6 s, and whoever stands in it is
    seen. A catch quiets every door for a while, so a death screen is not
    caught again."""
    d = f"door{n}"
    s(f"""- name: Door {n}
  id: {d}
  transform: {{position: {vec(x, 0, 13.97)}}}
  components:
    - type: KeltoMBMonkeyDoor
      onDoorPeek:
        - {{target: "#{d}/Peek", op: SceneObject.setActive, arg: true}}
  children:
    - name: Closed
      transform: {{scale: 1.4}}
      components:
        - type: SpriteRenderer
          sprite: Sprites/Props/door_closed
          billboard: false
    - name: Peek
      active: false
      components:
        - type: AudioSource
          clip: Audio/door_creak
          playOnActivate: true
        - type: KeltoDelayedEvent
          callOnAwake: true
          awakeDelay: 0.6
          onEvent:
            - {{target: "#{d}/Peek/Gaze", op: SceneObject.setActive, arg: true}}
      children:
        - name: Ajar
          transform: {{position: [0, 0, -0.01], scale: 1.4}}
          components:
            - type: SpriteRenderer
              sprite: Sprites/Props/door_peek
              billboard: false
        - name: Gaze
          active: false
          layer: {k.ENEMY_LAYER}
          components:
            - type: BoxCollider
              isTrigger: true
              center: [0, 1, -2.5]
              size: [2.6, 2, 5]
            - type: AudioSource
              clip: Audio/door_gasp
              playOnActivate: true
            - type: KeltoTriggerEvent
              layerMask: [{k.PLAYER_LAYER}]
              enterEvent:
                - {{target: "#levelManager", op: KeltoLevelManager.die}}
                - {{target: "#hud", op: KeltoGameGUI.showDeathScreen}}
                - {{target: "#doorTimer", op: SceneObject.setActive, arg: false}}
                - {{target: "#doorRearm", op: SceneObject.setActive, arg: true}}
            - type: KeltoDelayedEvent
              callOnAwake: true
              awakeDelay: 1.6
              onEvent:
                - {{target: "#{d}/Peek", op: SceneObject.setActive, arg: false}}
          children:
            - name: Light
              transform: {{position: [0, 0.03, 0], rotation: [90, 0, 0]}}
              components:
                - type: SpriteRenderer
                  sprite: Sprites/Props/gaze
                  billboard: false
                  sortingOrder: -400""")


def doors(s):
    with s.group("Doors"):
        s(f"""- name: Timer
  id: doorTimer
  components:
    - type: KeltoDelayedEvent
      callOnAwake: true
      awakeDelay: {f(DOOR_EVERY)}
      onEvent:
        - {{target: "#door1", op: KeltoMBMonkeyDoor.randomDoor}}
        - {{target: "#doorTimer", op: KeltoDelayedEvent.delayTrigger, arg: {f(DOOR_EVERY)}}}
- name: Rearm
  id: doorRearm
  active: false
  components:
    - type: KeltoDelayedEvent
      callOnAwake: true
      awakeDelay: 8
      onEvent:
        - {{target: "#doorTimer", op: SceneObject.setActive, arg: true}}
        - {{target: "#doorRearm", op: SceneObject.setActive, arg: false}}""")
        for n, x in enumerate(DOORS, 1):
            door(s, n, x)


def brask(s):
    """Brask behind his counter: he turns to face the player and shows emotes;
    talking to him (E in reach) holds the emotes while his tip is on screen."""
    emotes = ["Exclaim", "Note", "Question", "Heart", "Dots"]
    s(f"""- name: Brask
  id: brask
  layer: {k.WALL_LAYER}
  transform: {{position: [-18, 0, -2.7]}}
  components:
    - type: BoxCollider
      center: [0, 0.8, 0]
      size: [0.7, 1.6, 0.6]
    - type: KeltoBraskBehavior
      sprite: "#brask/Body"
      pimsel: "#player"
      latch: "#brask/Talk"
      emoteDelays: [2.5, 5]
      emoteTimeLeft: 1.5
      emotes: [{", ".join(f'"#brask/Emotes/{e}"' for e in emotes)}]
  children:
    - name: Body
      transform: {{scale: 1.15}}
      components:
        - type: SpriteRenderer
          sprite: Sprites/NPC/brask_0
        - type: KeltoSpriteSequence
          sprites: [Sprites/NPC/brask_0, Sprites/NPC/brask_1]
        - type: ClipAnimation
          clips: [Anim/sprite_cycle]
        - type: KeltoSpriteAnimator
          renderer: "#brask/Body"
          targetSequence: "#brask/Body"
          animation: "#brask/Body"
          animTime: 1.4
    - name: Talk
      active: false
      transform: {{position: [0, 2.3, 0], scale: 1.3}}
      components:
        - type: SpriteRenderer
          sprite: Sprites/NPC/emote_dots
          sortingOrder: 5
        - type: KeltoDelayedEvent
          callOnAwake: true
          awakeDelay: 5
          onEvent:
            - {{target: "#brask/Talk", op: SceneObject.setActive, arg: false}}
    - name: Chat
      components:
        - type: KeltoDelayedEvent
          onEvent:
            - {{target: "#brask/Talk", op: SceneObject.setActive, arg: true}}
            - {{target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-brask-talk}}
    {k.indented(k.interaction_reach(2.8, "#brask/Chat", "msg-brask-hint"), 4)}
    - name: Emotes
      transform: {{position: [0.35, 2.2, 0]}}
      children:""")
    s.indent += 8
    for e in emotes:
        s(f"""- name: {e}
  active: false
  components:
    - type: SpriteRenderer
      sprite: Sprites/NPC/emote_{e.lower()}
      sortingOrder: 5
    - type: AudioSource
      clip: Audio/emote_pop
      volume: 0.5
      playOnActivate: true
    - type: KeltoDelayedEvent
      callOnAwake: true
      awakeDelay: 1.4
      onEvent:
        - {{target: "#brask/Emotes/{e}", op: SceneObject.setActive, arg: false}}""")
    s.indent -= 8


def bonus_placer(s):
    s(f"""- name: Bonus Placer
  id: bonusPlacer
  components:
    - type: KeltoBonusPlacer
      bonusesToMove: ["#BonusShard1", "#BonusShard2", "#BonusShard3"]
  children:""")
    s.indent += 4
    for i, (x, z) in enumerate(BONUS_SPOTS):
        s(f"""- name: Spot {i}
  transform: {{position: {vec(x, 0.5, z)}}}""")
    s.indent -= 4
    with s.group("BonusShards"):
        for i in range(3):
            k.bonus_shard(s, f"Bonus Shard{i + 1}", *BONUS_SPOTS[0])


def shard_points():
    pts = []
    # The boardwalk: out of the spawn and round to the lane's west gap.
    pts += k.line_points((-24.0, -10.0), (-14.0, -10.0), 0.7)
    pts += k.line_points((-14.0, -7.5), (-27.5, -7.5), 0.7)[1:]
    pts += k.line_points((-27.5, -6.8), (-27.5, 5.5), 0.7)
    pts += k.line_points((-26.8, 6.5), (-24.5, 6.5), 0.7)
    # Lantern Lane, through the doors' light.
    pts += k.line_points((-24.5, LANE_Z), (10.0, LANE_Z), 0.75)
    # Down through the east gap and round the market's east side.
    pts += k.line_points((4.5, 8.0), (4.5, 6.0), 0.7)
    pts += k.line_points((7.0, 7.2), (10.5, 7.2), 0.7)
    pts += k.line_points((10.5, 6.0), (10.5, -1.0), 0.7)
    # The market's south side, in the watchman's round.
    pts += k.line_points((8.0, -12.8), (-8.0, -12.8), 0.8)
    # The fish hall.
    pts += k.line_points((13.0, 0.0), (28.0, 0.0), 0.8)
    pts += [(ALCOVE[0], 2.6), (ALCOVE[0], 3.8)]
    return pts


def write_scene():
    s = k.Scene(NAME, f"""{NAME}, "Harbour market": generated by tools/levelgen/level02.py; edit the
generator, not this file. The boardwalk (Brask's stall), the market square
(a watchman's round), Lantern Lane (doors that peek at random), the fish hall
(wait in the alcove for the hall watchman), the ferry gate (the exit).""")
    k.header(s, k.LevelSetup(
        level_index=1, ranking_sheet="Data/Ranking02", spawn=SPAWN,
        bonus_ids=["BonusShard1", "BonusShard2", "BonusShard3"], secret_ids=["Ledger1", "Ledger2"],
        calm_music="Audio/Music/harbour_calm", chase_music="Audio/Music/harbour_chase", welcome="msg-welcome-02",
        quotas=[(60, "msg-quota-02-60", False), (150, "msg-quota-02-150", True)],
        light_rotation=(40, 60, 0), light_color=(1, 0.82, 0.62, 1), light_intensity=0.72,
        ambient=(0.46, 0.38, 0.42, 1), clear_color=(0.32, 0.18, 0.2, 1)))
    environment(s)
    k.player(s, SPAWN, WALK, RUN)
    k.shards(s, shard_points())
    bonus_placer(s)
    with s.group("SecretFiles", "  id: secretFiles\n"):
        for i, (x, z) in enumerate(LEDGERS):
            k.secret_file(s, f"Ledger{i + 1}", x, z, "msg-ledger")
    k.objectives(s, "mission-ledgers", len(LEDGERS), EXIT)
    doors(s)
    brask(s)
    k.checkpoint(s, 1, WEST_GAP[0] + 1.5, LANE_Z, (3, 2, 4.5))
    k.checkpoint(s, 2, 12.8, 0.0, (1.5, 2, 4))
    # A word at the hall door about waiting for the watchman.
    s(f"""- name: Hall Hint
  id: hallHint
  layer: {k.PICKUP_LAYER}
  transform: {{position: [11, 1, 0]}}
  components:
    - type: BoxCollider
      isTrigger: true
      size: [1, 2, 4]
    - type: KeltoTriggerEvent
      layerMask: [{k.PLAYER_LAYER}]
      enterEvent:
        - {{target: "#hud", op: KeltoGameGUI.displayLoadPriorityMessage, arg: msg-hall-wait}}
        - {{target: "#hallHint", op: SceneObject.setActive, arg: false}}""")
    k.pursuer(s, 1, MARKET_PATROL[0], MARKET_PATROL, (2.0, 4.8), 6.0, look=k.Look("Watchman"), label="Watchman")
    k.pursuer(s, 2, HALL_PATROL[1], HALL_PATROL, (2.0, 4.6), 6.0, look=k.Look("Watchman"), label="Watchman")
    exit_and_hud(s)
    return s.write()


def exit_and_hud(s):
    # A first clear goes on to Brask's word at the quay; a replay to the level select.
    k.level_end(s, EXIT, (1.5, 2, 4), "ui-results-level02", "Quayside")
    k.hud(s, {"ui-tablet-title": "ui-tablet-title-02", "ui-tablet-notes": "ui-tablet-notes-02",
              "ui-files-left": "ui-ledgers-left"})


# ------------------------------------------------------------ input scripts


def write_scripts():
    # The whole level, timed against the doors' peeks and the watchmen's rounds
    # (both are the same in every run that nobody interrupts).
    r = k.Route(SPAWN, WALK)
    r.wait(0.5)
    r.note("the boardwalk; a word with Brask on the way")
    r.path((-24.0, -10.0), (-14.0, -10.0), (-14.0, -7.5), (-18.0, -7.5), (-18.0, -4.6))
    r.tap("E")
    r.wait(1.0)
    r.path((-18.0, -7.5), (-27.5, -7.5), (-27.5, 6.5), (-24.5, 6.5), (-24.5, LANE_Z))
    r.note("Lantern Lane: past each door while it is shut")
    r.path((-15.0, LANE_Z))
    r.until(21.6)
    r.path((-6.0, LANE_Z))
    r.until(26.0)
    r.path((4.5, LANE_Z))
    r.until(30.4)
    r.path((10.8, LANE_Z), (10.8, 12.4), (10.8, LANE_Z), (4.5, LANE_Z))
    r.note("through the east gap, round the market's east side, away from the watchman")
    r.path((4.5, 7.2), (10.5, 7.2))
    r.until(43.6)
    r.path((10.5, 0.0))
    r.until(45.8)
    r.note("into the fish hall behind the watchman, and into the alcove")
    r.path((ALCOVE[0], 0.0), (ALCOVE[0], ALCOVE[1]))
    r.until(54.2)
    r.note("he has passed: run for the ferry")
    r.run(RUN)
    r.path((ALCOVE[0], 0.0), (EXIT[0], 0.0))
    r.results_and_story()
    frames = r.write("level02_route.txt", """
# Level02 from the spawn to the ferry: the boardwalk (a word with Brask), Lantern
# Lane between the doors' peeks (and the ledger at its end), the market's east
# side, the fish hall's alcove while the watchman passes, the exit; then the
# results of a first clear and the story after it, into the level select.
# Written by tools/levelgen/level02.py.""")
    return frames


if __name__ == "__main__":
    genfiles.start(__doc__)
    path = write_scene()
    frames = write_scripts()
    print(f"{NAME}: wrote {path}; route of {frames} frames")
    genfiles.finish()
