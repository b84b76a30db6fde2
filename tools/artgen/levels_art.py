"""The art of Level02 (the harbour market at dusk) and Level03 (the catacombs
under the clock tower): textures, figures, props and emotes.

artgen.py calls draw() with its own save() and its module, whose Canvas,
figure() and shading this file builds on. Its random source is its own, so
the other art keeps its bytes when this file changes.
"""

import math
import random


def mirrored(kit, c):
    """The picture flipped left to right."""
    out = kit.Canvas(c.w, c.h)
    for y in range(c.h):
        for x in range(c.w):
            out.px[y * c.w + x] = c.px[y * c.w + (c.w - 1 - x)]
    return out


def scaled(kit, c, f):
    """Nearest-neighbour enlargement by a whole factor, keeping the pixel look."""
    out = kit.Canvas(c.w * f, c.h * f)
    for y in range(out.h):
        for x in range(out.w):
            out.px[y * out.w + x] = c.px[(y // f) * c.w + x // f]
    return out


# ---------------------------------------------------------------- textures


def planks(kit, rng, size=64):
    """Weathered boardwalk planks running along x, with nail heads and seams."""
    c = kit.Canvas(size, size)
    ph = 8
    for y in range(size):
        row = y // ph
        seam_x = (row * 23) % size
        base = (150 - (row % 3) * 12, 104 - (row % 3) * 8, 66 - (row % 3) * 4)
        for x in range(size):
            grain = math.sin((x + row * 11) * 0.35 + math.sin(y * 0.9 + row) * 1.5) * 0.05
            col = kit.shade(base, 1 + grain + rng.uniform(-0.04, 0.04))
            if y % ph == 0:
                col = kit.shade(base, 0.55)
            elif y % ph == 1:
                col = kit.shade(base, 1.12)
            if x == seam_x:
                col = kit.shade(base, 0.6)
            c.set(x, y, col)
        for nx in ((seam_x + 3) % size, (seam_x - 3) % size):
            c.set(nx, row * ph + 3, (70, 66, 62))
            c.set(nx, row * ph + 5, (70, 66, 62))
    return c


def cobbles(kit, rng, size=64):
    """Rounded cobblestones in staggered rows, warm grey, dark joints."""
    c = kit.Canvas(size, size)
    joint = (58, 52, 50)
    c.rect(0, 0, size - 1, size - 1, joint)
    rows = 6
    rh = size / rows
    for r in range(rows):
        n = 5
        cw = size / n
        off = (cw / 2) if r % 2 else 0
        for k in range(n + 1):
            cx = (k * cw + off) % size + cw / 2 - cw / 2
            cy = r * rh + rh / 2
            tone_ = rng.uniform(0.85, 1.1)
            base = kit.shade((152, 140, 128), tone_)
            for y in range(int(cy - rh / 2), int(cy + rh / 2) + 1):
                for x in range(int(cx - cw / 2) - 1, int(cx + cw / 2) + 2):
                    dx, dy = (x + 0.5 - cx) / (cw / 2 - 0.8), (y + 0.5 - cy) / (rh / 2 - 0.8)
                    if dx * dx + dy * dy <= 1:
                        lit = 1.12 if dy < -0.3 else (0.85 if dy > 0.45 else 1.0)
                        c.set(x % size, y % size, kit.shade(base, lit + rng.uniform(-0.03, 0.03)))
    return c


def water(kit, rng, size=64):
    """Dusk water: deep teal with pale ripple dashes; tiles seamlessly."""
    c = kit.Canvas(size, size)
    for y in range(size):
        for x in range(size):
            w = math.sin(2 * math.pi * (x / size * 2 + y / size)) * 0.06 + math.sin(2 * math.pi * y / size * 3) * 0.04
            c.set(x, y, kit.shade((34, 84, 100), 1 + w))
    for _ in range(26):
        x, y = rng.randrange(size), rng.randrange(size)
        for k in range(rng.randint(3, 7)):
            c.set((x + k) % size, y, (150, 190, 190, 200))
    return c


def plaster(kit, rng, size=64):
    """Timber-framed plaster for a house front: cream panels between a border,
    a floor beam and posts, with braces in the lower panels."""
    c = kit.Canvas(size, size)
    beam = (82, 56, 40)
    for y in range(size):
        for x in range(size):
            c.set(x, y, kit.shade((226, 206, 170), 1 + rng.uniform(-0.04, 0.04)))
    def timber(x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                c.set(x, y, kit.shade(beam, 1 + rng.uniform(-0.08, 0.08)))
    timber(0, 0, size - 1, 3)
    timber(0, size - 4, size - 1, size - 1)
    timber(0, 0, 3, size - 1)
    timber(size - 4, 0, size - 1, size - 1)
    timber(0, 24, size - 1, 27)
    for px in (21, 42):
        timber(px - 1, 0, px + 1, size - 1)
    for x0, x1 in ((4, 20), (22, 41), (43, 59)):
        c.line(x0, size - 5, x1, 28, kit.shade(beam, 0.95), 2)
    return c


def awning(kit, rng, size=64):
    """Striped stall cloth, red and cream, with a scalloped shadow line."""
    c = kit.Canvas(size, size)
    for y in range(size):
        for x in range(size):
            red = (x // 8) % 2 == 0
            col = (196, 58, 50) if red else (236, 222, 196)
            f = 1 + math.sin(x / 8 * math.pi) * 0.05 + rng.uniform(-0.02, 0.02)
            c.set(x, y, kit.shade(col, f))
    return c


def flagstone(kit, rng, size=64):
    """Big worn flagstones of the catacombs, violet grey, with cracks."""
    c = kit.Canvas(size, size)
    slabs = [(0, 0, 36, 28), (36, 0, 64, 28), (0, 28, 22, 64), (22, 28, 64, 64)]
    for i, (x0, y0, x1, y1) in enumerate(slabs):
        base = kit.shade((92, 86, 106), 0.9 + 0.06 * (i % 3))
        for y in range(y0, y1):
            for x in range(x0, x1):
                col = kit.shade(base, 1 + rng.uniform(-0.06, 0.06))
                if x in (x0, x1 - 1) or y in (y0, y1 - 1):
                    col = (40, 36, 48)
                elif x == x0 + 1 or y == y0 + 1:
                    col = kit.shade(base, 1.18)
                c.set(x, y, col)
    for _ in range(3):
        x, y = rng.randrange(4, size - 4), rng.randrange(4, size - 4)
        for _k in range(9):
            c.set(x, y, (50, 46, 60))
            x += rng.choice((-1, 0, 1))
            y += 1
    return c


def crypt_wall(kit, rng, size=64):
    """Rough ashlar blocks with moss in the joints."""
    c = kit.Canvas(size, size)
    bh, bw = 16, 32
    for y in range(size):
        row = y // bh
        for x in range(size):
            off = (bw // 2) if row % 2 else 0
            bx = (x + off) % bw
            if y % bh == 0 or bx == 0:
                moss = rng.random() < 0.3
                c.set(x, y, (58, 88, 52) if moss else (36, 32, 42))
            else:
                seed = ((x + off) // bw * 13 + row * 7) % 5
                base = (96 + seed * 5, 88 + seed * 4, 104 + seed * 3)
                lit = 1.1 if y % bh == 1 else (0.82 if y % bh == bh - 1 else 1.0)
                c.set(x, y, kit.shade(base, lit + rng.uniform(-0.07, 0.07)))
    return c


def grate(kit, rng, size=64):
    """An iron drain grate over dark water."""
    c = kit.Canvas(size, size)
    for y in range(size):
        for x in range(size):
            bar = x % 8 < 3 or y % 16 < 3
            col = kit.shade((92, 96, 104), 1 + rng.uniform(-0.06, 0.06)) if bar else (16, 22, 30)
            if bar and (x % 8 == 0 or y % 16 == 0):
                col = kit.shade((140, 144, 150), 1.0)
            c.set(x, y, col)
    return c


# ---------------------------------------------------------------- figures

BRASK = {
    'skin': (232, 180, 140), 'hair': (150, 70, 40), 'eyes': (20, 20, 30), 'body': (236, 236, 228),
    'trim': (40, 90, 160), 'legs': (60, 70, 96), 'shoes': (70, 50, 40), 'hat': (40, 90, 160),
}
WATCHMAN = {
    'skin': (200, 170, 140), 'hair': (30, 30, 30), 'eyes': (255, 200, 60), 'body': (46, 86, 74),
    'trim': (220, 180, 70), 'legs': (40, 44, 50), 'shoes': (24, 22, 24), 'hat': (30, 54, 48),
}
WARDEN = {
    'skin': (140, 130, 150), 'hair': (20, 18, 26), 'eyes': (255, 70, 40), 'body': (70, 30, 44),
    'trim': (200, 160, 60), 'legs': (34, 20, 30), 'shoes': (18, 14, 18), 'hat': (46, 20, 32),
}


def stalker(kit, phase, run=False, dazed=False, w=40, h=40):
    """A hunched, long-armed thing with glowing eyes, knuckles to the floor, facing right."""
    c = kit.Canvas(w, h)
    fur, dark = (70, 58, 78), (44, 36, 52)
    t = phase * 2 * math.pi
    bob = -abs(math.sin(t)) * (2 if run else 1)
    lean = 4 if run else 1
    hip = (14, 26 + bob)
    shoulder = (22 + lean, 17 + bob)
    # Far limbs first, darker.
    for k, col in ((1, dark), (0, fur)):
        s = math.sin(t + k * math.pi) * (1.0 if run else 0.6)
        knee = (hip[0] + 2 + s * 3, hip[1] + 5)
        foot = (hip[0] + s * 5, h - 3)
        c.line(hip[0], hip[1], knee[0], knee[1], col, 3.4)
        c.line(knee[0], knee[1], foot[0], foot[1], col, 3.0)
        elbow = (shoulder[0] + 4 - s * 3, shoulder[1] + 8)
        hand = (shoulder[0] + 6 - s * 6, h - 3)
        c.line(shoulder[0], shoulder[1], elbow[0], elbow[1], col, 3.0)
        c.line(elbow[0], elbow[1], hand[0], hand[1], col, 2.6)
        for dx in (-1, 1, 3):
            c.set(hand[0] + dx, hand[1] + 1, (230, 226, 210))
        if k == 1:
            # The body sits between the far and the near limbs.
            c.polygon([(hip[0] - 5, hip[1] + 2), (hip[0] - 3, hip[1] - 6), (shoulder[0] - 2, shoulder[1] - 6),
                       (shoulder[0] + 4, shoulder[1] - 2), (shoulder[0] + 2, shoulder[1] + 4),
                       (hip[0] + 4, hip[1] + 3)], fur)
            hx, hy = shoulder[0] + 5, shoulder[1] - 4
            c.disc(hx, hy, 4.6, fur)
            c.rect(hx + 1, hy + 1, hx + 6, hy + 3, kit.shade(fur, 0.7))
            if dazed:
                c.line(hx, hy - 2, hx + 2, hy, (255, 236, 90))
                c.line(hx + 2, hy - 2, hx, hy, (255, 236, 90))
            else:
                c.rect(hx + 1, hy - 2, hx + 2, hy - 1, (255, 230, 60))
                c.set(hx + 3, hy - 2, (255, 230, 60))
    c.outline(kit.OUTLINE)
    if dazed:
        for k in range(3):
            a = phase * 3 + k * 2.1
            c.set(shoulder[0] + 5 + math.cos(a) * 7, shoulder[1] - 11 + math.sin(a) * 2, (255, 236, 90, 255))
    return c


def reach(kit, w=96, h=48):
    """The stalker's reach across a hall: a flat smear of shadow with claw marks,
    seen from above; local x runs across the hall, the top edge points ahead."""
    c = kit.Canvas(w, h)
    for y in range(h):
        for x in range(w):
            dx = (x + 0.5 - w / 2) / (w / 2)
            dy = (y + 0.5 - h * 0.6) / (h * 0.45)
            d = dx * dx * 0.9 + dy * dy
            if d < 1:
                c.set(x, y, (36, 8, 48, int(215 * (1 - d) ** 0.5)))
    for k in range(-3, 4):
        x0 = w / 2 + k * 11
        c.line(x0, h * 0.75, x0 + k * 2.5, h * 0.12, (235, 70, 110, 235), 3)
    return c


def warden_lantern(kit, c, pose):
    """A lantern hanging from the warden's near hand (where figure() puts it)."""
    a = pose['arm'] * 0.75
    x = 16 + pose.get('lean', 0) + math.sin(a) * 10
    y = 20 + pose.get('bob', 0) + math.cos(a) * 10
    c.line(x, y, x, y + 3, (60, 50, 40))
    c.rect(x - 2, y + 3, x + 2, y + 8, (250, 210, 90))
    c.rect(x - 1, y + 4, x + 1, y + 7, (255, 250, 200))


# ---------------------------------------------------------------- props and emotes


def bubble(kit, symbol, size=24):
    """A speech bubble with a symbol: ! ? note heart dots."""
    c = kit.Canvas(size, size)
    c.disc(size / 2, size / 2 - 2, size / 2 - 2, (250, 250, 244))
    c.polygon([(size / 2 - 3, size - 7), (size / 2 + 2, size - 7), (size / 2 - 4, size - 1)], (250, 250, 244))
    m = size / 2
    ink = (30, 30, 40)
    if symbol == '!':
        c.rect(m - 1, 4, m + 1, 12, (220, 50, 50))
        c.rect(m - 1, 14, m + 1, 16, (220, 50, 50))
    elif symbol == '?':
        c.line(m - 3, 6, m, 4, ink, 2)
        c.line(m, 4, m + 3, 7, ink, 2)
        c.line(m + 3, 7, m, 11, ink, 2)
        c.rect(m - 1, 11, m, 12, ink)
        c.rect(m - 1, 14, m + 1, 16, ink)
    elif symbol == 'note':
        c.disc(m - 3, 14, 2.2, ink)
        c.line(m - 1, 14, m - 1, 5, ink, 1.6)
        c.line(m - 1, 5, m + 4, 7, ink, 1.6)
    elif symbol == 'heart':
        c.disc(m - 3, 9, 3, (230, 60, 90))
        c.disc(m + 3, 9, 3, (230, 60, 90))
        c.polygon([(m - 6, 10), (m + 6, 10), (m, 17)], (230, 60, 90))
    else:
        for dx in (-5, 0, 5):
            c.disc(m + dx, 10, 1.6, ink)
    c.outline(kit.OUTLINE)
    return c


def door(kit, peek, w=32, h=48):
    """A plank door in its frame; peeking, it stands ajar with eyes in the dark."""
    c = kit.Canvas(w, h)
    c.rect(0, 0, w - 1, h - 1, (60, 40, 30))
    if peek:
        c.rect(3, 3, w - 4, h - 1, (14, 10, 16))
        c.rect(16, 3, w - 4, h - 1, (120, 80, 50))
        for x in range(17, w - 4, 4):
            c.line(x, 3, x, h - 1, (96, 64, 40))
        c.rect(9, 18, 10, 19, (255, 230, 90))
        c.rect(13, 18, 14, 19, (255, 230, 90))
        c.disc(14, 28, 2.2, (214, 170, 130))
    else:
        c.rect(3, 3, w - 4, h - 1, (138, 92, 56))
        for x in range(3, w - 4, 5):
            c.line(x, 3, x, h - 1, (106, 70, 42))
        c.rect(5, 12, w - 6, 14, (80, 60, 50))
        c.rect(5, 34, w - 6, 36, (80, 60, 50))
        c.disc(w - 8, 26, 1.6, (220, 200, 90))
    return c


def gaze(kit, w=64, h=64):
    """The lamplight that falls out of an open door onto the lane, seen from above;
    the narrow end is at the door (the top of the picture)."""
    c = kit.Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        half = w * (0.18 + 0.32 * t)
        for x in range(w):
            d = abs(x + 0.5 - w / 2) / half
            if d < 1:
                a = int(150 * (1 - d * d) * (1 - 0.55 * t))
                c.set(x, y, (255, 214, 110, a))
    return c


def lantern(kit, lit=True, w=16, h=32):
    """A hanging lantern on a short hook."""
    c = kit.Canvas(w, h)
    m = w / 2
    c.line(m, 0, m, 6, (50, 40, 36))
    c.rect(m - 4, 7, m + 3, 9, (50, 40, 36))
    glass = (255, 200, 90) if lit else (90, 90, 100)
    c.rect(m - 3, 10, m + 2, 20, glass)
    if lit:
        c.rect(m - 1, 12, m, 18, (255, 250, 210))
    c.rect(m - 4, 21, m + 3, 22, (50, 40, 36))
    c.outline(kit.OUTLINE)
    if lit:
        c.glow((255, 190, 80, 200), 3)
    return c


def bell(kit, rung, w=32, h=40):
    """The stun bell on its frame; rung, it swings with ring marks around it."""
    c = kit.Canvas(w, h)
    wood = (90, 60, 40)
    c.rect(3, 4, 5, h - 1, wood)
    c.rect(w - 6, 4, w - 4, h - 1, wood)
    c.rect(2, 3, w - 3, 6, wood)
    m = w / 2 + (3 if rung else 0)
    bronze = (200, 150, 60)
    c.polygon([(m - 4, 8), (m + 4, 8), (m + 7, 22), (m - 7, 22)], bronze)
    c.rect(m - 8, 22, m + 8, 24, kit.shade(bronze, 0.8))
    c.disc(m, 26, 2, (120, 90, 40))
    c.line(m - 2, 10, m - 4, 20, kit.shade(bronze, 1.3))
    c.outline(kit.OUTLINE)
    if rung:
        for r in (11, 14):
            for k in range(-3, 4):
                a = k * 0.25
                for side in (-1, 1):
                    c.set(m + side * r * math.cos(a), 16 + r * math.sin(a), (255, 240, 150, 230))
    return c


def brazier(kit, lit, frame=0, w=24, h=32):
    """A checkpoint brazier: cold iron, or burning."""
    c = kit.Canvas(w, h)
    iron = (70, 66, 72)
    c.polygon([(3, 14), (w - 4, 14), (w - 7, 22), (6, 22)], iron)
    c.line(8, 22, 5, h - 1, iron, 2)
    c.line(w - 9, 22, w - 6, h - 1, iron, 2)
    c.line(w / 2, 22, w / 2, h - 1, iron, 2)
    if lit:
        m = w / 2
        sway = (1 if frame % 2 else -1)
        c.polygon([(m - 6, 14), (m + 6, 14), (m + 2 + sway, 2), (m - 1 + sway, 6)], (240, 110, 40))
        c.polygon([(m - 3, 14), (m + 3, 14), (m + sway, 6)], (255, 220, 90))
    else:
        c.rect(6, 12, w - 7, 14, (40, 36, 40))
    c.outline(kit.OUTLINE)
    if lit:
        c.glow((255, 150, 60, 190), 3)
    return c


def candle(kit, w=12, h=20):
    c = kit.Canvas(w, h)
    m = w / 2
    c.rect(m - 2, 8, m + 1, h - 1, (236, 228, 200))
    c.polygon([(m - 2, 8), (m + 1, 8), (m, 2)], (255, 200, 80))
    c.outline(kit.OUTLINE)
    c.glow((255, 190, 90, 170), 2)
    return c


def harbour(kit, rng, w=128, h=64):
    """Dusk over the harbour: a warm sky, the sea, moored boats; wraps sideways."""
    c = kit.Canvas(w, h)
    for y in range(h):
        t = y / h
        sky = (int(250 - 90 * t), int(150 - 70 * t), int(110 - 10 * t))
        for x in range(w):
            c.set(x, y, sky)
    c.disc(w * 0.7, h * 0.62, 9, (255, 214, 120))
    for y in range(int(h * 0.62), h):
        for x in range(w):
            f = 0.9 + 0.1 * math.sin(x * 0.4 + y * 1.3)
            c.set(x, y, kit.shade((60, 70, 110), f))
    for bx in (10, 44, 90, 116):
        by = int(h * 0.62)
        c.polygon([(bx - 9, by), (bx + 9, by), (bx + 6, by + 4), (bx - 6, by + 4)], (40, 30, 40))
        c.line(bx, by, bx, by - 22, (40, 30, 40))
        c.polygon([(bx + 1, by - 20), (bx + 9, by - 4), (bx + 1, by - 4)], (236, 220, 200))
    return c


def postcard(kit, kind, rng, w=320, h=128):
    """The level select's header picture of Level02 or Level03."""
    c = kit.Canvas(w, h)
    if kind == 'harbour':
        for y in range(h):
            t = y / h
            for x in range(w):
                c.set(x, y, (int(236 - 100 * t), int(140 - 60 * t), int(100 + 10 * t)))
        c.disc(w * 0.78, h * 0.5, 14, (255, 214, 120))
        for y in range(int(h * 0.55), h):
            for x in range(w):
                c.set(x, y, kit.shade((52, 66, 104), 0.9 + 0.1 * math.sin(x * 0.3 + y * 1.1)))
        # A row of timber-framed houses on the quay, lit windows, a moored boat.
        x = 12
        while x < w * 0.6:
            bw, bh = rng.randint(30, 44), rng.randint(30, 52)
            top = int(h * 0.58) - bh
            c.rect(x, top, x + bw, int(h * 0.58), (226, 200, 160))
            c.rect(x, top, x + bw, top + 2, (80, 56, 40))
            c.line(x, top, x + bw, int(h * 0.58), (80, 56, 40))
            for wy in range(top + 8, int(h * 0.58) - 6, 12):
                c.rect(x + 6, wy, x + 11, wy + 5, (255, 214, 110))
            c.polygon([(x - 2, top), (x + bw + 2, top), (x + bw // 2, top - 14)], (120, 60, 46))
            x += bw + 4
        bx, by = int(w * 0.82), int(h * 0.6)
        c.polygon([(bx - 24, by), (bx + 24, by), (bx + 16, by + 9), (bx - 16, by + 9)], (40, 30, 40))
        c.line(bx, by, bx, by - 46, (40, 30, 40))
        c.polygon([(bx + 2, by - 44), (bx + 22, by - 6), (bx + 2, by - 6)], (236, 220, 200))
    else:
        for y in range(h):
            for x in range(w):
                c.set(x, y, kit.shade((40, 32, 52), 1 + rng.uniform(-0.05, 0.05)))
        # Arches down a vault, candles, and two eyes in the dark of the far one.
        for i, ax in enumerate(range(20, w, 76)):
            c.rect(ax, 20, ax + 10, h - 1, (86, 78, 100))
            c.rect(ax + 56, 20, ax + 66, h - 1, (86, 78, 100))
            for k in range(0, 34):
                a = math.pi * k / 33
                c.disc(ax + 38 - math.cos(a) * 28, 40 - math.sin(a) * 22, 4, (86, 78, 100))
            c.rect(ax + 36, h - 24, ax + 39, h - 12, (236, 228, 200))
            c.disc(ax + 37.5, h - 27, 2.2, (255, 200, 80))
        c.rect(w // 2 - 6, h // 2, w // 2 - 4, h // 2 + 1, (255, 230, 60))
        c.rect(w // 2 + 4, h // 2, w // 2 + 6, h // 2 + 1, (255, 230, 60))
        c.rect(0, h - 10, w - 1, h - 1, (60, 52, 72))
    return c


# ---------------------------------------------------------------- all of it


def draw(save, kit):
    rng = random.Random(20261225)
    feet = (0.5, 0.04)
    # Level02: the harbour market.
    save(planks(kit, rng), 'Textures/planks', ppu=64)
    save(cobbles(kit, rng), 'Textures/cobbles', ppu=64)
    save(water(kit, rng), 'Textures/water', ppu=64)
    save(plaster(kit, rng), 'Textures/plaster', ppu=64)
    save(awning(kit, rng), 'Textures/awning', ppu=64)
    save(harbour(kit, rng), 'Backdrop/harbour', (0.5, 0.0), ppu=16)
    # Brask faces left: the flip toward a player on his right turns him round.
    for i in range(2):
        idle = {'legs': (0.05, -0.05), 'arm': 0.3 * (1 - 2 * i), 'bob': i, 'lean': 0}
        save(mirrored(kit, kit.figure(idle, BRASK)), f'NPC/brask_{i}', feet)
    for name, symbol in (('exclaim', '!'), ('question', '?'), ('note', 'note'), ('heart', 'heart'), ('dots', '...')):
        save(bubble(kit, symbol), f'NPC/emote_{name}')
    for i in range(4):
        save(kit.figure(kit.walk_pose(i), WATCHMAN), f'Watchman/walk_{i}', feet)
        save(kit.figure(kit.walk_pose(i, run=True), WATCHMAN), f'Watchman/run_{i}', feet)
    for i in range(2):
        dazed = {'legs': (0.25, -0.25), 'arm': -0.6, 'bob': 1, 'lean': -2, 'dazed': True, 'phase': i * 1.5}
        save(kit.figure(dazed, WATCHMAN), f'Watchman/stunned_{i}', feet)
    save(door(kit, False), 'Props/door_closed', (0.5, 0.0))
    save(door(kit, True), 'Props/door_peek', (0.5, 0.0))
    save(gaze(kit), 'Props/gaze', (0.5, 1.0), ppu=16)
    save(lantern(kit), 'Props/lantern', (0.5, 1.0))
    # Level03: the catacombs.
    save(flagstone(kit, rng), 'Textures/flagstone', ppu=64)
    save(crypt_wall(kit, rng), 'Textures/crypt_wall', ppu=64)
    save(grate(kit, rng), 'Textures/grate', ppu=64)
    for i in range(4):
        save(stalker(kit, i / 4), f'Stalker/walk_{i}', (0.5, 0.04))
        save(stalker(kit, i / 4, run=True), f'Stalker/run_{i}', (0.5, 0.04))
    for i in range(2):
        save(stalker(kit, i / 2, dazed=True), f'Stalker/stunned_{i}', (0.5, 0.04))
    save(reach(kit), 'Stalker/reach', (0.5, 0.35), ppu=32)
    for i in range(4):
        for kind, pose in (('walk', kit.walk_pose(i)), ('run', kit.walk_pose(i, run=True))):
            body = kit.figure(pose, WARDEN)
            warden_lantern(kit, body, pose)
            save(scaled(kit, body, 2), f'Warden/{kind}_{i}', feet, ppu=40)
    save(bell(kit, False), 'Props/bell')
    save(bell(kit, True), 'Props/bell_rung')
    save(brazier(kit, False), 'Props/brazier_cold', (0.5, 0.0))
    for i in range(2):
        save(brazier(kit, True, i), f'Props/brazier_lit_{i}', (0.5, 0.0))
    save(candle(kit), 'Props/candle', (0.5, 0.0))
    # The level select's header pictures.
    save(postcard(kit, 'harbour', rng), 'LevelSelect/level02', ppu=128)
    save(postcard(kit, 'catacombs', rng), 'LevelSelect/level03', ppu=128)
