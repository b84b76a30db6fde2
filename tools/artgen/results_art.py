"""The art of the results screen and the level select: the overall rank
pictures, the level select's header pictures and small icons, and a level's
exit door.

artgen.py calls draw() with its own save() and its module, whose Canvas and
shading this file builds on. Its random source is its own, so the other art
keeps its bytes when this file changes.
"""

import math
import random


RANK_COLOURS = {'S': (250, 196, 58), 'A': (110, 180, 250), 'B': (214, 132, 62), 'C': (150, 152, 166)}


def arc_points(cx, cy, r, a0, a1, steps=40):
    """Points along a circle from angle a0 to a1 (degrees, 90 is up, y grows downward)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy - r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def letter_strokes(letter):
    """The strokes of a rank letter as polylines in a unit box (x right, y down)."""
    if letter == 'S':
        return [arc_points(0.5, 0.28, 0.25, 25, 270) + arc_points(0.5, 0.76, 0.25, 90, -155)]
    if letter == 'A':
        return [[(0.12, 1.0), (0.5, 0.0), (0.88, 1.0)], [(0.28, 0.64), (0.72, 0.64)]]
    if letter == 'B':
        upper = [(0.18, 0.0), (0.52, 0.0)] + arc_points(0.52, 0.235, 0.235, 90, -90) + [(0.18, 0.47)]
        lower = [(0.18, 0.47), (0.55, 0.47)] + arc_points(0.55, 0.735, 0.265, 90, -90) + [(0.18, 1.0)]
        return [[(0.18, 0.0), (0.18, 1.0)], upper, lower]
    return [arc_points(0.56, 0.5, 0.46, 48, 312)]


def rank_emblem(kit, letter, size=128):
    """The overall rank picture: a medal in the rank's colour with its letter."""
    c = kit.Canvas(size, size)
    col = RANK_COLOURS[letter]
    m = size / 2
    # Rays behind the medal for S and A.
    if letter in 'SA':
        for i in range(12):
            a = math.radians(i * 30 + 15)
            tip = (m + math.cos(a) * m * 0.98, m + math.sin(a) * m * 0.98)
            l = (m + math.cos(a - 0.16) * m * 0.5, m + math.sin(a - 0.16) * m * 0.5)
            r = (m + math.cos(a + 0.16) * m * 0.5, m + math.sin(a + 0.16) * m * 0.5)
            c.polygon([l, tip, r], kit.shade(col, 1.2) + (150,))
    c.disc(m, m, m * 0.78, kit.shade(col, 0.45))
    c.disc(m, m, m * 0.72, col)
    c.disc(m, m, m * 0.6, kit.shade(col, 0.78))
    c.disc(m - m * 0.18, m - m * 0.2, m * 0.22, kit.shade(col, 0.95) + (90,))
    box, top, width = size * 0.4, m - size * 0.23, size * 0.1
    left = m - box * 0.42
    for stroke in letter_strokes(letter):
        pts = [(left + x * box * 0.84, top + y * size * 0.46) for x, y in stroke]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            c.line(x0 + 2, y0 + 3, x1 + 2, y1 + 3, kit.shade(col, 0.3), width)
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            c.line(x0, y0, x1, y1, (255, 252, 240), width)
    c.outline(kit.OUTLINE)
    return c


def padlock(kit, size=32):
    c = kit.Canvas(size, size)
    s = size / 32
    for (x0, y0), (x1, y1) in zip(arc_points(16 * s, 14 * s, 7 * s, 0, 180), arc_points(16 * s, 14 * s, 7 * s, 0, 180)[1:]):
        c.line(x0, y0, x1, y1, (190, 196, 210), 3.5 * s)
    c.line(9 * s, 14 * s, 9 * s, 16 * s, (190, 196, 210), 3.5 * s)
    c.line(23 * s, 14 * s, 23 * s, 16 * s, (190, 196, 210), 3.5 * s)
    c.rect(6 * s, 15 * s, 26 * s, 29 * s, (214, 170, 60))
    c.rect(6 * s, 15 * s, 26 * s, 17 * s, (240, 205, 110))
    c.disc(16 * s, 21 * s, 2.2 * s, (80, 60, 30))
    c.rect(15 * s, 22 * s, 17 * s, 26 * s, (80, 60, 30))
    c.outline(kit.OUTLINE)
    return c


