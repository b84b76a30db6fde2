"""The story's portraits and dialogue-box pictures.

Every speaker is drawn as a bust on a 128x128 canvas in layers that share one
frame, so the scene stacks them on one spot: a face per expression (head,
hair, brows and a closed mouth, but no eyes), eye pictures (open, half shut,
shut, glancing aside, smiling) and talking mouths. Eye and mouth layers are
transparent outside their own feature.
"""

import math

SIZE = 128
EYE_Y = 60
EYE_DX = 12
MOUTH_Y = 79

SPEAKERS = {
    'Marla': {
        'skin': (224, 182, 150), 'shade': (190, 146, 120), 'hair': (176, 180, 196), 'hair_dark': (126, 130, 150),
        'iris': (70, 120, 90), 'coat': (60, 110, 88), 'coat_dark': (40, 78, 62), 'collar': (230, 226, 210),
        'lips': (170, 86, 86), 'brow': (110, 112, 128), 'glasses': (40, 36, 44), 'style': 'bob',
    },
    'Wren': {
        'skin': (246, 204, 168), 'shade': (214, 168, 136), 'hair': (92, 58, 40), 'hair_dark': (60, 38, 28),
        'iris': (70, 110, 170), 'coat': (58, 132, 214), 'coat_dark': (38, 92, 160), 'collar': (240, 240, 250),
        'lips': (196, 104, 100), 'brow': (64, 40, 30), 'glasses': None, 'style': 'messy',
    },
}

EXPRESSIONS = ('neutral', 'happy', 'worried')
EYES = ('open', 'half', 'shut', 'glance', 'smile')
MOUTHS = ('talk_0', 'talk_1', 'talk_2')

OUTLINE = (28, 22, 34, 255)


def _ellipse(c, cx, cy, rx, ry, col):
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                c.set(x, y, col)


def _arc(c, cx, cy, rx, ry, a0, a1, col, width=1):
    """Points of an ellipse arc, angles in degrees (0 is right, 90 is down)."""
    steps = int(max(rx, ry) * abs(a1 - a0) / 20) + 8
    prev = None
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        p = (cx + math.cos(a) * rx, cy + math.sin(a) * ry)
        if prev:
            c.line(prev[0], prev[1], p[0], p[1], col, width)
        prev = p


def _hair_back(c, pal):
    if pal['style'] == 'bob':
        _ellipse(c, 64, 58, 38, 40, pal['hair_dark'])
        c.rect(27, 58, 101, 86, pal['hair_dark'])
    else:
        _ellipse(c, 64, 52, 35, 34, pal['hair_dark'])


def _cap(c, cx, cy, rx, ry, fringe, col):
    """The top of an ellipse, down to fringe(x) on each column."""
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1 and y <= fringe(x):
                c.set(x, y, col)


