"""The story's voice lines and the dialogue box's typing ticks.

A voice line is a babble of short voiced syllables: a glottal buzz at the
speaker's pitch, shaped by two vowel formants, with a breath of noise for the
consonant in front and a pitch contour that falls at the end of a sentence (or
rises for a question). It says nothing, but each speaker sounds like
themselves. Lines are 16-bit at 11025 Hz to keep them small.
"""

import math
import random

VOICE_RATE = 11025

# Vowel formants (Hz): F1, F2.
VOWELS = [(800, 1200), (500, 1900), (320, 2300), (520, 900), (360, 800)]

SPEAKERS = {
    # pitch in Hz, syllable length in seconds, breathiness, brightness of the buzz
    'Marla': {'pitch': 185.0, 'syllable': 0.13, 'breath': 0.25, 'bright': 0.75},
    'Wren': {'pitch': 250.0, 'syllable': 0.11, 'breath': 0.18, 'bright': 0.9},
}

# Each story dialogue: one line per box, in box order: (speaker, syllables, ends with a question).
LINES = {
    'briefing': [('Marla', 17, False), ('Wren', 11, True), ('Marla', 10, False), ('Marla', 20, False),
                 ('Wren', 10, False), ('Marla', 15, False)],
    'debriefing': [('Marla', 8, False), ('Wren', 12, False), ('Marla', 9, False), ('Marla', 17, False),
                   ('Wren', 6, True), ('Marla', 10, False)],
    'quayside': [('Marla', 12, True), ('Wren', 14, False), ('Marla', 14, False), ('Wren', 11, True),
                 ('Marla', 12, False), ('Wren', 10, False)],
    'finale': [('Marla', 14, True), ('Wren', 12, False), ('Wren', 12, False), ('Marla', 15, False),
               ('Wren', 9, False), ('Marla', 10, False)],
}


def _resonance(freq, centre, width):
    return math.exp(-((freq - centre) / width) ** 2)


def syllable(pitch_start, pitch_end, seconds, vowel, voice, rng):
    n = int(seconds * VOICE_RATE)
    f1, f2 = vowel
    # Harmonic weights of this vowel at the middle pitch; the buzz keeps them
    # while its pitch glides, which is near enough for a babble.
    mid = (pitch_start + pitch_end) / 2
    harmonics = []
    k = 1
    while k * mid < 3800:
        f = k * mid
        w = (_resonance(f, f1, 160) + 0.7 * _resonance(f, f2, 260) + 0.05) * voice['bright'] ** k
        harmonics.append((k, w))
        k += 1
    total = sum(w for _, w in harmonics) or 1.0
    out = []
    phase = 0.0
    consonant = int(0.018 * VOICE_RATE)
    y = 0.0
    for i in range(n):
        t = i / n
        f0 = pitch_start + (pitch_end - pitch_start) * t
        phase += 2 * math.pi * f0 / VOICE_RATE
        v = sum(w * math.sin(k * phase) for k, w in harmonics) / total
        env = min(1.0, i / (0.012 * VOICE_RATE)) * min(1.0, (n - i) / (0.03 * VOICE_RATE))
        x = rng.uniform(-1, 1)
        y += 0.35 * (x - y)
        breath = y * voice['breath'] * (1.8 if i < consonant else 0.4)
        out.append(v * env * 0.9 + breath * env)
    return out


def voice_line(speaker, syllables, question, rng):
    voice = SPEAKERS[speaker]
    out = []
    pitch = voice['pitch']
    for s in range(syllables):
        last = s == syllables - 1
        # A gentle wander, a little accent on every third syllable, and the
        # sentence's end falling (or rising for a question).
        p0 = pitch * (1 + rng.uniform(-0.06, 0.06) + (0.08 if s % 3 == 0 else 0))
        if last:
            p1 = p0 * (1.25 if question else 0.8)
        else:
            p1 = p0 * (1 + rng.uniform(-0.05, 0.05))
        seconds = voice['syllable'] * rng.uniform(0.8, 1.25) * (1.6 if last else 1)
        out.extend(syllable(p0, p1, seconds, rng.choice(VOWELS), voice, rng))
        # A short gap between words now and then.
        gap = 0.05 if rng.random() < 0.3 else 0.012
        out.extend([0.0] * int(gap * VOICE_RATE))
    return out


def ticks():
    """Three soft clicks of slightly different pitch for the typing."""
    out = {}
    for i, f in enumerate((1500, 1700, 1900), 1):
        n = int(0.025 * VOICE_RATE)
        out[f'Dialogue/tick_{i}'] = [math.sin(2 * math.pi * f * k / VOICE_RATE) * math.exp(-k / (0.005 * VOICE_RATE)) * 0.5
                                      for k in range(n)]
    return out


def lines():
    """Every voice line by resource path (without extension), e.g. ENG/briefing ENG-01."""
    rng = random.Random(20261224)
    out = {}
    for dialogue, spoken in LINES.items():
        for n, (speaker, syllables, question) in enumerate(spoken, 1):
            out[f'ENG/{dialogue} ENG-{n:02d}'] = voice_line(speaker, syllables, question, rng)
    return out
