#!/usr/bin/env python3
"""Writes the story: a portrait prefab per speaker and the story scenes.

    python3 tools/levelgen/story.py      (from anywhere)

A story scene is two speakers' portraits above the shared dialogue box
(assets/Prefabs/Dialogue/DialogueBox.yaml), over a dimmed city. Its dialogue
lives in the text bank under the scene's prompt key, one entry per box, and
the events of each box under the prompt followed by "-properties". The "e"
events of every story scene mean the same:

    e: 0, ea: N   the left speaker talks, with expression N (0 neutral,
                  1 happy, 2 worried); the right one listens
    e: 1, ea: N   the right speaker talks, with expression N
    e: 2, ea: M   the left speaker's eyes take their sequence M
    e: 3, ea: M   the right speaker's eyes take their sequence M

and "v: N" plays voice line N of Audio/ENG/<voices> ENG-01... (made by
tools/soundgen/voices.py). To add a story scene, add an entry to SCENES, its
text to the bank, its lines to voices.py, and the scene to the build list.
"""
import os

import genfiles

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# The speakers, with the pictures tools/artgen/portraits.py draws for them.
SPEAKERS = ("Marla", "Wren")

# A portrait's states, in index order: name, face picture, eye sequences (the
# first is shown at the start), whether it talks. A listening speaker is
# dimmed and has no mouth, so only the one who talks moves their lips.
STATES = (
    ("Neutral", "neutral", ("blink", "glance"), True),
    ("Happy", "happy", ("smile", "blink"), True),
    ("Worried", "worried", ("blink", "glance"), True),
    ("Listening", "neutral", ("blink",), False),
)
LISTENING = 3
DIM = "[0.55, 0.57, 0.66, 1]"

# Eye sequences: pictures in playing order over EYE_CYCLE seconds.
EYE_CYCLE = 3.2
BLINK = ("half", "shut", "shut", "half")
EYE_SEQUENCES = {
    "blink": ("open",) * 28 + BLINK,
    "glance": ("glance",) * 28 + BLINK,
    "smile": ("smile",) * 32,
}
MOUTH = (0, 1, 2, 1)
MOUTH_CYCLE = 0.36

SCENES = (
    {
        "name": "Briefing",
        "about": "Marla briefs Wren before the first night shift; then Level01.",
        "prompt": "story-briefing",
        "voices": "briefing",
        "left": "Marla", "right": "Wren",
        "destination": "Level01",
    },
    {
        "name": "Debriefing",
        "about": "Wren brings Marla the secret files after Level01's first clear; then the level select.",
        "prompt": "story-debriefing",
        "voices": "debriefing",
        "left": "Marla", "right": "Wren",
        "destination": "LevelSelect",
    },
    {
        "name": "Quayside",
        "about": "Wren brings Marla the smuggler's ledgers after Level02's first clear; then the level select.",
        "prompt": "story-quayside",
        "voices": "quayside",
        "left": "Marla", "right": "Wren",
        "destination": "LevelSelect",
    },
    {
        "name": "Finale",
        "about": "Wren is back from the catacombs with the relics after Level03's first clear; then the credits.",
        "prompt": "story-finale",
        "voices": "finale",
        "left": "Marla", "right": "Wren",
        "destination": "Credits",
    },
)

# Where the portraits stand (world units; the camera looks along +z from z = -10).
LEFT_X, RIGHT_X, PORTRAIT_Y, PORTRAIT_SCALE = -5.6, 5.6, -2.3, 1.2


def lines(*rows):
    return "\n".join(rows) + "\n"


def sprite_list(paths, indent):
    """A flow list of sprite paths, wrapped under `sprites:`."""
    pad = " " * indent
    rows, row = [], []
    for p in paths:
        if row and len(pad) + len(", ".join(row + [p])) > 112:
            rows.append(", ".join(row))
            row = []
        row.append(p)
    rows.append(", ".join(row))
    return pad + "[" + (",\n" + pad + " ").join(rows) + "]"


def portrait_prefab(speaker):
    base = f"Sprites/Portraits/{speaker}"
    out = [
        f"# {speaker}'s portrait for story scenes: written by tools/levelgen/story.py, edit that.",
        "# States: " + ", ".join(f"{i} {s[0]}" for i, s in enumerate(STATES)) + ".",
        f"name: {speaker}",
        "components:",
        "  - type: KeltoDialoguePortrait",
        "    m_states:",
    ]
    for name, _, seqs, talks in STATES:
        root = f"{speaker}/{name}"
        out += [
            f"      - name: {name}",
            f"        target: {root}",
            f"        eyes: {root}/Eyes",
            "        eyeSequences: [" + ", ".join(f"{root}/Eyes/{s.capitalize()}" for s in seqs) + "]",
        ]
        if talks:
            out.append(f"        mouth: {root}/Mouth")
    out.append("children:")
    for i, (name, face, seqs, talks) in enumerate(STATES):
        root = f"{speaker}/{name}"
        tint = [f"          color: {DIM}"] if not talks else []
        out += [
            f"  - name: {name}",
            f"    active: {'true' if i == 0 else 'false'}",
            "    components:",
            "      - type: SpriteRenderer",
            f"        sprite: {base}/face_{face}",
            "        sortingOrder: -1000",
        ]
        out += [t[2:] for t in tint]
        out += [
            "    children:",
            "      - name: Eyes",
            "        components:",
            "          - type: SpriteRenderer",
        ]
        out += ["  " + t for t in tint]
        out += [
            "          - type: KeltoSpriteAnimator",
            f"            renderer: {root}/Eyes",
            f"            targetSequence: {root}/Eyes/{seqs[0].capitalize()}",
            f"            animation: {root}/Eyes",
            f"            animTime: {EYE_CYCLE}",
            "          - type: ClipAnimation",
            "            clips: [Anim/sprite_cycle]",
            "        children:",
        ]
        for s in seqs:
            out += [
                f"          - name: {s.capitalize()}",
                "            components:",
                "              - type: KeltoSpriteSequence",
                "                sprites:",
                sprite_list((f"{base}/eyes_{k}" for k in EYE_SEQUENCES[s]), 18),
            ]
        if talks:
            out += [
                "      - name: Mouth",
                "        active: false",
                "        components:",
                "          - type: SpriteRenderer",
                "          - type: KeltoSpriteAnimator",
                f"            renderer: {root}/Mouth",
                f"            targetSequence: {root}/Mouth/Talk",
                f"            animation: {root}/Mouth",
                f"            animTime: {MOUTH_CYCLE}",
                "          - type: ClipAnimation",
                "            clips: [Anim/sprite_cycle]",
                "        children:",
                "          - name: Talk",
                "            components:",
                "              - type: KeltoSpriteSequence",
                "                sprites:",
                sprite_list((f"{base}/mouth_{k}" for k in MOUTH), 18),
            ]
    return lines(*out)


