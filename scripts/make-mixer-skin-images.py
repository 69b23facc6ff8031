#!/usr/bin/env python3
"""Draws the built-in mixer skin's images (knob strips, fader and crossfader parts, meter
backgrounds, effect icons) into src/velqa/ui/mixer/images/ as PNG files, which the build embeds.

Plain Python: shapes are sampled 4 x 4 per pixel for smooth edges and written as 8-bit RGBA.
Run it again after changing a shape; the PNGs are kept in the tree."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "velqa", "ui", "mixer", "images")

SIDE_AC = (240, 200, 48)
SIDE_BD = (240, 70, 48)
MASTER = (204, 204, 204)
ACCENT = (240, 135, 48)

KNOB_W, KNOB_H = 29, 30
KNOB_FRAMES = 41
# The pointer sweeps 300 degrees, from seven o'clock to five o'clock.
SWEEP = math.radians(300.0)
SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: a list of rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) gives (r, g, b, a) with a 0..1 at a point; averaged over the samples of
    each pixel, colours weighted by coverage."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] > 0:
                colour = tuple(int(round(acc[i] / acc[3])) for i in range(3))
            else:
                colour = (0, 0, 0)
            row.append(colour + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def over(top, bottom):
    """Composites two (r, g, b, a) samples, a in 0..1."""
    ta, ba = top[3], bottom[3]
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0.0)
    c = tuple((top[i] * ta + bottom[i] * ba * (1 - ta)) / a for i in range(3))
    return c + (a,)


def lerp(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(3))


def strip(frame_shade, frames, width, height):
    rows = []
    for k in range(frames):
        rows += render(width, height, lambda x, y, k=k: frame_shade(k, x, y))
    return rows


def knob_face(colour, k, x, y):
    cx, cy = KNOB_W / 2.0, KNOB_H / 2.0
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    sample = (0, 0, 0, 0.0)
    # Dark body with a lighter rim and a soft top light.
    if d <= 11.5:
        light = max(0.0, -dy / 11.5) * 0.25
        body = lerp((38, 41, 47), (70, 74, 82), light)
        if d > 10.0:
            body = (84, 88, 96)
        sample = body + (1.0,)
    # The pointer: a line from near the centre to the rim in the side's colour.
    angle = -SWEEP / 2 + SWEEP * k / (KNOB_FRAMES - 1)
    ux, uy = math.sin(angle), -math.cos(angle)
    along = dx * ux + dy * uy
    across = abs(dx * uy - dy * ux)
    if 3.0 <= along <= 10.5 and across <= 1.2:
        sample = over(tuple(colour) + (1.0,), sample)
    return sample


def knob_marker(k, x, y):
    cx, cy = KNOB_W / 2.0, KNOB_H / 2.0
    angle = -SWEEP / 2 + SWEEP * k / (KNOB_FRAMES - 1)
    mx, my = cx + 13.0 * math.sin(angle), cy - 13.0 * math.cos(angle)
    if math.hypot(x - mx, y - my) <= 1.6:
        return (235, 235, 235, 1.0)
    return (0, 0, 0, 0.0)


def knob_arc_mask(x, y):
    # The ring around a knob where its value arc shows.
    d = math.hypot(x - KNOB_W / 2.0, y - KNOB_H / 2.0)
    if 12.0 <= d <= 14.0:
        return (255, 255, 255, 1.0)
    return (0, 0, 0, 0.0)


def rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    qx = min(max(x, left + radius), right - radius)
    qy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - qx, y - qy) <= radius


def fader_track(x, y):
    # A slot of 4 pixels in the middle of 20, with scale ticks every 12 pixels.
    if 8 <= x <= 12 and 3 <= y <= 105:
        return (12, 13, 15, 1.0)
    if (x < 5 or x > 15) and int(y - 6) % 12 == 0 and 6 <= y <= 102:
        return (96, 100, 108, 1.0)
    return (0, 0, 0, 0.0)


def fader_thumb(colour, hot):
    def shade(x, y):
        if not rounded_rect(x, y, 0.5, 0.5, 19.5, 11.5, 2.0):
            return (0, 0, 0, 0.0)
        base = lerp((58, 62, 70), (92, 96, 104), max(0.0, 1.0 - y / 12.0))
        if 5.0 <= y <= 7.0:
            return tuple(colour if hot else (220, 220, 220)) + (1.0,)
        if hot:
            base = lerp(base, colour, 0.25)
        return base + (1.0,)
    return shade


def crossfader_track(x, y):
    if 3 <= y <= 6 and 2 <= x <= 117:
        return (12, 13, 15, 1.0)
    if (int(x - 2) % 23 == 0) and (y < 1.5 or y > 8.5):
        return (96, 100, 108, 1.0)
    return (0, 0, 0, 0.0)


def crossfader_thumb(state):
    def shade(x, y):
        if not rounded_rect(x, y, 0.5, 0.5, 11.5, 9.5, 2.0):
            return (0, 0, 0, 0.0)
        base = lerp((58, 62, 70), (92, 96, 104), max(0.0, 1.0 - y / 10.0))
        line = ACCENT if state == "over" else (220, 220, 220)
        if state == "disabled":
            base = lerp(base, (30, 32, 36), 0.5)
            line = (110, 110, 110)
        if 5.0 <= x <= 7.0:
            return tuple(line) + (1.0,)
        return base + (1.0,)
    return shade


def meter_background(x, y):
    return (14, 15, 17, 1.0)


# A 3 x 5 pixel font for the effect icon's text. (The cue keys are drawn by the program, with
# their word in the deck keys' 11 px face.)
GLYPHS = {
    "F": ["###", "#..", "##.", "#..", "#.."],
    "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
}


def text_pixel(text, x, y, left, top):
    gx, gy = int(x - left), int(y - top)
    if gy < 0 or gy >= 5 or gx < 0:
        return False
    index, column = divmod(gx, 4)
    if index >= len(text) or column == 3:
        return False
    return GLYPHS[text[index]][gy][column] == "#"


def fx_icon(width, lit):
    """The effect panel's icon: a rounded key with "FX", lit in the accent colour."""
    def shade(x, y):
        if not rounded_rect(x, y, 0.5, 0.5, width - 0.5, 25.5, 4.0):
            return (0, 0, 0, 0.0)
        if not rounded_rect(x, y, 1.5, 1.5, width - 1.5, 24.5, 3.0):
            return tuple(ACCENT if lit else (96, 100, 108)) + (1.0,)
        if text_pixel("FX", x, y, (width - 7) // 2, 10.0):
            return tuple((20, 20, 22) if lit else (220, 220, 220)) + (1.0,)
        return tuple(ACCENT if lit else (44, 47, 53)) + (1.0,)
    return shade


def main():
    os.makedirs(OUT, exist_ok=True)

    for name, colour in (("ac", SIDE_AC), ("bd", SIDE_BD), ("master", MASTER)):
        frames = strip(lambda k, x, y, c=colour: knob_face(c, k, x, y), KNOB_FRAMES, KNOB_W, KNOB_H)
        write_png(os.path.join(OUT, "knob_%s.png" % name), KNOB_W, KNOB_H * KNOB_FRAMES, frames)

    markers = strip(knob_marker, KNOB_FRAMES, KNOB_W, KNOB_H)
    write_png(os.path.join(OUT, "knob_marker.png"), KNOB_W, KNOB_H * KNOB_FRAMES, markers)
    write_png(os.path.join(OUT, "knob_arc_mask.png"), KNOB_W, KNOB_H, render(KNOB_W, KNOB_H, knob_arc_mask))

    write_png(os.path.join(OUT, "fader_track.png"), 20, 108, render(20, 108, fader_track))
    write_png(os.path.join(OUT, "fader_thumb.png"), 20, 12, render(20, 12, fader_thumb(MASTER, False)))
    for name, colour in (("ac", SIDE_AC), ("bd", SIDE_BD)):
        write_png(os.path.join(OUT, "fader_thumb_over_%s.png" % name), 20, 12, render(20, 12, fader_thumb(colour, True)))

    write_png(os.path.join(OUT, "crossfader_track.png"), 120, 10, render(120, 10, crossfader_track))
    for state in ("normal", "over", "disabled"):
        write_png(os.path.join(OUT, "crossfader_thumb_%s.png" % state), 12, 10, render(12, 10, crossfader_thumb(state)))

    write_png(os.path.join(OUT, "meter_channel.png"), 10, 100, render(10, 100, meter_background))
    write_png(os.path.join(OUT, "meter_master.png"), 100, 10, render(100, 10, meter_background))

    for width in (28, 30):
        for lit in (False, True):
            file_name = "fx_icon_%d_%s.png" % (width, "lit" if lit else "normal")
            write_png(os.path.join(OUT, file_name), width, 26, render(width, 26, fx_icon(width, lit)))


if __name__ == "__main__":
    main()
