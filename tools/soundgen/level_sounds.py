"""The sounds and music of Level02 (the harbour market) and Level03 (the
catacombs): each level's calm and chase loops and its gadgets' effects.

soundgen.py calls effects() and music() with its own module, whose voices
(tone, noise, melody, mix) these recipes use.
"""

import random


def effects(kit):
    rng = random.Random(20261225)
    s = {}
    # A door creaking open, and the watcher's gasp when it sees the lane.
    s["door_creak"] = kit.normalise(kit.mix(kit.tone(180, 0.45, "square", release=0.2, gain=0.25, slide=90),
                                            kit.noise(0.45, rng, lowpass=0.08, gain=0.3, decay=4)), 0.6)
    s["door_gasp"] = kit.normalise(kit.concat(kit.tone(kit.note("E5"), 0.06, "square", release=0.03, gain=0.4),
                                              kit.tone(kit.note("B5"), 0.16, "square", release=0.12, gain=0.4)), 0.7)
    # Brask's emote pop.
    s["emote_pop"] = kit.normalise(kit.tone(600, 0.08, "sine", release=0.06, slide=500), 0.5)
    # The stun bell: a struck bronze partial series that rings out.
    bell = kit.mix(*[kit.tone(f, d, "sine", attack=0.002, release=d * 0.95, gain=g)
                     for f, d, g in ((220, 2.2, 0.5), (440 * 1.19, 1.6, 0.3), (660 * 1.02, 1.1, 0.22),
                                     (880 * 1.41, 0.7, 0.14))])
    s["bell"] = kit.normalise(kit.mix(bell, kit.noise(0.05, rng, lowpass=0.9, gain=0.4, decay=80)), 0.8)
    # The stalker's hiss on seeing the player, the warden's low horn.
    s["stalker_hiss"] = kit.normalise(kit.mix(kit.noise(0.5, rng, lowpass=0.7, gain=0.5, decay=6),
                                              kit.tone(90, 0.5, "square", release=0.3, gain=0.2, slide=-30)), 0.7)
    s["warden_horn"] = kit.normalise(kit.concat(kit.tone(kit.note("D3"), 0.3, "square", release=0.05, gain=0.4),
                                                kit.tone(kit.note("A2"), 0.7, "square", release=0.5, gain=0.4)), 0.7)
    # A checkpoint brazier catching fire.
    s["brazier"] = kit.normalise(kit.mix(kit.noise(0.6, rng, lowpass=0.3, gain=0.5, decay=5),
                                         kit.tone(kit.note("G5"), 0.3, "triangle", release=0.25, gain=0.25)), 0.6)
    # Footsteps on wood (the boardwalk).
    for v in (1, 2):
        s[f"Footsteps/wood_{v}"] = kit.normalise(
            kit.mix(kit.noise(0.1, rng, lowpass=0.35, decay=40), kit.tone(120 + 15 * v, 0.09, "sine", release=0.08,
                                                                          gain=0.45)), 0.7)
    return s


def music(kit):
    m = {}
    # The harbour at dusk: a lilting 3/4 at 120 bpm, triangle over a plucked bass.
    beat = 60 / 120
    lead = kit.melody([("D5", 1), ("F#5", 1), ("A5", 1), ("G5", 2), ("E5", 1),
                       ("F#5", 1), ("D5", 1), ("B4", 1), ("C#5", 3),
                       ("D5", 1), ("E5", 1), ("F#5", 1), ("B5", 2), ("A5", 1),
                       ("G5", 1), ("E5", 1), ("C#5", 1), ("D5", 3)], beat, "triangle", 0.32)
    bass = kit.melody([(n, 1) for n in ["D3", "A3", "A3", "G2", "D3", "D3", "A2", "E3", "E3", "A2", "C#3", "E3",
                                        "B2", "F#3", "F#3", "G2", "D3", "D3", "A2", "E3", "E3", "D3", "A3", "A3"]],
                      beat, "sine", 0.38, release_frac=0.5)
    m["Music/harbour_calm"] = kit.normalise(kit.mix(lead, bass), 0.8)
    # The harbour chase: a jig at 168 bpm.
    beat = 60 / 168
    lead = kit.melody([(n, 0.5) for n in ["D5", "F#5", "A5", "F#5", "D5", "F#5", "A5", "B5",
                                          "G5", "E5", "C#5", "E5", "A4", "C#5", "E5", "G5",
                                          "F#5", "D5", "A4", "D5", "F#5", "A5", "G5", "E5",
                                          "C#5", "E5", "A5", "G5", "F#5", "E5", "D5", "D5"]], beat, "square", 0.28, 0.45)
    bass = kit.melody([(n, 1) for n in ["D3", "A2", "D3", "A2", "A2", "E3", "A2", "C#3",
                                        "D3", "A2", "D3", "F#2", "A2", "E3", "D3", "D3"]], beat, "triangle", 0.4, 0.3)
    m["Music/harbour_chase"] = kit.normalise(kit.mix(lead, bass), 0.8)
    # The catacombs: a slow minor line at 72 bpm over a held drone.
    beat = 60 / 72
    lead = kit.melody([("A4", 2), ("C5", 1), ("B4", 1), ("E4", 3), (None, 1),
                       ("F4", 2), ("E4", 1), ("D4", 1), ("E4", 3), (None, 1)], beat, "sine", 0.3, 0.6)
    drone = kit.melody([("A2", 8), ("D2", 4), ("E2", 4)], beat, "triangle", 0.34, release_frac=0.15)
    m["Music/crypt_calm"] = kit.normalise(kit.mix(lead, drone), 0.8)
    # The catacomb chase: 160 bpm, a minor ostinato in octaves, a pounding bass.
    beat = 60 / 160
    lead = kit.melody([(n, 0.5) for n in ["A4", "A5", "E5", "A4", "C5", "A5", "B4", "G#5",
                                          "A4", "A5", "E5", "A4", "D5", "F5", "E5", "G#4"] * 2], beat, "square", 0.26,
                      0.5)
    bass = kit.melody([(n, 0.5) for n in (["A2", "A2", "E2", "A2"] * 3 + ["D2", "D2", "E2", "E2"]) * 2],
                      beat, "square", 0.34, 0.55)
    m["Music/crypt_chase"] = kit.normalise(kit.mix(lead, bass), 0.8)
    # The credits: the harbour's waltz slowed to 96 bpm, warm and major, over a held bass.
    beat = 60 / 96
    lead = kit.melody([("A4", 1), ("C#5", 1), ("E5", 1), ("F#5", 2), ("E5", 1),
                       ("D5", 1), ("C#5", 1), ("B4", 1), ("C#5", 3),
                       ("A4", 1), ("B4", 1), ("C#5", 1), ("E5", 2), ("D5", 1),
                       ("C#5", 1), ("B4", 1), ("G#4", 1), ("A4", 3)], beat, "triangle", 0.3, 0.5)
    bass = kit.melody([("A2", 3), ("D3", 3), ("E2", 3), ("A2", 3), ("F#2", 3), ("D3", 3), ("E2", 3), ("A2", 3)],
                      beat, "sine", 0.36, release_frac=0.3)
    m["Music/credits"] = kit.normalise(kit.mix(lead, bass), 0.8)
    return m