def talks(side, other, name_shown, name_hidden):
    """The bindings of an "e" event that lets `side` talk and `other` listen."""
    return [
        f'        - {{target: "#{side}", op: KeltoDialoguePortrait.changeState, arg: pass}}',
        f'        - {{target: "#{other}", op: KeltoDialoguePortrait.changeState, arg: {LISTENING}}}',
        f'        - {{target: "#dialogue/Box/{name_shown}", op: SceneObject.setActive, arg: true}}',
        f'        - {{target: "#dialogue/Box/{name_hidden}", op: SceneObject.setActive, arg: false}}',
    ]


def portrait_instance(speaker, side, x, first_state):
    out = [
        f"  - prefab: Prefabs/Dialogue/Portrait {speaker}",
        f"    id: {side}",
        f"    transform: {{position: [{x}, {PORTRAIT_Y}, 0], scale: {PORTRAIT_SCALE}}}",
        "    overrides:",
        f'      KeltoDialoguePortrait: {{typer: "#dialogue", currentState: {first_state}}}',
    ]
    if first_state != 0:
        out += [f"      {STATES[0][0]}: {{active: false}}", f"      {STATES[first_state][0]}: {{active: true}}"]
    return out


def scene(s):
    out = [
        f"# {s['name']}: {s['about']}",
        "# Written by tools/levelgen/story.py; edit that and run it again.",
        f"# The text is the bank's \"{s['prompt']}\"; Return, Space, pad A or a click",
        "# go on, holding one of them (or Skip, Escape, pad Start) skips to the end.",
        "settings: {}",
        "objects:",
        "  # Played alone the scene changes with its own transition; reached from",
        "  # the title, the title's persistent one (same id) is used.",
        "  - name: Transition",
        "    id: transition",
        "    components:",
        "      - type: KeltoSceneTransition",
        "        async: false",
        "  - name: Camera",
        "    transform: {position: [0, 0, -10]}",
        "    components:",
        "      - type: Camera",
        "        clearColor: [0.05, 0.06, 0.11, 1]",
        "  - name: City",
        "    transform: {position: [0, -12, 9], scale: 6}",
        "    components:",
        "      - type: SpriteRenderer",
        "        sprite: Sprites/Backdrop/city",
        "        color: [0.45, 0.5, 0.65, 1]",
        "        sortingOrder: -3000",
    ]
    out += portrait_instance(s["left"], "left", LEFT_X, 0)
    out += portrait_instance(s["right"], "right", RIGHT_X, LISTENING)
    out += [
        "  - prefab: Prefabs/Dialogue/DialogueBox",
        "    id: dialogue",
        "    overrides:",
        "      KeltoTextTyper:",
        f"        typingPrompt: {s['prompt']}",
        "        onBoxFinish:",
        f"          - {{target: \"#transition\", op: KeltoSceneTransition.changeScene, arg: {s['destination']}}}",
        "        textEvents:",
        "          # 0: the left speaker talks (ea: expression)",
        "          -",
    ]
    out += ["    " + b for b in talks("left", "right", "NameLeft", "NameRight")]
    out += ["          # 1: the right speaker talks", "          -"]
    out += ["    " + b for b in talks("right", "left", "NameRight", "NameLeft")]
    out += [
        "          # 2 and 3: the left and the right speaker's eyes (ea: sequence)",
        '          - [{target: "#left", op: KeltoDialoguePortrait.changeMod, arg: pass}]',
        '          - [{target: "#right", op: KeltoDialoguePortrait.changeMod, arg: pass}]',
        f"      Voices/KeltoVoiceClipManager: {{loadPath: {s['voices']}}}",
        f"      Box/NameLeft/Label/UIText: {{text: story-name-{s['left'].lower()}}}",
        f"      Box/NameRight/Label/UIText: {{text: story-name-{s['right'].lower()}}}",
    ]
    return lines(*out)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    genfiles.write(path, text)


def main():
    for speaker in SPEAKERS:
        write(os.path.join(ASSETS, "Prefabs", "Dialogue", f"Portrait {speaker}.yaml"), portrait_prefab(speaker))
    for s in SCENES:
        write(os.path.join(ASSETS, "Scenes", s["name"] + ".yaml"), scene(s))


if __name__ == "__main__":
    genfiles.start(__doc__)
    main()
    genfiles.finish()
