#!/usr/bin/python3
"""Draws the thirty level pictures of resources/img.

For every level N from 0 to 5 (of five steps):
  N.png,  N.svg   "Dairesel": five circles in a row, the first N filled
  Nx.png, Nx.svg  "Çizgi": a line of five segments, the first N filled
  Nxx.png         a bar, grey over the first N/5 of its width

The first two sets are white on a transparent background, since the CV
templates put them on a coloured side column. Their natural size stays
within the 24 x 5 mm box (at 96 px per inch) that the templates give a level
picture; the SVG of a set has the same size and drawing as its PNG. The bar
is opaque.

Only the standard library is used: the PNGs are written with zlib and
struct, and edges are anti-aliased by supersampling.

Run: /usr/bin/python3 resources/draw_level_pictures.py [output folder]
(default: the img folder beside this script).
"""

import math
import os
import struct
import sys
import zlib

LEVELS = range(0, 6)
STEPS = 5

# Supersampling grid per pixel side (SS * SS samples per pixel).
SS = 8

# "Dairesel": circles of 14 px across on an 18 px pitch.
CIRCLE_SIZE = (90, 18)
CIRCLE_PITCH = 18
CIRCLE_RADIUS = 7.0  # outer edge, filled or outlined
CIRCLE_STROKE = 1.5  # outline width of an unfilled circle

# "Çizgi": segments of 16 x 6 px with 2 px gaps, centred vertically so the
# line sits level with the circles and the text beside it.
LINE_SIZE = (90, 18)
SEGMENT_LEFT = 1
SEGMENT_PITCH = 18
SEGMENT_WIDTH = 16
SEGMENT_TOP = 6
SEGMENT_HEIGHT = 6
SEGMENT_RADIUS = 1.5  # corner radius of the outer edge
SEGMENT_STROKE = 1.0  # outline width of an unfilled segment

# Bar: grey over the filled part, light grey over the rest.
BAR_SIZE = (200, 15)
BAR_FILLED = (0x99, 0x99, 0x99)
BAR_EMPTY = (0xE8, 0xEB, 0xEA)


# --- geometry ---------------------------------------------------------------

def in_disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_ring(x, y, cx, cy, r_outer, r_inner):
    d2 = (x - cx) ** 2 + (y - cy) ** 2
    return r_inner * r_inner <= d2 <= r_outer * r_outer


def in_round_rect(x, y, left, top, right, bottom, r):
    if x < left or x > right or y < top or y > bottom:
        return False
    # Inside the rectangle: only the four corner squares need the arc test.
    qx = min(max(x, left + r), right - r)
    qy = min(max(y, top + r), bottom - r)
    return (x - qx) ** 2 + (y - qy) ** 2 <= r * r


def circle_shapes(level):
    """Inside-tests of the circles of one level picture, with their extents."""
    shapes = []
    for i in range(STEPS):
        cx = CIRCLE_PITCH / 2 + i * CIRCLE_PITCH
        cy = CIRCLE_SIZE[1] / 2
        r = CIRCLE_RADIUS
        box = (cx - r, cy - r, cx + r, cy + r)
        if i < level:
            test = (lambda x, y, cx=cx, cy=cy, r=r: in_disc(x, y, cx, cy, r))
        else:
            test = (lambda x, y, cx=cx, cy=cy, r=r:
                    in_ring(x, y, cx, cy, r, r - CIRCLE_STROKE))
        shapes.append((box, test))
    return shapes


def segment_rect(i):
    left = SEGMENT_LEFT + i * SEGMENT_PITCH
    return left, SEGMENT_TOP, left + SEGMENT_WIDTH, SEGMENT_TOP + SEGMENT_HEIGHT


def line_shapes(level):
    shapes = []
    for i in range(STEPS):
        l, t, r, b = segment_rect(i)
        if i < level:
            test = (lambda x, y, l=l, t=t, r=r, b=b:
                    in_round_rect(x, y, l, t, r, b, SEGMENT_RADIUS))
        else:
            s = SEGMENT_STROKE
            inner_radius = max(SEGMENT_RADIUS - s, 0.0)
            test = (lambda x, y, l=l, t=t, r=r, b=b:
                    in_round_rect(x, y, l, t, r, b, SEGMENT_RADIUS)
                    and not in_round_rect(x, y, l + s, t + s, r - s, b - s,
                                          inner_radius))
        shapes.append(((l, t, r, b), test))
    return shapes


