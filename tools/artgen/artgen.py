#!/usr/bin/env python3
"""Writes the game's sprites and textures as small PNG files.

Everything is drawn from code (standard library only) so the art can be
regenerated and tweaked in review like any other source. Run from anywhere:

    python3 tools/artgen/artgen.py [--out assets]
"""

import argparse
import math
import os
import random
import struct
import sys
import zlib

import levels_art
import portraits
import results_art

# ---------------------------------------------------------------- canvas


class Canvas:
    """RGBA pixels, row 0 at the top, with the few drawing tools the art needs."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0, 0, 0, 0)] * (w * h)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return (0, 0, 0, 0)

    def set(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(c) == 3:
                c = (c[0], c[1], c[2], 255)
            if c[3] == 255:
                self.px[y * self.w + x] = c
            else:
                self.px[y * self.w + x] = blend(self.px[y * self.w + x], c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            if width <= 1:
                self.set(round(x), round(y), c)
            else:
                self.disc(x, y, width / 2, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.floor(a + 0.5)), int(math.floor(b + 0.5))):
                    self.set(x, y, c)

    def outline(self, c):
        """A one-pixel border around every opaque shape, so figures read on any floor."""
        edge = []
        for y in range(self.h):
            for x in range(self.w):
                if self.get(x, y)[3] == 0 and any(
                        self.get(x + dx, y + dy)[3] > 128 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    edge.append((x, y))
        for x, y in edge:
            self.set(x, y, c)

    def glow(self, c, radius):
        """A soft halo behind the opaque pixels (drawn under them)."""
        src = list(self.px)
        for y in range(self.h):
            for x in range(self.w):
                if src[y * self.w + x][3] > 0:
                    continue
                best = 0.0
                for dy in range(-radius, radius + 1):
                    for dx in range(-radius, radius + 1):
                        xx, yy = x + dx, y + dy
                        if 0 <= xx < self.w and 0 <= yy < self.h and src[yy * self.w + xx][3] > 128:
                            d = math.hypot(dx, dy)
                            if d <= radius:
                                best = max(best, 1 - d / (radius + 1))
                if best > 0:
                    self.px[y * self.w + x] = (c[0], c[1], c[2], int(c[3] * best))

    def write(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend(self.px[y * self.w + x])

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b'IDAT', zlib.compress(bytes(raw), 9)))
            f.write(chunk(b'IEND', b''))


def blend(dst, src):
    a = src[3] / 255
    out_a = a + dst[3] / 255 * (1 - a)
    if out_a <= 0:
        return (0, 0, 0, 0)
    ch = [int(round((src[i] * a + dst[i] * dst[3] / 255 * (1 - a)) / out_a)) for i in range(3)]
    return (ch[0], ch[1], ch[2], int(round(out_a * 255)))


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3])


OUTLINE = (24, 20, 30, 255)

# ---------------------------------------------------------------- figures


def figure(pose, palette, w=32, h=48):
    """A side-on little figure facing right. pose: leg swing (-1..1) per leg,
    arm swing, body bob in pixels, lean in pixels, and whether it is dazed."""
    c = Canvas(w, h)
    bob = pose.get('bob', 0)
    lean = pose.get('lean', 0)
    hip = (16 + lean * 0.3, 31 + bob)
    shoulder = (16 + lean, 20 + bob)
    leg_len, arm_len = 14, 10

    def limb(origin, swing, length, col, width, knee=0.0):
        a = swing * 0.75
        mx, my = origin[0] + math.sin(a) * length * 0.5, origin[1] + math.cos(a) * length * 0.5
        b = a - knee
        ex, ey = mx + math.sin(b) * length * 0.5, my + math.cos(b) * length * 0.5
        c.line(origin[0], origin[1], mx, my, col, width)
        c.line(mx, my, ex, ey, col, width)
        return ex, ey

    back, front = pose['legs']
    # Far limbs darker, drawn first.
    foot = limb(hip, back, leg_len, shade(palette['legs'], 0.7), 3.2, knee=pose.get('knee_back', 0))
    c.rect(foot[0] - 1, foot[1] - 1, foot[0] + 2, foot[1], shade(palette['shoes'], 0.7))
    limb(shoulder, -pose['arm'], arm_len, shade(palette['body'], 0.7), 2.6)
    foot = limb(hip, front, leg_len, palette['legs'], 3.2, knee=pose.get('knee_front', 0))
    c.rect(foot[0] - 1, foot[1] - 1, foot[0] + 2, foot[1], palette['shoes'])
    # Torso.
    sx, sy = shoulder
    c.polygon([(sx - 4, sy - 1), (sx + 4, sy - 1), (hip[0] + 4, hip[1] + 1), (hip[0] - 4, hip[1] + 1)], palette['body'])
    c.rect(hip[0] - 4, hip[1] - 1, hip[0] + 3, hip[1] + 1, shade(palette['body'], 0.8))
    if 'trim' in palette:
        c.line(sx + 2, sy, hip[0] + 2, hip[1] - 1, palette['trim'])
    # Head.
    hx, hy = sx + 1, sy - 7
    c.disc(hx, hy, 6, palette['skin'])
    if palette.get('hat'):
        c.rect(hx - 7, hy - 3, hx + 7, hy - 2, palette['hat'])
        c.rect(hx - 5, hy - 8, hx + 5, hy - 3, palette['hat'])
    else:
        c.polygon([(hx - 6, hy - 1), (hx - 5, hy - 6), (hx, hy - 8), (hx + 5, hy - 6), (hx + 6, hy - 3),
                   (hx + 1, hy - 4), (hx - 3, hy - 1)], palette['hair'])
    if pose.get('dazed'):
        c.line(hx + 1, hy - 1, hx + 3, hy + 1, palette['eyes'])
        c.line(hx + 3, hy - 1, hx + 1, hy + 1, palette['eyes'])
    else:
        c.rect(hx + 2, hy - 1, hx + 3, hy + 0, palette['eyes'])
    # Near arm over the torso.
    hand = limb(shoulder, pose['arm'], arm_len, palette['body'], 2.6)
    c.disc(hand[0], hand[1], 1.4, palette['skin'])
    c.outline(OUTLINE)
    if pose.get('dazed'):
        # Little stars circling the head.
        t = pose.get('phase', 0)
        for k in range(3):
            a = t + k * 2.1
            c.set(hx + math.cos(a) * 8, hy - 9 + math.sin(a) * 2, (255, 236, 90, 255))
    return c


PLAYER = {
    'skin': (246, 204, 168), 'hair': (64, 40, 30), 'eyes': (20, 20, 30), 'body': (58, 132, 214),
    'trim': (240, 240, 250), 'legs': (44, 48, 70), 'shoes': (200, 60, 50),
}
PURSUER = {
    'skin': (160, 170, 150), 'hair': (20, 20, 20), 'eyes': (255, 60, 40), 'body': (60, 58, 66),
    'trim': (180, 40, 40), 'legs': (40, 38, 46), 'shoes': (20, 20, 24), 'hat': (30, 30, 36),
}


def walk_pose(i, run=False):
    t = i / 4 * 2 * math.pi
    swing = math.sin(t) * (1.0 if run else 0.6)
    return {
        'legs': (-swing, swing), 'arm': swing * (1.2 if run else 0.8),
        'bob': -abs(math.cos(t)) * (2 if run else 1) + (1 if run else 0),
        'lean': 3 if run else 0, 'knee_back': 0.6 if run else 0.2, 'knee_front': 0.3 if run else 0.1,
    }


# ---------------------------------------------------------------- items and UI


def gem(size, color, glow_color, facets=True):
    c = Canvas(size, size)
    m = size / 2
    r = size * 0.3
    top = [(m, m - r * 1.25), (m + r, m - r * 0.2), (m, m + r * 1.25), (m - r, m - r * 0.2)]
    c.polygon(top, color)
    if facets:
        c.polygon([(m, m - r * 1.25), (m + r, m - r * 0.2), (m, m - r * 0.05)], shade(color, 1.35))
        c.polygon([(m - r, m - r * 0.2), (m, m - r * 0.05), (m, m + r * 1.25)], shade(color, 0.7))
        c.set(m - r * 0.35, m - r * 0.55, (255, 255, 255, 255))
    c.outline(shade(color, 0.4) + (255,))
    c.glow(glow_color, max(2, size // 8))
    return c


def heart(size=16):
    c = Canvas(size, size)
    s = size / 16
    c.disc(5 * s, 6 * s, 3.4 * s, (230, 50, 70))
    c.disc(11 * s, 6 * s, 3.4 * s, (230, 50, 70))
    c.polygon([(1.8 * s, 7 * s), (14.2 * s, 7 * s), (8 * s, 14 * s)], (230, 50, 70))
    c.disc(5 * s, 5 * s, 1.2 * s, (255, 150, 160))
    c.outline(OUTLINE)
    return c


def secret_file(size=24):
    c = Canvas(size, size)
    c.rect(3, 6, size - 4, size - 4, (214, 170, 90))
    c.rect(3, 4, 10, 6, (214, 170, 90))
    c.rect(4, 8, size - 5, size - 5, (232, 196, 120))
    # A red stamp band and lines of text.
    c.rect(6, 11, size - 7, 14, (196, 40, 40))
    for y in (17, 19):
        c.line(6, y, size - 8, y, (120, 90, 50))
    c.outline(OUTLINE)
    return c


def rounded_panel(w, h, fill, border, radius=6, shine=True):
    c = Canvas(w, h)

    def inside(x, y, inset):
        r = radius - inset
        x0, y0, x1, y1 = inset, inset, w - 1 - inset, h - 1 - inset
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 0.5 and x0 <= x <= x1 and y0 <= y <= y1

    for y in range(h):
        for x in range(w):
            if inside(x, y, 0):
                c.set(x, y, border)
            if inside(x, y, 2):
                f = 1.0 + (0.12 if shine and y < h * 0.45 else 0)
                c.set(x, y, shade(fill[:3], f) + (fill[3],))
    return c


def checkmark(size=32):
    c = Canvas(size, size)
    s = size / 32
    c.line(6 * s, 17 * s, 13 * s, 24 * s, (255, 255, 255), 5 * s)
    c.line(13 * s, 24 * s, 26 * s, 8 * s, (255, 255, 255), 5 * s)
    c.outline(OUTLINE)
    return c


def ring(size, fill, border, width):
    """A disc with a rim: the base of the on-screen stick."""
    c = Canvas(size, size)
    m = size / 2
    c.disc(m, m, m - 1, border)
    c.disc(m, m, m - 1 - width, fill)
    return c


def knob(size, fill, rim):
    """The stick's handle: a shaded disc."""
    c = Canvas(size, size)
    m = size / 2
    c.disc(m, m, m - 1, rim)
    c.disc(m, m, m - 4, fill)
    c.disc(m - size * 0.12, m - size * 0.12, size * 0.16, shade(fill[:3], 1.25) + (fill[3],))
    return c


