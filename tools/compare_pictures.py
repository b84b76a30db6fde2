#!/usr/bin/env python3
"""Compares two screenshots (8-bit RGB or RGBA PNGs as kelto writes them).

  tools/compare_pictures.py BEFORE.png AFTER.png [--tolerance N] [--max-share F]

Two pictures are the same when they have one size and at most --max-share
(default 0.001, a tenth of a percent) of their pixels differ by more than
--tolerance (default 24) in any channel: edges rasterised a hair apart and
filtering differences pass, a missing, moved or recoloured thing does not.
Prints the figures; the exit status is 0 for the same picture, 1 otherwise.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures are read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    opts = dict(a[2:].split("=", 1) for a in argv if a.startswith("--") and "=" in a)
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    tolerance = int(opts.get("tolerance", 24))
    max_share = float(opts.get("max-share", 0.001))
    w1, h1, c1, a = read_png(args[0])
    w2, h2, c2, b = read_png(args[1])
    if (w1, h1) != (w2, h2):
        print(f"different sizes: {w1}x{h1} and {w2}x{h2}")
        return 1
    differing, largest = 0, 0
    for y in range(h1):
        ra, rb = a[y], b[y]
        for x in range(w1):
            d = max(abs(ra[x * c1 + k] - rb[x * c2 + k]) for k in range(3))
            largest = max(largest, d)
            if d > tolerance:
                differing += 1
    share = differing / (w1 * h1)
    same = share <= max_share
    print(f"{w1}x{h1}: {differing} pixels ({share:.4%}) differ by more than {tolerance}; "
          f"largest difference {largest}: {'same picture' if same else 'DIFFERENT'}")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
