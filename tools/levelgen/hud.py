#!/usr/bin/env python3
"""Writes assets/Prefabs/Hud.yaml, the heads-up display as a prefab, from the
same file the generated levels copy their display from (level01_hud.yaml).

A level of your own gets the game's whole display with one line:

    - prefab: Prefabs/Hud

It names the ids a level defines (gameManager, levelManager, transition) and
defines its own (hud, deathScreen, pausePanel, ...), which the level's hooks use
("#hud" for KeltoGameGUI.showDeathScreen).

    python3 tools/levelgen/hud.py      (from anywhere; --help for the options)
"""
import os

import genfiles
import levelkit as k


def prefab_text():
    lines = open(k.HUD_FILE).read().rstrip().split("\n")
    # The display is the file's one top-level object, "- name: Hud": as a
    # prefab it is that object alone, two columns to the left.
    body = [l for l in lines if not l.startswith("# ----")]
    assert body[0].startswith("- name: Hud"), "level01_hud.yaml starts with its one object"
    out = []
    for l in body:
        if l.startswith("- "):
            out.append(l[2:])
        elif l.startswith("  ") or not l.strip():
            out.append(l[2:])
        else:
            raise ValueError(f"level01_hud.yaml holds more than one object: {l!r}")
    header = [
        "# The heads-up display every level shares, as a prefab (written from",
        "# tools/levelgen/level01_hud.yaml by tools/levelgen/hud.py). It needs the",
        "# level's ids gameManager, levelManager and transition, and defines hud,",
        "# deathScreen, pausePanel and the rest for the level's hooks.",
    ]
    return "\n".join(header + out) + "\n"


if __name__ == "__main__":
    genfiles.start(__doc__)
    genfiles.write(os.path.join(k.ASSETS, "Prefabs", "Hud.yaml"), prefab_text())
    genfiles.finish()