def hand_icon(size=64):
    """The interact button's picture: an open hand."""
    c = Canvas(size, size)
    s = size / 64
    white = (245, 245, 250)
    c.rect(20 * s, 30 * s, 46 * s, 52 * s, white)
    c.disc(33 * s, 52 * s, 13 * s, white)
    for i, (x, top) in enumerate([(22, 14), (29, 10), (36, 11), (43, 16)]):
        c.rect((x - 2.5) * s, top * s, (x + 2.5) * s, 34 * s, white)
        c.disc(x * s, top * s, 2.5 * s, white)
    c.line(18 * s, 40 * s, 10 * s, 28 * s, white, 6 * s)
    c.outline(OUTLINE)
    return c


def tablet_icon(size=64):
    """The tablet button's picture: a small screen with lines of text."""
    c = Canvas(size, size)
    s = size / 64
    c.rect(14 * s, 8 * s, 50 * s, 56 * s, (235, 238, 245))
    c.rect(18 * s, 13 * s, 46 * s, 47 * s, (40, 90, 110))
    for i in range(4):
        c.rect(21 * s, (17 + i * 7) * s, (43 - (i % 2) * 8) * s, (19 + i * 7) * s, (150, 240, 230))
    c.disc(32 * s, 51.5 * s, 2 * s, (40, 90, 110))
    c.outline(OUTLINE)
    return c