def rasterise_white(size, shapes):
    """RGBA rows of white shapes on transparency; alpha is the coverage."""
    width, height = size
    alpha = [[0] * width for _ in range(height)]
    offsets = [(k + 0.5) / SS for k in range(SS)]
    for (l, t, r, b), test in shapes:
        for py in range(max(int(math.floor(t)), 0), min(int(math.ceil(b)), height)):
            for px in range(max(int(math.floor(l)), 0), min(int(math.ceil(r)), width)):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if test(px + ox, py + oy):
                            hits += 1
                if hits:
                    a = (hits * 255 + (SS * SS) // 2) // (SS * SS)
                    alpha[py][px] = max(alpha[py][px], a)
    rows = []
    for line in alpha:
        row = bytearray()
        for a in line:
            row += bytes((255, 255, 255, a))
        rows.append(bytes(row))
    return rows


def bar_rows(level):
    width, height = BAR_SIZE
    filled = level * width // STEPS
    row = bytes(BAR_FILLED) * filled + bytes(BAR_EMPTY) * (width - filled)
    return [row] * height


# --- PNG --------------------------------------------------------------------

def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, rows, colour_type):
    """An 8-bit PNG (colour type 2 = RGB, 6 = RGBA), no filtering per row."""
    channels = {2: 3, 6: 4}[colour_type]
    assert len(rows) == height and all(len(r) == width * channels for r in rows)
    raw = b"".join(b"\x00" + r for r in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", ihdr)
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


# --- SVG --------------------------------------------------------------------

def fmt(v):
    """A number without a needless fraction: 9.0 -> "9", 6.25 -> "6.25"."""
    return ("%.3f" % v).rstrip("0").rstrip(".")


def svg_document(size, elements):
    width, height = size
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '%s'
            '</svg>\n') % (width, height, width, height,
                           "".join("  %s\n" % e for e in elements))


def circle_svg(level):
    elements = []
    for i in range(STEPS):
        cx = CIRCLE_PITCH / 2 + i * CIRCLE_PITCH
        cy = CIRCLE_SIZE[1] / 2
        if i < level:
            elements.append('<circle cx="%s" cy="%s" r="%s" fill="#ffffff"/>'
                            % (fmt(cx), fmt(cy), fmt(CIRCLE_RADIUS)))
        else:
            # A stroke is centred on its path: draw it half a stroke inside.
            elements.append('<circle cx="%s" cy="%s" r="%s" fill="none" '
                            'stroke="#ffffff" stroke-width="%s"/>'
                            % (fmt(cx), fmt(cy),
                               fmt(CIRCLE_RADIUS - CIRCLE_STROKE / 2),
                               fmt(CIRCLE_STROKE)))
    return svg_document(CIRCLE_SIZE, elements)


def line_svg(level):
    elements = []
    for i in range(STEPS):
        l, t, r, b = segment_rect(i)
        if i < level:
            elements.append('<rect x="%s" y="%s" width="%s" height="%s" '
                            'rx="%s" fill="#ffffff"/>'
                            % (fmt(l), fmt(t), fmt(r - l), fmt(b - t),
                               fmt(SEGMENT_RADIUS)))
        else:
            h = SEGMENT_STROKE / 2
            elements.append('<rect x="%s" y="%s" width="%s" height="%s" '
                            'rx="%s" fill="none" stroke="#ffffff" '
                            'stroke-width="%s"/>'
                            % (fmt(l + h), fmt(t + h), fmt(r - l - 2 * h),
                               fmt(b - t - 2 * h), fmt(SEGMENT_RADIUS - h),
                               fmt(SEGMENT_STROKE)))
    return svg_document(LINE_SIZE, elements)


# --- output -----------------------------------------------------------------

def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    kwargs = {} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"}
    with open(path, mode, **kwargs) as f:
        f.write(data)


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "img")
    os.makedirs(out, exist_ok=True)
    for n in LEVELS:
        w, h = CIRCLE_SIZE
        write(os.path.join(out, "%d.png" % n),
              png_bytes(w, h, rasterise_white(CIRCLE_SIZE, circle_shapes(n)), 6))
        write(os.path.join(out, "%d.svg" % n), circle_svg(n))

        w, h = LINE_SIZE
        write(os.path.join(out, "%dx.png" % n),
              png_bytes(w, h, rasterise_white(LINE_SIZE, line_shapes(n)), 6))
        write(os.path.join(out, "%dx.svg" % n), line_svg(n))

        w, h = BAR_SIZE
        write(os.path.join(out, "%dxx.png" % n), png_bytes(w, h, bar_rows(n), 2))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
