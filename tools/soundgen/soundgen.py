#!/usr/bin/env python3
"""Synthesises the game's sound effects and its two music loops as small WAV
files (22050 Hz mono): effects in 16-bit, music in 8-bit to stay small.

Everything is made from sine, square and noise voices with simple envelopes,
from a fixed random seed, so a run always writes the same bytes."""

import argparse
import math
import os
import random
import struct
import sys
import wave

import level_sounds
import voices

RATE = 22050


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(freq, seconds, shape="sine", attack=0.005, release=0.05, gain=0.6, slide=0.0):
    """One note; `slide` is the frequency change over the note in Hz."""
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq + slide * (i / max(1, n - 1))
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            raise ValueError(shape)
        env = 1.0
        if t < attack:
            env = t / attack
        left = seconds - t
        if left < release:
            env *= max(0.0, left / release)
        out.append(v * env * gain)
    return out


def noise(seconds, rng, lowpass=0.5, gain=0.6, decay=30.0):
    """A decaying noise burst; lowpass in (0, 1] smooths it (1 = raw noise)."""
    n = int(round(seconds * RATE))
    out = []
    y = 0.0
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1, 1)
        y += lowpass * (x - y)
        env = math.exp(-decay * t) * min(1.0, t / 0.002)
        out.append(y * env * gain)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def normalise(samples, peak=0.85):
    m = max((abs(s) for s in samples), default=0.0)
    if m <= 0:
        return samples
    return [s * peak / m for s in samples]