def compass_needle(w=16, h=48):
    c = Canvas(w, h)
    m = w / 2
    c.polygon([(m, 1), (m + 5, h / 2), (m - 5, h / 2)], (220, 50, 50))
    c.polygon([(m - 5, h / 2), (m + 5, h / 2), (m, h - 2)], (230, 230, 236))
    c.disc(m, h / 2, 2, (60, 60, 70))
    c.outline(OUTLINE)
    return c


def compass_arrow(w=32, h=64):
    """The arrow the player's compass turns toward the objective: it lies on the
    ground ahead of the player's feet (the picture's centre), pointing away."""
    c = Canvas(w, h)
    m = w / 2
    gold, light = (250, 196, 64), (255, 236, 150)
    c.polygon([(m, 2), (m + 11, 17), (m + 4, 15), (m + 4, 26), (m - 4, 26), (m - 4, 15), (m - 11, 17)], gold)
    c.polygon([(m, 5), (m + 2, 8), (m + 2, 24), (m - 1, 24), (m - 1, 8)], light)
    c.outline(OUTLINE)
    return c


def attention_mark(symbol, fill, border, ink, size=24):
    """A round badge over a guard's head: "!" when it spots the player, "?" when it gives up."""
    c = Canvas(size, size)
    m = size / 2
    c.disc(m, m - 1, m - 2, border)
    c.disc(m, m - 1, m - 4, fill)
    c.polygon([(m - 3, size - 5), (m + 3, size - 5), (m, size - 1)], border)  # the badge's tail
    if symbol == '!':
        c.rect(m - 2, 5, m + 1, 13, ink)
        c.rect(m - 2, 16, m + 1, 18, ink)
    else:
        c.rect(m - 4, 5, m + 3, 6, ink)
        c.rect(m + 2, 6, m + 3, 10, ink)
        c.rect(m - 1, 10, m + 2, 11, ink)
        c.rect(m - 1, 12, m, 13, ink)
        c.rect(m - 1, 16, m, 18, ink)
    c.outline(OUTLINE)
    return c