def sp_star(kit, size=16):
    c = kit.Canvas(size, size)
    m = size / 2
    pts = []
    for i in range(10):
        r = m * (0.95 if i % 2 == 0 else 0.42)
        a = math.radians(90 + i * 36)
        pts.append((m + r * math.cos(a), m - r * math.sin(a)))
    c.polygon(pts, (120, 230, 255))
    c.outline(kit.OUTLINE)
    return c


def exit_door(kit, w=32, h=48):
    """The level's exit: an open door lit green, an arrow over it."""
    c = kit.Canvas(w, h)
    c.rect(4, 12, w - 5, h - 1, (60, 66, 84))
    c.rect(7, 15, w - 8, h - 1, (120, 255, 170))
    c.rect(9, 17, w - 10, h - 1, (190, 255, 215))
    c.polygon([(w / 2, 1), (w / 2 + 7, 8), (w / 2 - 7, 8)], (90, 240, 140))
    c.rect(w / 2 - 2, 8, w / 2 + 1, 11, (90, 240, 140))
    c.outline(kit.OUTLINE)
    c.glow((120, 255, 170, 160), 3)
    return c


def level_postcard(kit, kind, rng, w=320, h=128):
    """The level select's header picture of a level: its place at night."""
    c = kit.Canvas(w, h)
    for y in range(h):
        t = y / h
        for x in range(w):
            c.set(x, y, (int(18 + 40 * t), int(22 + 46 * t), int(60 + 70 * t)))
    for _ in range(40):
        c.set(rng.randrange(w), rng.randrange(h // 2), (230, 230, 250, rng.randint(120, 230)))
    if kind == 'night_shift':
        c.disc(w * 0.82, h * 0.15, 12, (245, 240, 210))
        c.disc(w * 0.82 + 5, h * 0.15 - 3, 10, (24, 30, 72))
        # The records building: a long block with lit windows, a courtyard gate.
        c.rect(20, 44, w - 30, h - 1, (52, 56, 84))
        c.rect(20, 40, w - 30, 44, (76, 80, 112))
        for wy in range(52, h - 30, 14):
            for wx in range(30, w - 40, 18):
                if rng.random() < 0.55:
                    c.rect(wx, wy, wx + 8, wy + 7, (250, 214, 110))
        c.rect(w // 2 - 22, h - 40, w // 2 + 22, h - 1, (26, 28, 44))
        # A guard's torch beam across the gate.
        c.polygon([(w // 2 + 40, h - 22), (w // 2 - 60, h - 4), (w // 2 - 60, h - 30)], (255, 240, 170, 70))
    else:
        c.rect(0, h - 36, w - 1, h - 1, (40, 42, 60))
        for i in range(3):
            c.polygon([(40 + i * 100, h - 36), (90 + i * 100, 30 + (i % 2) * 20), (140 + i * 100, h - 36)],
                      (46 + i * 6, 50 + i * 6, 76 + i * 6))
    return c


def draw(save, kit):
    rng = random.Random(20261225)
    for letter in 'SABC':
        save(rank_emblem(kit, letter), f'Results/rank_{letter}', ppu=128)
    save(padlock(kit), 'UI/padlock')
    save(exit_door(kit), 'Items/exit_door', (0.5, 0.02))
    save(sp_star(kit), 'UI/sp_star', ppu=16)
    save(level_postcard(kit, 'night_shift', rng), 'LevelSelect/level01', ppu=128)
    save(level_postcard(kit, 'locked', rng), 'LevelSelect/locked', ppu=128)