def _hair_front(c, pal):
    h, d = pal['hair'], pal['hair_dark']
    if pal['style'] == 'bob':
        # A silver bob: a side-parted fringe over the brows, straight ends at the jaw.
        def fringe(x):
            if x < 38 or x > 90:
                return 86
            return 44 + (x - 38) * 6 // 52
        _cap(c, 64, 56, 37, 34, fringe, h)
        for x in range(42, 90, 7):
            c.line(x, 28, x + 5, 43, d)
        c.line(30, 86, 37, 86, d)
        c.line(91, 86, 98, 86, d)
    else:
        # Short messy hair with spikes over the forehead.
        def fringe(x):
            if x < 37 or x > 91:
                return 60
            return 43 + (5 if (x // 6) % 2 else 0)
        _cap(c, 64, 54, 34, 32, fringe, h)
        for x0, x1 in ((46, 52), (60, 66), (74, 80)):
            c.line(x0, 28, x1, 42, d)


def _body(c, pal):
    coat, dark = pal['coat'], pal['coat_dark']
    c.polygon([(18, 127), (26, 104), (44, 96), (84, 96), (102, 104), (110, 127)], coat)
    c.polygon([(18, 127), (26, 104), (36, 100), (30, 127)], dark)
    c.polygon([(110, 127), (102, 104), (92, 100), (98, 127)], dark)
    # Collar either side of the neck.
    c.polygon([(48, 95), (64, 110), (56, 114), (42, 100)], pal['collar'])
    c.polygon([(80, 95), (64, 110), (72, 114), (86, 100)], pal['collar'])
    c.rect(56, 84, 72, 100, pal['shade'])
    c.polygon([(56, 98), (72, 98), (64, 108)], pal['shade'])


def _head(c, pal):
    skin, shade = pal['skin'], pal['shade']
    _ellipse(c, 64, 62, 27, 31, skin)
    # Ears, then a shadow down the right cheek and under the chin.
    _ellipse(c, 37, 63, 4, 7, skin)
    _ellipse(c, 91, 63, 4, 7, skin)
    _ellipse(c, 37, 63, 2, 4, shade)
    _ellipse(c, 91, 63, 2, 4, shade)
    for y in range(50, 92):
        for x in range(80, 92):
            px = c.get(x, y)
            if px[3] == 255 and px[:3] == skin and (x - 64) ** 2 / 27 ** 2 + (y - 62) ** 2 / 31 ** 2 > 0.55:
                c.set(x, y, shade)
    c.line(60, 69, 62, 71, shade)
    c.line(62, 71, 66, 71, shade)


def _brows(c, pal, expression):
    col = pal['brow']
    for side in (-1, 1):
        x = 64 + side * EYE_DX
        if expression == 'happy':
            _arc(c, x, EYE_Y - 6, 6, 3, 200, 340, col, 2)
        elif expression == 'worried':
            # Inner ends raised.
            c.line(x - 6 * side, EYE_Y - 10, x + 6 * side, EYE_Y - 7, col, 2)
        else:
            c.line(x - 6, EYE_Y - 8, x + 6, EYE_Y - 8, col, 2)


def _closed_mouth(c, pal, expression):
    lips = pal['lips']
    if expression == 'happy':
        _arc(c, 64, MOUTH_Y - 3, 8, 4, 20, 160, lips, 2)
    elif expression == 'worried':
        _arc(c, 64, MOUTH_Y + 3, 6, 3, 200, 340, lips, 2)
    else:
        c.line(58, MOUTH_Y, 70, MOUTH_Y, lips, 2)


def face(canvas_cls, pal, expression):
    c = canvas_cls(SIZE, SIZE)
    _hair_back(c, pal)
    _body(c, pal)
    _head(c, pal)
    _hair_front(c, pal)
    _brows(c, pal, expression)
    _closed_mouth(c, pal, expression)
    if expression == 'happy':
        for side in (-1, 1):
            _ellipse(c, 64 + side * 19, 72, 4, 2, (236, 140, 140, 120))
    if expression == 'worried':
        c.line(88, 46, 88, 50, (150, 200, 240))
        c.disc(88, 51, 1.5, (150, 200, 240))
    c.outline(OUTLINE)
    return c


def eyes(canvas_cls, pal, kind):
    c = canvas_cls(SIZE, SIZE)
    lash = (40, 30, 36)
    for side in (-1, 1):
        x, y = 64 + side * EYE_DX, EYE_Y
        if kind in ('open', 'half', 'glance'):
            _ellipse(c, x, y, 6, 5, (250, 250, 252))
            shift = 3 if kind == 'glance' else 0
            _ellipse(c, x + shift, y + 0.5, 3, 3.5, pal['iris'])
            c.disc(x + shift, y + 0.5, 1.5, (20, 20, 28))
            c.set(x + shift - 1, y - 1, (255, 255, 255))
            if kind == 'half':
                c.rect(x - 6, y - 6, x + 6, y - 1, pal['skin'])
                c.line(x - 7, y - 1, x + 7, y - 1, lash, 2)
            else:
                _arc(c, x, y, 7, 5, 190, 350, lash, 2)
        elif kind == 'shut':
            _arc(c, x, y - 1, 6, 3, 10, 170, lash, 2)
        elif kind == 'smile':
            _arc(c, x, y + 2, 6, 4, 200, 340, lash, 2)
    if pal['glasses']:
        g = pal['glasses']
        for side in (-1, 1):
            x = 64 + side * EYE_DX
            for a in range(0, 360, 4):
                r = math.radians(a)
                c.set(round(x + math.cos(r) * 9), round(EYE_Y + math.sin(r) * 7.5), g)
        c.line(61, EYE_Y - 1, 67, EYE_Y - 1, g)
        c.line(36, EYE_Y - 3, 43, EYE_Y - 2, g)
        c.line(85, EYE_Y - 2, 92, EYE_Y - 3, g)
    return c


def mouth(canvas_cls, pal, frame):
    """An open mouth over a patch of skin that hides the closed one."""
    c = canvas_cls(SIZE, SIZE)
    _ellipse(c, 64, MOUTH_Y + 1, 10, 6, pal['skin'])
    w, h = [(5, 3), (7, 5), (6, 2.5)][frame]
    _ellipse(c, 64, MOUTH_Y + 1, w + 1, h + 1, pal['lips'])
    _ellipse(c, 64, MOUTH_Y + 1, w, h, (70, 24, 34))
    if h >= 3:
        c.rect(64 - w + 2, MOUTH_Y + 1 - h, 64 + w - 2, MOUTH_Y - h + 1, (250, 250, 250))
        _ellipse(c, 64, MOUTH_Y + h - 0.5, w - 2, 1.5, (210, 90, 100))
    return c


def dialogue_box(canvas_cls, w=1100, h=200, radius=18):
    """The dialogue box: a dark translucent panel with a light rim and a top shine."""
    c = canvas_cls(w, h)
    rim, fill = (214, 222, 240, 255), (18, 22, 38, 244)

    def inside(x, y, inset):
        r = radius - inset
        cx = min(max(x, inset + r), w - 1 - inset - r)
        cy = min(max(y, inset + r), h - 1 - inset - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    for y in range(h):
        t = y / h
        body = (int(fill[0] + 14 * (1 - t)), int(fill[1] + 16 * (1 - t)), int(fill[2] + 24 * (1 - t)), fill[3])
        for x in range(w):
            if not inside(x, y, 0):
                continue
            if inside(x, y, 3):
                c.px[y * w + x] = body
            else:
                c.px[y * w + x] = rim
    return c


def name_tag(canvas_cls, w=220, h=44, radius=10):
    c = canvas_cls(w, h)
    for y in range(h):
        for x in range(w):
            cx = min(max(x, radius), w - 1 - radius)
            cy = min(max(y, radius), h - 1 - radius)
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                c.px[y * w + x] = (236, 196, 92, 255) if y < h - 3 else (176, 132, 48, 255)
    return c


def advance_arrow(canvas_cls, size=24):
    c = canvas_cls(size, size)
    c.polygon([(3, 6), (size - 3, 6), (size / 2, size - 4)], (236, 196, 92))
    c.outline(OUTLINE)
    return c


def ring(canvas_cls, size=48, width=6):
    """A ring for the skip meter's radial fill."""
    c = canvas_cls(size, size)
    m = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - m, y + 0.5 - m)
            if m - width <= d <= m - 0.5:
                c.px[y * size + x] = (236, 196, 92, 255)
    return c


def write_all(canvas_cls, save):
    """Writes every picture through save(canvas, path, pivot, ppu)."""
    bust = (0.5, 0.0)
    for name, pal in SPEAKERS.items():
        for e in EXPRESSIONS:
            save(face(canvas_cls, pal, e), f'Portraits/{name}/face_{e}', bust, 32)
        for k in EYES:
            save(eyes(canvas_cls, pal, k), f'Portraits/{name}/eyes_{k}', bust, 32)
        for i in range(len(MOUTHS)):
            save(mouth(canvas_cls, pal, i), f'Portraits/{name}/mouth_{i}', bust, 32)
    save(dialogue_box(canvas_cls), 'UI/dialogue_box', (0.5, 0.5), 100)
    save(name_tag(canvas_cls), 'UI/name_tag', (0.5, 0.5), 100)
    save(advance_arrow(canvas_cls), 'UI/advance_arrow', (0.5, 0.5), 32)
    save(ring(canvas_cls), 'UI/ring', (0.5, 0.5), 48)