# ---------------------------------------------------------------- textures


def floor_tiles(size=64, rng=None):
    c = Canvas(size, size)
    tile = size // 2
    base = (122, 116, 104)
    for y in range(size):
        for x in range(size):
            tx, ty = x // tile, y // tile
            f = 1.0 + ((tx + ty) % 2) * 0.06 + rng.uniform(-0.05, 0.05)
            col = shade(base, f)
            if x % tile == 0 or y % tile == 0:
                col = shade(base, 0.72)
            elif x % tile == 1 or y % tile == 1:
                col = shade(base, 1.15)
            c.set(x, y, col)
    return c


def brick_wall(size=64, rng=None):
    c = Canvas(size, size)
    bh, bw = 8, 16
    mortar = (150, 146, 140)
    for y in range(size):
        row = y // bh
        for x in range(size):
            off = (bw // 2) if row % 2 else 0
            bx = (x + off) % bw
            if y % bh == 0 or bx == 0:
                c.set(x, y, mortar)
            else:
                seed = ((x + off) // bw * 31 + row * 17) % 7
                base = (150 + seed * 6, 74 + seed * 3, 60)
                c.set(x, y, shade(base, 1 + rng.uniform(-0.06, 0.06) - (0.12 if y % bh == bh - 1 else 0)))
    return c


def crate_planks(size=64, rng=None):
    """One crate face: a frame of darker boards around horizontal planks, with a diagonal brace."""
    c = Canvas(size, size)
    wood = (168, 118, 66)
    frame = 6
    for y in range(size):
        plank = y // 9
        for x in range(size):
            grain = math.sin((x + plank * 13) * 0.45 + math.sin(y * 0.9) * 0.8) * 0.05
            col = shade(wood, 1 + grain + (plank % 3) * 0.04 + rng.uniform(-0.03, 0.03))
            if y % 9 == 0:
                col = shade(wood, 0.62)
            c.set(x, y, col)
    # The brace, drawn under the frame.
    for i in range(size):
        for d in range(-3, 4):
            x = i + d
            if 0 <= x < size:
                c.set(x, size - 1 - i, shade(wood, (0.82 if abs(d) < 3 else 0.6) + rng.uniform(-0.02, 0.02)))
    for y in range(size):
        for x in range(size):
            edge = min(x, y, size - 1 - x, size - 1 - y)
            if edge < frame:
                c.set(x, y, shade(wood, (0.55 if edge == 0 or edge == frame - 1 else 0.74) + rng.uniform(-0.02, 0.02)))
    # Nails at the frame's corners.
    for cx, cy in ((3, 3), (size - 4, 3), (3, size - 4), (size - 4, size - 4)):
        c.rect(cx - 1, cy - 1, cx, cy, (70, 64, 60))
    return c


def shelving(size=64, rng=None):
    """Steel shelving seen from the aisle: two boards holding boxes and binders, uprights at the sides."""
    c = Canvas(size, size)
    back = (44, 48, 58)
    c.rect(0, 0, size - 1, size - 1, back)
    colors = [(176, 140, 92), (150, 116, 78), (84, 110, 160), (160, 70, 64), (96, 140, 96), (200, 180, 120)]
    for top, bottom in ((3, 28), (35, 60)):
        x = 5
        while x < size - 6:
            w = rng.randint(5, 12)
            h = rng.randint(12, bottom - top)
            col = rng.choice(colors)
            c.rect(x, bottom - h, min(x + w - 1, size - 6), bottom - 1, col)
            c.rect(x, bottom - h, min(x + w - 1, size - 6), bottom - h, shade(col, 1.2))
            if w > 7:  # a label on the bigger boxes
                c.rect(x + 2, bottom - h // 2 - 1, x + w - 3, bottom - h // 2, (230, 226, 210))
            x += w + rng.randint(0, 2)
        c.rect(0, bottom, size - 1, bottom + 2, (128, 136, 150))
        c.rect(0, bottom + 3, size - 1, bottom + 3, (70, 76, 88))
    for x0 in (0, size - 4):
        c.rect(x0, 0, x0 + 3, size - 1, (110, 118, 134))
        for y in range(2, size, 6):
            c.set(x0 + 1, y, (40, 44, 52))
    return c


def concrete(size=64, rng=None):
    """Cast concrete with form lines and a few pits."""
    c = Canvas(size, size)
    base = (176, 170, 156)
    for y in range(size):
        for x in range(size):
            n = math.sin(x * 0.7 + y * 0.3) * 0.02 + math.sin(x * 0.23 - y * 0.51) * 0.03
            c.set(x, y, shade(base, 1 + n + rng.uniform(-0.04, 0.04)))
    for y in (0, size // 2):
        for x in range(size):
            c.set(x, y, shade(base, 0.8))
            c.set(x, y + 1, shade(base, 1.08))
    for _ in range(14):
        c.set(rng.randrange(size), rng.randrange(size), shade(base, 0.6))
    return c


def cabinet_drawers(size=64, rng=None):
    """Two drawers of a steel filing cabinet, each with a handle and a label slot."""
    c = Canvas(size, size)
    steel = (104, 120, 146)
    for y in range(size):
        for x in range(size):
            c.set(x, y, shade(steel, 1 + math.sin(y * 0.5) * 0.015 + rng.uniform(-0.02, 0.02)))
    for top in (0, size // 2):
        c.rect(0, top, size - 1, top + 1, shade(steel, 0.6))
        c.rect(3, top + 3, size - 4, top + 3, shade(steel, 1.2))
        c.rect(22, top + 8, 41, top + 12, (226, 222, 208))
        c.rect(24, top + 10, 39, top + 10, (150, 146, 140))
        c.rect(26, top + 17, 37, top + 20, shade(steel, 0.55))
        c.rect(27, top + 17, 36, top + 17, shade(steel, 1.35))
    return c


def backdrop(w=128, h=64, rng=None):
    c = Canvas(w, h)
    for y in range(h):
        t = y / h
        sky = (int(40 + 60 * t), int(50 + 70 * t), int(110 + 60 * t))
        for x in range(w):
            c.set(x, y, sky)
    # Stars, then two rows of roofs; every shape wraps so the strip tiles sideways.
    for _ in range(28):
        c.set(rng.randrange(w), rng.randrange(h // 2), (230, 230, 250, 200))
    for col, base_y, min_h, max_h, widths in (((70, 74, 112), 44, 8, 20, (8, 14)), ((34, 36, 60), 52, 4, 12, (6, 12))):
        x = 0
        while x < w:
            bw = rng.randint(*widths)
            top = base_y - rng.randint(min_h, max_h)
            for xx in range(x, min(x + bw, w)):
                for yy in range(top, h):
                    c.set(xx, yy, col)
            for wy in range(top + 3, base_y, 4):
                for wx in range(x + 2, min(x + bw - 1, w), 3):
                    if rng.random() < 0.35:
                        c.set(wx, wy, (250, 220, 120))
            x += bw
    return c


# ---------------------------------------------------------------- output


def write_obj(path, positions, faces, uvs=None, comment=''):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(f'# {comment}\n')
        for p in positions:
            f.write('v {:.4f} {:.4f} {:.4f}\n'.format(*p))
        for t in uvs or []:
            f.write('vt {:.4f} {:.4f}\n'.format(*t))
        for face in faces:
            f.write('f ' + ' '.join(face) + '\n')


def pillar_mesh(path, sides=8, radius=0.5, height=2.0):
    """An upright prism standing on the origin (counter-clockwise seen from outside)."""
    # Texture coordinates are world units (around by arc length, up by height;
    # the caps by their x and z), so a texture repeats once per unit like the
    # game's boxes do.
    pos, faces, uvs = [], [], []
    for i in range(sides):
        a = 2 * math.pi * i / sides
        pos.append((math.cos(a) * radius, 0, math.sin(a) * radius))
        pos.append((math.cos(a) * radius, height, math.sin(a) * radius))
    side = 2 * radius * math.sin(math.pi / sides)
    for i in range(sides + 1):
        uvs.append((i * side, 0))
        uvs.append((i * side, height))
    cap0 = len(uvs) + 1
    for i in range(sides):
        a = 2 * math.pi * i / sides
        uvs.append((math.cos(a) * radius + 0.5, math.sin(a) * radius + 0.5))
    for i in range(sides):
        j = (i + 1) % sides
        b0, t0, b1, t1 = 2 * i + 1, 2 * i + 2, 2 * j + 1, 2 * j + 2
        u0, u1 = 2 * i + 1, 2 * (i + 1) + 1
        faces.append([f'{b0}/{u0}', f'{t0}/{u0 + 1}', f'{t1}/{u1 + 1}', f'{b1}/{u1}'])
    faces.append([f'{2 * i + 2}/{cap0 + i}' for i in reversed(range(sides))])
    faces.append([f'{2 * i + 1}/{cap0 + i}' for i in range(sides)])
    write_obj(path, pos, faces, uvs, 'pillar: written by tools/artgen')


def ramp_mesh(path, w=2.0, d=2.0, h=1.0):
    """A wedge rising toward +z, its low edge at z = 0."""
    pos = [(-w / 2, 0, 0), (w / 2, 0, 0), (w / 2, 0, d), (-w / 2, 0, d), (w / 2, h, d), (-w / 2, h, d)]
    faces = [['1', '2', '3', '4'], ['1', '6', '5', '2'], ['3', '5', '6', '4'], ['2', '5', '3'], ['1', '4', '6']]
    write_obj(path, pos, faces, comment='ramp: written by tools/artgen')


def sidecar(path, pivot, ppu):
    with open(path, 'w') as f:
        f.write(f'pivot: [{pivot[0]}, {pivot[1]}]\npixelsPerUnit: {ppu}\n')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.normpath(os.path.join(here, '..', '..', 'assets')))
    args = ap.parse_args()
    sprites = os.path.join(args.out, 'Sprites')
    rng = random.Random(20261223)
    written = []

    def save(canvas, rel, pivot=(0.5, 0.5), ppu=32):
        path = os.path.join(sprites, rel + '.png')
        canvas.write(path)
        sidecar(os.path.join(sprites, rel + '.sprite.yaml'), pivot, ppu)
        written.append(rel)

    feet = (0.5, 0.04)
    for i in range(2):
        idle = {'legs': (0.05, -0.05), 'arm': 0.05, 'bob': i, 'lean': 0}
        save(figure(idle, PLAYER), f'Player/idle_{i}', feet)
    for i in range(4):
        save(figure(walk_pose(i), PLAYER), f'Player/walk_{i}', feet)
        save(figure(walk_pose(i, run=True), PLAYER), f'Player/run_{i}', feet)
        save(figure(walk_pose(i), PURSUER), f'Pursuer/walk_{i}', feet)
        save(figure(walk_pose(i, run=True), PURSUER), f'Pursuer/run_{i}', feet)
    for i in range(2):
        dazed = {'legs': (0.25, -0.25), 'arm': -0.6, 'bob': 1, 'lean': -2, 'dazed': True, 'phase': i * 1.5}
        save(figure(dazed, PURSUER), f'Pursuer/stunned_{i}', feet)

    save(gem(24, (70, 220, 240), (120, 240, 255, 200)), 'Items/shard')
    save(gem(32, (250, 190, 60), (255, 220, 120, 220)), 'Items/bonus_shard')
    save(secret_file(), 'Items/secret_file')
    save(heart(16), 'UI/life', ppu=16)
    save(rounded_panel(64, 64, (30, 34, 52, 230), (210, 214, 230, 255), radius=8, shine=False), 'UI/panel', ppu=64)
    save(rounded_panel(96, 32, (58, 132, 214, 255), (20, 30, 60, 255), radius=6), 'UI/button', ppu=32)
    save(checkmark(), 'UI/checkmark')
    save(rounded_panel(96, 32, (236, 238, 244, 255), (20, 30, 60, 255), radius=6), 'UI/button_plain', ppu=32)
    save(ring(128, (255, 255, 255, 60), (255, 255, 255, 170), 5), 'UI/stick_base', ppu=128)
    save(knob(64, (225, 230, 240, 230), (40, 50, 80, 230)), 'UI/stick_handle', ppu=64)
    save(hand_icon(), 'UI/icon_interact', ppu=64)
    save(tablet_icon(), 'UI/icon_tablet', ppu=64)
    save(compass_needle(), 'UI/compass_needle', ppu=32)
    save(compass_arrow(), 'UI/compass_arrow', ppu=32)
    save(attention_mark('!', (255, 214, 64), (200, 40, 30), (120, 16, 10)), 'UI/mark_spotted', (0.5, 0.0), ppu=32)
    save(attention_mark('?', (236, 240, 250), (70, 100, 170), (40, 60, 120)), 'UI/mark_lost', (0.5, 0.0), ppu=32)
    save(floor_tiles(rng=rng), 'Textures/floor', ppu=64)
    save(brick_wall(rng=rng), 'Textures/wall', ppu=64)
    save(backdrop(rng=rng), 'Backdrop/city', (0.5, 0.0), ppu=16)
    # The materials have a generator of their own, so adding one leaves the
    # pictures above unchanged.
    mat = random.Random(20261224)
    save(crate_planks(rng=mat), 'Textures/crate', ppu=64)
    save(shelving(rng=mat), 'Textures/shelving', ppu=64)
    save(concrete(rng=mat), 'Textures/concrete', ppu=64)
    save(cabinet_drawers(rng=mat), 'Textures/cabinet', ppu=64)
    levels_art.draw(save, sys.modules[__name__])
    portraits.write_all(Canvas, save)
    results_art.draw(save, sys.modules[__name__])
    meshes = os.path.join(args.out, 'Meshes')
    pillar_mesh(os.path.join(meshes, 'pillar.obj'))
    ramp_mesh(os.path.join(meshes, 'ramp.obj'))
    print(f'artgen: wrote {len(written)} sprites under {sprites} and 2 meshes under {meshes}')


if __name__ == '__main__':
    main()