def write_wav(path, samples, bits=16, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setframerate(rate)
        if bits == 16:
            w.setsampwidth(2)
            data = b"".join(struct.pack("<h", int(round(max(-1, min(1, s)) * 32767))) for s in samples)
        else:
            w.setsampwidth(1)
            data = bytes(int(round(max(-1, min(1, s)) * 127)) + 128 for s in samples)
        w.writeframes(data)


def note(name):
    """Frequency of a note such as 'A4' or 'C#5'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def melody(notes, beat, shape, gain, release_frac=0.35):
    """A line of (note or None, beats); the total is exact so loops are seamless."""
    out = []
    for n, beats in notes:
        seconds = beats * beat
        if n is None:
            out.extend(silence(seconds))
        else:
            out.extend(tone(note(n), seconds, shape, attack=0.01, release=seconds * release_frac, gain=gain))
    return out


def footsteps(rng):
    # Three surfaces, two variants each: stone (bright click), grass (soft hiss), metal (ringing).
    sounds = {}
    for v in (1, 2):
        sounds[f"Footsteps/stone_{v}"] = normalise(
            mix(noise(0.12, rng, lowpass=0.6, decay=45), tone(180 + 20 * v, 0.06, "sine", release=0.05, gain=0.3)), 0.7)
        sounds[f"Footsteps/grass_{v}"] = normalise(noise(0.16, rng, lowpass=0.15, decay=25), 0.5)
        sounds[f"Footsteps/metal_{v}"] = normalise(
            mix(noise(0.08, rng, lowpass=0.8, decay=60),
                tone(1250 + 90 * v, 0.22, "sine", release=0.2, gain=0.25),
                tone(1870 + 60 * v, 0.18, "sine", release=0.16, gain=0.15)), 0.7)
    return sounds


def effects():
    s = {}
    s["shard_pickup"] = normalise(concat(tone(note("E6"), 0.05, "sine", release=0.02),
                                         tone(note("B6"), 0.1, "sine", release=0.08)))
    arps = [["C5", "E5", "G5"], ["D5", "F#5", "A5", "D6"], ["E5", "G#5", "B5", "E6", "G#6"]]
    for i, arp in enumerate(arps, 1):
        s[f"streak_{i}"] = normalise(concat(*[tone(note(n), 0.07, "square", release=0.03, gain=0.5) for n in arp],
                                            tone(note(arp[-1]), 0.15, "square", release=0.14, gain=0.5)))
    s["run_on"] = normalise(tone(300, 0.14, "triangle", release=0.04, slide=500))
    s["run_off"] = normalise(tone(800, 0.14, "triangle", release=0.04, slide=-500))
    s["death"] = normalise(concat(tone(note("G4"), 0.15, "square", release=0.05),
                                  tone(note("D#4"), 0.15, "square", release=0.05),
                                  tone(note("C4"), 0.45, "square", release=0.4, slide=-60)))
    s["extra_life"] = normalise(concat(*[tone(note(n), 0.08, "square", release=0.03) for n in ["C5", "E5", "G5", "C6"]],
                                       tone(note("E6"), 0.1, "square", release=0.04),
                                       tone(note("G6"), 0.25, "square", release=0.22)))
    s["ui_adjust"] = normalise(tone(note("A5"), 0.04, "sine", release=0.03), 0.6)
    s["ui_apply"] = normalise(concat(tone(note("C6"), 0.05, "sine", release=0.02),
                                     tone(note("G6"), 0.09, "sine", release=0.07)), 0.7)
    s["ui_error"] = normalise(concat(tone(note("A#3"), 0.09, "square", release=0.02),
                                     silence(0.03), tone(note("A3"), 0.14, "square", release=0.1)), 0.7)
    # The results screen: the experience count's ticking (one loop is two
    # ticks), the overall rank landing, and a level-up.
    s["results_tick"] = normalise(concat(tone(note("E6"), 0.02, "square", attack=0.001, release=0.015, gain=0.4),
                                         silence(0.05),
                                         tone(note("B5"), 0.02, "square", attack=0.001, release=0.015, gain=0.3),
                                         silence(0.05)), 0.45)
    s["rank_stamp"] = normalise(mix(noise(0.25, random.Random(4), lowpass=0.35, decay=18),
                                    tone(note("C3"), 0.3, "sine", release=0.25, gain=0.8, slide=-30),
                                    concat(silence(0.06), tone(note("G5"), 0.3, "triangle", release=0.25, gain=0.3))),
                                0.8)
    s["level_up"] = normalise(concat(*[tone(note(n), 0.07, "triangle", release=0.02) for n in ["G4", "C5", "E5", "G5"]],
                                     tone(note("C6"), 0.35, "triangle", release=0.3)), 0.75)
    return s


def music():
    m = {}
    # Calm: 100 bpm, two bars of a soft triangle line over a sine bass.
    beat = 60 / 100
    lead = melody([("E5", 1), ("G5", 0.5), ("A5", 0.5), ("G5", 1), ("E5", 1),
                   ("D5", 1), ("E5", 0.5), ("D5", 0.5), ("C5", 2)], beat, "triangle", 0.35)
    bass = melody([("C3", 2), ("A2", 2), ("F2", 2), ("G2", 2)], beat, "sine", 0.4, release_frac=0.2)
    m["Music/calm"] = normalise(mix(lead, bass), 0.8)
    # Chase: 150 bpm, a driving square ostinato and a pulsing bass.
    beat = 60 / 150
    lead = melody([(n, 0.5) for n in ["A4", "C5", "E5", "C5", "A4", "C5", "F5", "E5",
                                      "G4", "B4", "D5", "B4", "G4", "B4", "E5", "D5"]], beat, "square", 0.3, 0.5)
    bass = melody([(n, 0.5) for n in ["A2", "A2", "A3", "A2"] * 2 + ["G2", "G2", "G3", "G2"] * 2],
                  beat, "square", 0.35, 0.6)
    m["Music/chase"] = normalise(mix(lead, bass), 0.8)
    return m


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "Audio"))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=default_out, help="folder to write into (default: assets/Audio)")
    args = ap.parse_args()
    rng = random.Random(20261223)
    count = 0
    here_module = sys.modules[__name__]
    for name, samples in {**footsteps(rng), **effects(), **level_sounds.effects(here_module)}.items():
        write_wav(os.path.join(args.out, name + ".wav"), samples, 16)
        count += 1
    for name, samples in {**music(), **level_sounds.music(here_module)}.items():
        write_wav(os.path.join(args.out, name + ".wav"), samples, 8)
        count += 1
    # The story's voice lines and typing ticks, at the lower rate speech needs.
    for name, samples in {**voices.lines(), **voices.ticks()}.items():
        write_wav(os.path.join(args.out, name + ".wav"), normalise(samples, 0.8), 16, voices.VOICE_RATE)
        count += 1
    print(f"wrote {count} sounds to {args.out}")


if __name__ == "__main__":
    main()
