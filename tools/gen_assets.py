#!/usr/bin/python3
"""Draws every picture under assets/pictures from scratch.

Nothing is loaded from outside except two system fonts; every shape, colour
and pattern is produced here, so the output is our own work.  Random choices
use fixed seeds and no timestamps are written, so rerunning the script
rewrites byte-identical files.

Run from anywhere:  /usr/bin/python3 tools/gen_assets.py
"""

import colorsys
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "assets", "pictures")

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# House palette: dark overlay look with gold trim and cyan highlights.
NAVY = (14, 22, 38)
NAVY2 = (24, 36, 58)
CHARCOAL = (30, 32, 38)
GOLD = (197, 177, 135)       # #C5B187
GOLD_LIGHT = (205, 190, 145)  # #CDBE91
GOLD_DARK = (120, 98, 58)
CYAN = (64, 214, 230)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

_font_cache = {}


def font(size, latin=False):
    """CJK font by default; the bold Latin face for digits and symbols."""
    path = LATIN_BOLD if latin and os.path.exists(LATIN_BOLD) else CJK_FONT
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size)
    return _font_cache[key]


# ---------------------------------------------------------------------------
# small drawing helpers
# ---------------------------------------------------------------------------

def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return tuple(int(v * f) for v in c[:3])
    return mix(c, WHITE, min(1.0, f - 1))


def hls(h, l, s):
    r, g, b = colorsys.hls_to_rgb(h % 1.0, l, s)
    return (int(r * 255), int(g * 255), int(b * 255))


def vgradient(size, top, bottom, alpha=255):
    w, h = size
    col = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        col.putpixel((0, y), rgba(mix(top, bottom, t), alpha))
    return col.resize((w, h))


def hgradient(size, left, right, alpha=255):
    w, h = size
    row = Image.new("RGBA", (w, 1))
    for x in range(w):
        t = x / max(1, w - 1)
        row.putpixel((x, 0), rgba(mix(left, right, t), alpha))
    return row.resize((w, h))


def radial(size, inner, outer):
    """Radial gradient, computed small and scaled up (smooth and cheap)."""
    w, h = size
    sw, sh = 64, max(2, int(64 * h / w))
    im = Image.new("RGB", (sw, sh))
    cx, cy = (sw - 1) / 2, (sh - 1) / 2
    rmax = math.hypot(cx, cy)
    for y in range(sh):
        for x in range(sw):
            t = min(1.0, math.hypot(x - cx, y - cy) / rmax)
            im.putpixel((x, y), mix(inner, outer, t ** 1.4))
    return im.resize((w, h), Image.BICUBIC).convert("RGBA")


def comp(im, layer, pos=(0, 0)):
    """Lay an RGBA layer over im.  Opaque pictures are kept in RGB mode,
    where ImageDraw blends translucent ink properly; on RGBA canvases it
    would overwrite the alpha channel and punch holes."""
    if layer.mode != "RGBA":
        layer = layer.convert("RGBA")
    if im.mode == "RGBA":
        im.alpha_composite(layer, pos)
    else:
        im.paste(layer, pos, layer)


def text_size(draw, s, f, stroke=0):
    b = draw.textbbox((0, 0), s, font=f, stroke_width=stroke)
    return b[2] - b[0], b[3] - b[1], b


def draw_text_centered(draw, center, s, f, fill, stroke=0, stroke_fill=None,
                       outline=0, outline_fill=BLACK):
    """Text centred on its ink box; optional dark outline under a bold stroke."""
    cx, cy = center
    wide = max(stroke, outline)
    tw, th, b = text_size(draw, s, f, wide)
    x = cx - tw / 2 - b[0]
    y = cy - th / 2 - b[1]
    if outline:
        draw.text((x, y), s, font=f, fill=outline_fill, stroke_width=outline,
                  stroke_fill=outline_fill)
    draw.text((x, y), s, font=f, fill=fill, stroke_width=stroke,
              stroke_fill=stroke_fill if stroke_fill is not None else fill)


def fit_font(draw, s, max_w, max_h, start, latin=False, stroke_ratio=0.0):
    size = start
    while size > 6:
        f = font(size, latin)
        tw, th, _ = text_size(draw, s, f, int(size * stroke_ratio))
        if tw <= max_w and th <= max_h:
            return f
        size -= 1
    return font(6, latin)


def downscale(im, size):
    return im.resize(size, Image.LANCZOS)


def save_png(im, rel, palette=False):
    """palette=True stores an opaque picture with 256 colours: the large
    board pictures shrink to a quarter with no visible change."""
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if im.mode == "RGBA" and im.getchannel("A").getextrema()[0] == 255:
        im = im.convert("RGB")
    if palette and im.mode == "RGB":
        im = im.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    im.save(path, "PNG", optimize=True)
    return path


def save_jpg(im, rel):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.convert("RGB").save(path, "JPEG", quality=88, optimize=True)
    return path


def rounded_mask(size, radius):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), radius, fill=255)
    return m


def polygon_regular(cx, cy, r, n, rot=0.0):
    return [(cx + r * math.cos(rot + 2 * math.pi * k / n),
             cy + r * math.sin(rot + 2 * math.pi * k / n)) for k in range(n)]


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = rot + math.pi * k / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---------------------------------------------------------------------------
# symbols: each draws into the square box (x0, y0, s) with fill and outline
# ---------------------------------------------------------------------------

def sym_sword(d, x, y, s, f, o, w):
    # blade on the diagonal, cross guard, grip and pommel
    def P(u, v):
        return (x + u * s, y + v * s)
    d.polygon([P(0.86, 0.06), P(0.94, 0.14), P(0.88, 0.26), P(0.44, 0.70), P(0.30, 0.56), P(0.74, 0.12)],
              fill=f, outline=o, width=w)
    d.line([P(0.88, 0.12), P(0.37, 0.63)], fill=shade(f, 0.72), width=max(1, w))
    d.polygon([P(0.16, 0.50), P(0.26, 0.40), P(0.60, 0.74), P(0.50, 0.84)], fill=GOLD, outline=o, width=w)
    d.polygon([P(0.30, 0.62), P(0.38, 0.70), P(0.20, 0.88), P(0.12, 0.80)], fill=(110, 70, 40), outline=o, width=w)
    d.ellipse([P(0.04, 0.82), P(0.18, 0.96)], fill=GOLD, outline=o, width=w)


def sym_bow(d, x, y, s, f, o, w):
    d.arc([x + 0.10 * s, y + 0.08 * s, x + 0.78 * s, y + 0.92 * s], 270, 90, fill=o, width=w * 4)
    d.arc([x + 0.10 * s, y + 0.08 * s, x + 0.78 * s, y + 0.92 * s], 270, 90, fill=f, width=w * 2)
    d.line([(x + 0.44 * s, y + 0.10 * s), (x + 0.44 * s, y + 0.90 * s)], fill=WHITE, width=max(1, w))
    d.line([(x + 0.12 * s, y + 0.5 * s), (x + 0.90 * s, y + 0.5 * s)], fill=o, width=w * 3)
    d.line([(x + 0.12 * s, y + 0.5 * s), (x + 0.90 * s, y + 0.5 * s)], fill=GOLD_LIGHT, width=w)
    d.polygon([(x + 0.94 * s, y + 0.5 * s), (x + 0.80 * s, y + 0.42 * s), (x + 0.80 * s, y + 0.58 * s)], fill=GOLD_LIGHT, outline=o)


def sym_glove(d, x, y, s, f, o, w):
    d.rounded_rectangle([x + 0.22 * s, y + 0.34 * s, x + 0.76 * s, y + 0.80 * s], int(0.12 * s), fill=f, outline=o, width=w)
    for k in range(4):
        fx = x + (0.24 + 0.13 * k) * s
        d.rounded_rectangle([fx, y + (0.14 + (0.04 if k in (0, 3) else 0)) * s, fx + 0.11 * s, y + 0.46 * s], int(0.05 * s), fill=f, outline=o, width=w)
    d.rounded_rectangle([x + 0.08 * s, y + 0.44 * s, x + 0.30 * s, y + 0.60 * s], int(0.06 * s), fill=f, outline=o, width=w)
    d.rectangle([x + 0.24 * s, y + 0.76 * s, x + 0.74 * s, y + 0.90 * s], fill=shade(f, 0.7), outline=o, width=w)


def sym_rod(d, x, y, s, f, o, w):
    d.line([(x + 0.22 * s, y + 0.86 * s), (x + 0.66 * s, y + 0.34 * s)], fill=o, width=int(0.16 * s))
    d.line([(x + 0.22 * s, y + 0.86 * s), (x + 0.66 * s, y + 0.34 * s)], fill=(150, 100, 60), width=int(0.10 * s))
    d.ellipse([x + 0.52 * s, y + 0.08 * s, x + 0.90 * s, y + 0.46 * s], fill=f, outline=o, width=w)
    d.ellipse([x + 0.60 * s, y + 0.14 * s, x + 0.72 * s, y + 0.26 * s], fill=WHITE)


def sym_tear(d, x, y, s, f, o, w):
    cx = x + 0.5 * s
    d.polygon([(cx, y + 0.08 * s), (x + 0.22 * s, y + 0.56 * s), (x + 0.78 * s, y + 0.56 * s)], fill=f)
    d.ellipse([x + 0.20 * s, y + 0.34 * s, x + 0.80 * s, y + 0.92 * s], fill=f, outline=o, width=w)
    d.line([(cx, y + 0.08 * s), (x + 0.22 * s, y + 0.56 * s)], fill=o, width=w)
    d.line([(cx, y + 0.08 * s), (x + 0.78 * s, y + 0.56 * s)], fill=o, width=w)
    d.ellipse([x + 0.34 * s, y + 0.52 * s, x + 0.46 * s, y + 0.66 * s], fill=WHITE)


def sym_belt(d, x, y, s, f, o, w):
    d.rounded_rectangle([x + 0.06 * s, y + 0.36 * s, x + 0.94 * s, y + 0.64 * s], int(0.06 * s), fill=f, outline=o, width=w)
    d.rectangle([x + 0.36 * s, y + 0.28 * s, x + 0.64 * s, y + 0.72 * s], fill=GOLD, outline=o, width=w)
    d.rectangle([x + 0.44 * s, y + 0.38 * s, x + 0.56 * s, y + 0.62 * s], fill=shade(f, 0.6))


def sym_armor(d, x, y, s, f, o, w):
    pts = [(0.30, 0.12), (0.42, 0.18), (0.58, 0.18), (0.70, 0.12), (0.90, 0.26), (0.80, 0.44),
           (0.76, 0.90), (0.24, 0.90), (0.20, 0.44), (0.10, 0.26)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    for k in range(3):
        yy = y + (0.46 + 0.13 * k) * s
        d.line([(x + 0.28 * s, yy), (x + 0.72 * s, yy)], fill=shade(f, 0.65), width=max(1, w))


def sym_cloak(d, x, y, s, f, o, w):
    pts = [(0.40, 0.10), (0.60, 0.10), (0.70, 0.30), (0.90, 0.90), (0.66, 0.82), (0.50, 0.92),
           (0.34, 0.82), (0.10, 0.90), (0.30, 0.30)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    d.ellipse([x + 0.42 * s, y + 0.16 * s, x + 0.58 * s, y + 0.32 * s], fill=GOLD, outline=o, width=max(1, w // 2))


def sym_spatula(d, x, y, s, f, o, w):
    # a kitchen spatula: short handle and a wide slotted blade
    d.line([(x + 0.18 * s, y + 0.90 * s), (x + 0.46 * s, y + 0.56 * s)], fill=o, width=int(0.16 * s))
    d.line([(x + 0.18 * s, y + 0.90 * s), (x + 0.46 * s, y + 0.56 * s)], fill=(150, 96, 52), width=int(0.10 * s))
    pts = [(0.40, 0.52), (0.60, 0.06), (0.96, 0.22), (0.56, 0.66)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    for k in range(3):
        a = (0.56 + 0.10 * k, 0.22 + 0.045 * k)
        b = (a[0] - 0.08, a[1] + 0.20)
        d.line([(x + a[0] * s, y + a[1] * s), (x + b[0] * s, y + b[1] * s)], fill=shade(f, 0.55), width=max(2, int(0.04 * s)))


def sym_shield(d, x, y, s, f, o, w):
    pts = [(0.50, 0.08), (0.88, 0.20), (0.82, 0.58), (0.50, 0.92), (0.18, 0.58), (0.12, 0.20)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    pts2 = [(0.50, 0.20), (0.74, 0.28), (0.70, 0.54), (0.50, 0.78), (0.30, 0.54), (0.26, 0.28)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts2], outline=GOLD_LIGHT, width=max(1, w))


def sym_star(d, x, y, s, f, o, w):
    d.polygon(star_points(x + 0.5 * s, y + 0.53 * s, 0.44 * s, 0.19 * s), fill=f, outline=o, width=w)


def sym_flame(d, x, y, s, f, o, w):
    pts = [(0.50, 0.06), (0.66, 0.30), (0.76, 0.24), (0.84, 0.56), (0.74, 0.84), (0.50, 0.94),
           (0.26, 0.84), (0.16, 0.58), (0.26, 0.36), (0.34, 0.46)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    pts = [(0.50, 0.44), (0.62, 0.64), (0.58, 0.84), (0.42, 0.84), (0.38, 0.64)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=(255, 236, 150))


def sym_heart(d, x, y, s, f, o, w):
    d.ellipse([x + 0.10 * s, y + 0.16 * s, x + 0.54 * s, y + 0.60 * s], fill=f, outline=o, width=w)
    d.ellipse([x + 0.46 * s, y + 0.16 * s, x + 0.90 * s, y + 0.60 * s], fill=f, outline=o, width=w)
    d.polygon([(x + 0.13 * s, y + 0.48 * s), (x + 0.87 * s, y + 0.48 * s), (x + 0.5 * s, y + 0.90 * s)], fill=f)
    d.line([(x + 0.12 * s, y + 0.46 * s), (x + 0.5 * s, y + 0.90 * s), (x + 0.88 * s, y + 0.46 * s)], fill=o, width=w)
    d.ellipse([x + 0.24 * s, y + 0.28 * s, x + 0.34 * s, y + 0.38 * s], fill=WHITE)


def sym_crown(d, x, y, s, f, o, w):
    pts = [(0.10, 0.78), (0.10, 0.30), (0.30, 0.52), (0.50, 0.18), (0.70, 0.52), (0.90, 0.30), (0.90, 0.78)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    for u in (0.3, 0.5, 0.7):
        d.ellipse([x + (u - 0.05) * s, y + 0.62 * s, x + (u + 0.05) * s, y + 0.72 * s], fill=(220, 40, 60))


def sym_gem(d, x, y, s, f, o, w):
    pts = [(0.28, 0.18), (0.72, 0.18), (0.92, 0.40), (0.50, 0.90), (0.08, 0.40)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    d.line([(x + 0.08 * s, y + 0.40 * s), (x + 0.92 * s, y + 0.40 * s)], fill=shade(f, 0.6), width=max(1, w))
    d.line([(x + 0.36 * s, y + 0.40 * s), (x + 0.5 * s, y + 0.90 * s), (x + 0.64 * s, y + 0.40 * s)], fill=shade(f, 0.6), width=max(1, w))
    d.polygon([(x + 0.30 * s, y + 0.22 * s), (x + 0.44 * s, y + 0.22 * s), (x + 0.36 * s, y + 0.36 * s)], fill=WHITE)


def sym_orb(d, x, y, s, f, o, w):
    d.ellipse([x + 0.14 * s, y + 0.14 * s, x + 0.86 * s, y + 0.86 * s], fill=f, outline=o, width=w)
    d.arc([x + 0.24 * s, y + 0.24 * s, x + 0.76 * s, y + 0.76 * s], 200, 290, fill=WHITE, width=max(1, w))
    d.ellipse([x + 0.30 * s, y + 0.28 * s, x + 0.42 * s, y + 0.40 * s], fill=WHITE)


def sym_hat(d, x, y, s, f, o, w):
    d.ellipse([x + 0.06 * s, y + 0.64 * s, x + 0.94 * s, y + 0.90 * s], fill=f, outline=o, width=w)
    pts = [(0.30, 0.74), (0.40, 0.40), (0.62, 0.08), (0.60, 0.36), (0.72, 0.74)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    d.rectangle([x + 0.32 * s, y + 0.62 * s, x + 0.70 * s, y + 0.70 * s], fill=GOLD)


def sym_book(d, x, y, s, f, o, w):
    d.rectangle([x + 0.18 * s, y + 0.12 * s, x + 0.82 * s, y + 0.88 * s], fill=f, outline=o, width=w)
    d.rectangle([x + 0.18 * s, y + 0.12 * s, x + 0.28 * s, y + 0.88 * s], fill=shade(f, 0.6), outline=o, width=w)
    d.polygon(star_points(x + 0.56 * s, y + 0.48 * s, 0.18 * s, 0.08 * s), fill=GOLD_LIGHT)


def sym_claw(d, x, y, s, f, o, w):
    for k in range(3):
        off = 0.22 * k
        pts = [(0.14 + off, 0.86), (0.22 + off, 0.40), (0.40 + off, 0.10), (0.34 + off, 0.44), (0.28 + off, 0.86)]
        d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)


def sym_bolt(d, x, y, s, f, o, w):
    pts = [(0.58, 0.06), (0.20, 0.56), (0.46, 0.56), (0.36, 0.94), (0.80, 0.40), (0.54, 0.40), (0.66, 0.06)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)


def sym_wing(d, x, y, s, f, o, w):
    for side in (-1, 1):
        pts = []
        for u, v in [(0.02, 0.0), (0.40, -0.34), (0.42, -0.10), (0.34, 0.08), (0.38, 0.18), (0.26, 0.30), (0.06, 0.20)]:
            pts.append((x + (0.5 + side * u) * s, y + (0.52 + v) * s))
        d.polygon(pts, fill=f, outline=o, width=w)
    d.ellipse([x + 0.42 * s, y + 0.40 * s, x + 0.58 * s, y + 0.56 * s], fill=GOLD, outline=o, width=max(1, w // 2))


def sym_cup(d, x, y, s, f, o, w):
    d.chord([x + 0.16 * s, y - 0.10 * s, x + 0.84 * s, y + 0.62 * s], 0, 180, fill=f, outline=o, width=w)
    d.rectangle([x + 0.45 * s, y + 0.60 * s, x + 0.55 * s, y + 0.80 * s], fill=f, outline=o, width=w)
    d.rounded_rectangle([x + 0.26 * s, y + 0.78 * s, x + 0.74 * s, y + 0.90 * s], int(0.04 * s), fill=f, outline=o, width=w)
    d.ellipse([x + 0.40 * s, y + 0.20 * s, x + 0.60 * s, y + 0.40 * s], fill=CYAN)


def sym_spear(d, x, y, s, f, o, w):
    d.line([(x + 0.14 * s, y + 0.90 * s), (x + 0.70 * s, y + 0.34 * s)], fill=o, width=int(0.11 * s))
    d.line([(x + 0.14 * s, y + 0.90 * s), (x + 0.70 * s, y + 0.34 * s)], fill=(150, 110, 70), width=int(0.06 * s))
    pts = [(0.92, 0.08), (0.80, 0.42), (0.70, 0.34), (0.62, 0.24), (0.58, 0.20)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)
    d.line([(x + 0.56 * s, y + 0.36 * s), (x + 0.68 * s, y + 0.48 * s)], fill=GOLD, width=int(0.08 * s))


def sym_gun(d, x, y, s, f, o, w):
    d.rounded_rectangle([x + 0.08 * s, y + 0.30 * s, x + 0.92 * s, y + 0.52 * s], int(0.06 * s), fill=f, outline=o, width=w)
    d.polygon([(x + 0.18 * s, y + 0.50 * s), (x + 0.40 * s, y + 0.50 * s), (x + 0.34 * s, y + 0.88 * s), (x + 0.14 * s, y + 0.88 * s)], fill=shade(f, 0.7), outline=o, width=w)
    d.ellipse([x + 0.78 * s, y + 0.32 * s, x + 0.90 * s, y + 0.50 * s], fill=(255, 200, 80))
    d.rectangle([x + 0.48 * s, y + 0.22 * s, x + 0.66 * s, y + 0.30 * s], fill=shade(f, 0.8), outline=o, width=max(1, w // 2))


def sym_portal(d, x, y, s, f, o, w):
    d.ellipse([x + 0.10 * s, y + 0.06 * s, x + 0.90 * s, y + 0.94 * s], fill=o)
    d.ellipse([x + 0.16 * s, y + 0.12 * s, x + 0.84 * s, y + 0.88 * s], fill=f)
    d.ellipse([x + 0.30 * s, y + 0.26 * s, x + 0.70 * s, y + 0.74 * s], fill=(30, 10, 50))
    d.ellipse([x + 0.40 * s, y + 0.36 * s, x + 0.60 * s, y + 0.64 * s], fill=shade(f, 1.4))


def sym_spiral(d, x, y, s, f, o, w):
    cx, cy = x + 0.5 * s, y + 0.5 * s
    pts = []
    for k in range(120):
        a = k * 0.16
        r = 0.04 * s + 0.0034 * s * k
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.line(pts, fill=o, width=int(0.14 * s), joint="curve")
    d.line(pts, fill=f, width=int(0.08 * s), joint="curve")


def sym_medal(d, x, y, s, f, o, w):
    d.polygon([(x + 0.30 * s, y + 0.06 * s), (x + 0.46 * s, y + 0.06 * s), (x + 0.56 * s, y + 0.44 * s), (x + 0.40 * s, y + 0.44 * s)], fill=(200, 50, 60), outline=o)
    d.polygon([(x + 0.70 * s, y + 0.06 * s), (x + 0.54 * s, y + 0.06 * s), (x + 0.44 * s, y + 0.44 * s), (x + 0.60 * s, y + 0.44 * s)], fill=(60, 80, 200), outline=o)
    d.ellipse([x + 0.22 * s, y + 0.36 * s, x + 0.78 * s, y + 0.92 * s], fill=f, outline=o, width=w)
    d.polygon(star_points(x + 0.5 * s, y + 0.65 * s, 0.18 * s, 0.08 * s), fill=WHITE)


def sym_leaf(d, x, y, s, f, o, w):
    d.chord([x + 0.04 * s, y + 0.10 * s, x + 0.96 * s, y + 1.20 * s], 225, 315, fill=f)
    pts = []
    for k in range(41):
        t = k / 40
        pts.append((x + (0.14 + 0.72 * t) * s, y + (0.86 - 0.72 * t) * s + math.sin(t * math.pi) * 0.22 * s))
    back = []
    for k in range(41):
        t = 1 - k / 40
        back.append((x + (0.14 + 0.72 * t) * s, y + (0.86 - 0.72 * t) * s - math.sin(t * math.pi) * 0.22 * s))
    d.polygon(pts + back, fill=f, outline=o, width=w)
    d.line([(x + 0.14 * s, y + 0.86 * s), (x + 0.86 * s, y + 0.14 * s)], fill=shade(f, 0.6), width=max(1, w))


def sym_snow(d, x, y, s, f, o, w):
    cx, cy = x + 0.5 * s, y + 0.5 * s
    for k in range(3):
        a = math.pi * k / 3
        dx, dy = 0.42 * s * math.cos(a), 0.42 * s * math.sin(a)
        d.line([(cx - dx, cy - dy), (cx + dx, cy + dy)], fill=o, width=int(0.12 * s))
    for k in range(3):
        a = math.pi * k / 3
        dx, dy = 0.42 * s * math.cos(a), 0.42 * s * math.sin(a)
        d.line([(cx - dx, cy - dy), (cx + dx, cy + dy)], fill=f, width=int(0.07 * s))
    d.ellipse([cx - 0.1 * s, cy - 0.1 * s, cx + 0.1 * s, cy + 0.1 * s], fill=WHITE, outline=o)


def sym_drop(d, x, y, s, f, o, w):
    sym_tear(d, x, y, s, f, o, w)


def sym_thorns(d, x, y, s, f, o, w):
    sym_armor(d, x, y, s, f, o, w)
    for u, v in [(0.10, 0.26), (0.90, 0.26), (0.20, 0.60), (0.80, 0.60), (0.5, 0.92)]:
        cx, cy = x + u * s, y + v * s
        d.polygon(star_points(cx, cy, 0.10 * s, 0.04 * s, 4, 0), fill=GOLD_LIGHT, outline=o)


def sym_cross(d, x, y, s, f, o, w):
    # a broken blade: two pieces with a gap
    def P(u, v):
        return (x + u * s, y + v * s)
    d.polygon([P(0.84, 0.08), P(0.92, 0.16), P(0.66, 0.42), P(0.58, 0.34)], fill=f, outline=o, width=w)
    d.polygon([P(0.52, 0.46), P(0.60, 0.54), P(0.38, 0.76), P(0.30, 0.68)], fill=f, outline=o, width=w)
    d.polygon([P(0.18, 0.62), P(0.26, 0.54), P(0.50, 0.80), P(0.42, 0.88)], fill=GOLD, outline=o, width=w)
    d.line([P(0.30, 0.76), P(0.10, 0.94)], fill=o, width=int(0.09 * s))


def sym_box(d, x, y, s, f, o, w):
    d.rounded_rectangle([x + 0.12 * s, y + 0.28 * s, x + 0.88 * s, y + 0.86 * s], int(0.06 * s), fill=f, outline=o, width=w)
    d.polygon([(x + 0.12 * s, y + 0.30 * s), (x + 0.24 * s, y + 0.14 * s), (x + 0.76 * s, y + 0.14 * s), (x + 0.88 * s, y + 0.30 * s)], fill=shade(f, 1.3), outline=o, width=w)
    d.ellipse([x + 0.38 * s, y + 0.44 * s, x + 0.62 * s, y + 0.68 * s], fill=(255, 210, 90), outline=o, width=max(1, w // 2))


def sym_axe(d, x, y, s, f, o, w):
    d.line([(x + 0.20 * s, y + 0.92 * s), (x + 0.62 * s, y + 0.16 * s)], fill=o, width=int(0.12 * s))
    d.line([(x + 0.20 * s, y + 0.92 * s), (x + 0.62 * s, y + 0.16 * s)], fill=(150, 100, 60), width=int(0.07 * s))
    d.chord([x + 0.36 * s, y + 0.04 * s, x + 0.96 * s, y + 0.60 * s], 250, 70, fill=f, outline=o, width=w)


def sym_flag(d, x, y, s, f, o, w):
    d.line([(x + 0.22 * s, y + 0.06 * s), (x + 0.22 * s, y + 0.94 * s)], fill=o, width=int(0.10 * s))
    d.line([(x + 0.22 * s, y + 0.06 * s), (x + 0.22 * s, y + 0.94 * s)], fill=GOLD, width=int(0.05 * s))
    pts = [(0.26, 0.10), (0.90, 0.22), (0.72, 0.36), (0.90, 0.52), (0.26, 0.56)]
    d.polygon([(x + u * s, y + v * s) for u, v in pts], fill=f, outline=o, width=w)


def sym_eye(d, x, y, s, f, o, w):
    d.chord([x + 0.06 * s, y + 0.10 * s, x + 0.94 * s, y + 0.90 * s], 200, 340, fill=f, outline=o, width=w)
    d.chord([x + 0.06 * s, y + 0.10 * s, x + 0.94 * s, y + 0.90 * s], 20, 160, fill=f, outline=o, width=w)
    d.rectangle([x + 0.12 * s, y + 0.40 * s, x + 0.88 * s, y + 0.60 * s], fill=f)
    d.ellipse([x + 0.36 * s, y + 0.36 * s, x + 0.64 * s, y + 0.64 * s], fill=o)


def sym_hammer(d, x, y, s, f, o, w):
    d.line([(x + 0.22 * s, y + 0.90 * s), (x + 0.60 * s, y + 0.40 * s)], fill=o, width=int(0.12 * s))
    d.line([(x + 0.22 * s, y + 0.90 * s), (x + 0.60 * s, y + 0.40 * s)], fill=(150, 100, 60), width=int(0.07 * s))
    d.polygon([(x + 0.40 * s, y + 0.26 * s), (x + 0.66 * s, y + 0.06 * s), (x + 0.92 * s, y + 0.40 * s), (x + 0.66 * s, y + 0.60 * s)], fill=f, outline=o, width=w)


def sym_diamond(d, x, y, s, f, o, w):
    d.polygon([(x + 0.5 * s, y + 0.06 * s), (x + 0.9 * s, y + 0.5 * s), (x + 0.5 * s, y + 0.94 * s), (x + 0.1 * s, y + 0.5 * s)], fill=f, outline=o, width=w)
    d.polygon([(x + 0.5 * s, y + 0.26 * s), (x + 0.7 * s, y + 0.5 * s), (x + 0.5 * s, y + 0.74 * s), (x + 0.3 * s, y + 0.5 * s)], fill=shade(f, 1.35))


SYMBOLS = {
    "sword": sym_sword, "bow": sym_bow, "glove": sym_glove, "rod": sym_rod, "tear": sym_tear,
    "belt": sym_belt, "armor": sym_armor, "cloak": sym_cloak, "spatula": sym_spatula,
    "shield": sym_shield, "star": sym_star, "flame": sym_flame, "heart": sym_heart,
    "crown": sym_crown, "gem": sym_gem, "orb": sym_orb, "hat": sym_hat, "book": sym_book,
    "claw": sym_claw, "bolt": sym_bolt, "wing": sym_wing, "cup": sym_cup, "spear": sym_spear,
    "gun": sym_gun, "portal": sym_portal, "spiral": sym_spiral, "medal": sym_medal,
    "leaf": sym_leaf, "snow": sym_snow, "drop": sym_drop, "thorns": sym_thorns,
    "broken": sym_cross, "box": sym_box, "axe": sym_axe, "flag": sym_flag, "eye": sym_eye,
    "hammer": sym_hammer, "diamond": sym_diamond,
}


# ---------------------------------------------------------------------------
# champion portraits
# ---------------------------------------------------------------------------

CHAMPIONS = ["剑姬", "日女", "慎", "薇恩", "皮城执法官", "刀妹", "艾克", "锤石", "机器人", "卢锡安",
             "兰博", "维克托", "魔腾", "安妮", "皇子", "赵信", "洛", "皮城女警", "泰坦", "寒冰",
             "纳尔", "烬", "提莫", "猴子", "璐璐", "铁男", "卡尔玛", "泽拉斯", "大嘴", "巴德",
             "蛇女", "逆羽", "佐伊", "狐狸", "妮寇", "辛德拉", "索拉卡", "风女", "小丑", "小鱼人",
             "亚索", "劫", "剑圣", "锐雯", "厄加特", "石头人", "炸弹人", "伊泽瑞尔", "金克丝", "龙王",
             "船长", "杰斯", "诺手", "波比", "卡牌大师", "俄洛伊", "男枪"]

# Where the first two characters would collide with another champion's,
# the portrait shows the distinguishing part of the name instead.
CHAMP_SHORT = {"皮城执法官": "执法", "皮城女警": "女警"}

# One emblem per champion, loosely matching the role the name suggests.
CHAMP_EMBLEM = {
    "剑姬": "sword", "日女": "star", "慎": "shield", "薇恩": "bow", "皮城执法官": "glove",
    "刀妹": "sword", "艾克": "spiral", "锤石": "flag", "机器人": "bolt", "卢锡安": "gun",
    "兰博": "flame", "维克托": "gem", "魔腾": "wing", "安妮": "flame", "皇子": "spear",
    "赵信": "spear", "洛": "wing", "皮城女警": "gun", "泰坦": "hammer", "寒冰": "snow",
    "纳尔": "axe", "烬": "gun", "提莫": "leaf", "猴子": "rod", "璐璐": "rod",
    "铁男": "hammer", "卡尔玛": "leaf", "泽拉斯": "bolt", "大嘴": "eye", "巴德": "star",
    "蛇女": "eye", "逆羽": "wing", "佐伊": "star", "狐狸": "heart", "妮寇": "diamond",
    "辛德拉": "orb", "索拉卡": "star", "风女": "spiral", "小丑": "box", "小鱼人": "drop",
    "亚索": "sword", "劫": "claw", "剑圣": "sword", "锐雯": "broken", "厄加特": "gun",
    "石头人": "shield", "炸弹人": "flame", "伊泽瑞尔": "gem", "金克丝": "gun", "龙王": "star",
    "船长": "gun", "杰斯": "hammer", "诺手": "axe", "波比": "hammer", "卡牌大师": "diamond",
    "俄洛伊": "spiral", "男枪": "gun",
}


def champ_short(name):
    if name in CHAMP_SHORT:
        return CHAMP_SHORT[name]
    return name[:2]


def champ_colour(i):
    """Background colour of portrait i: golden-angle hue steps plus a
    lightness and saturation cycle so that neighbours differ in two ways.
    Luminance is then clamped so the white letters always stand out."""
    h = (i * 0.381966 + 0.02) % 1.0
    l = (0.40, 0.52, 0.46)[i % 3]
    s = (0.78, 0.62, 0.90)[(i // 3) % 3]
    c = hls(h, l, s)
    for _ in range(20):
        y = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]
        if y <= 118:
            break
        c = shade(c, 0.95)
    return c


def make_portrait(name, i, size=120):
    S = 4
    W = size * S
    base = champ_colour(i)
    im = radial((W, W), shade(base, 1.12), shade(base, 0.62)).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    # faint diagonal stripes give texture without hurting the letters
    for k in range(-W, W, 28 * S // 4):
        d.line([(k, W), (k + W, 0)], fill=(255, 255, 255, 14), width=3 * S // 2)
    # frame: dark edge, gold band, thin dark inner line, corner studs
    fw = 7 * S
    d.rectangle([0, 0, W - 1, W - 1], outline=(10, 12, 18, 255), width=2 * S)
    d.rectangle([2 * S, 2 * S, W - 1 - 2 * S, W - 1 - 2 * S], outline=rgba(GOLD), width=4 * S)
    d.rectangle([3 * S, 3 * S, W - 1 - 3 * S, W - 1 - 3 * S], outline=rgba(GOLD_LIGHT), width=1 * S)
    d.rectangle([fw - S, fw - S, W - fw + S, W - fw + S], outline=(10, 12, 18, 200), width=S)
    for cx, cy in [(W - fw, fw), (fw, W - fw), (W - fw, W - fw)]:
        d.polygon(polygon_regular(cx, cy, 5 * S, 4), fill=rgba(GOLD_LIGHT), outline=(40, 30, 10, 255))
    # the champion's emblem in a small gold-rimmed medallion, top left
    br = 10 * S
    bx, by = fw + 11 * S, fw + 11 * S
    d.ellipse([bx - br, by - br, bx + br, by + br], fill=(12, 14, 22, 255), outline=rgba(GOLD_LIGHT), width=2 * S)
    SYMBOLS[CHAMP_EMBLEM[name]](d, int(bx - br * 0.75), int(by - br * 0.75), int(br * 1.5),
                                 GOLD_LIGHT, (10, 10, 16), S)
    # the name: one or two characters, as large as the frame allows.  Two
    # characters are drawn on their own layer and stretched upwards, since
    # taller glyphs keep their horizontal strokes apart at 25x25.
    short = champ_short(name)
    inner = W - 2 * fw - 6 * S
    layer = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    ld = ImageDraw.Draw(layer)
    if len(short) == 1:
        f = fit_font(ld, short, inner * 0.74, inner * 0.74, 92 * S)
        stretch = 1.0
    else:
        f = fit_font(ld, short, inner * 1.0, inner * 0.9, 60 * S, stroke_ratio=0.06)
        stretch = 1.28
    draw_text_centered(ld, (W / 2, W / 2), short, f, WHITE, stroke=int(f.size * 0.04),
                       outline=int(f.size * 0.085), outline_fill=(8, 8, 14))
    if stretch != 1.0:
        tall = layer.resize((W, int(W * stretch)), Image.BICUBIC)
        off = (tall.height - W) // 2
        layer = tall.crop((0, off, W, off + W))
    comp(im, layer)
    return downscale(im, (size, size))


# ---------------------------------------------------------------------------
# item icons
# ---------------------------------------------------------------------------

COMPONENTS = ["拳套", "暴风大剑", "反曲之弓", "无用大棒", "女神之泪", "巨人腰带", "锁子甲", "负极斗篷", "金铲铲"]

# (row, column) of the recipe grid -> item name
COMBINED = [
    ("窃贼手套", 1, 1), ("无尽之刃", 1, 2), ("最后的轻语", 1, 3), ("珠光护手", 1, 4), ("正义之手", 1, 5),
    ("伏击之爪", 1, 6), ("静止法衣", 1, 7), ("水银", 1, 8), ("暗星之心", 1, 9),
    ("死亡之刃", 2, 2), ("巨人杀手", 2, 3), ("海克斯科技枪", 2, 4), ("朔极之矛", 2, 5), ("基克的先驱", 2, 6),
    ("守护天使", 2, 7), ("饮血剑", 2, 8), ("破败王者之刃", 2, 9),
    ("疾射火炮", 3, 3), ("鬼索的狂暴之刃", 3, 4), ("斯塔缇克电刃", 3, 5), ("兹若特传送门", 3, 6),
    ("泰坦的坚决", 3, 7), ("卢安娜的飓风", 3, 8), ("刺客的利爪", 3, 9),
    ("灭世者的死亡之帽", 4, 4), ("卢登的回声", 4, 5), ("莫雷洛秘典", 4, 6), ("钢铁烈阳之匣", 4, 7),
    ("离子火花", 4, 8), ("战地机甲镀板", 4, 9),
    ("蓝霸符", 5, 5), ("救赎", 5, 6), ("冰霜之心", 5, 7), ("能量圣杯", 5, 8), ("星之守护者的挂坠", 5, 9),
    ("狂徒铠甲", 6, 6), ("红霸符", 6, 7), ("灵风", 6, 8), ("圣盾使的胸甲", 6, 9),
    ("棘刺背心", 7, 7), ("折剑者", 7, 8), ("奥德赛勋章", 7, 9),
    ("巨龙之爪", 8, 8), ("星神法球", 8, 9),
    ("自然之力", 9, 9),
]

ITEM_SIZE = {"蓝霸符": 128, "棘刺背心": 59, "泰坦的坚决": 59}

# symbol, base colour and the one or two characters shown on each icon
ITEM_STYLE = {
    "拳套": ("glove", (196, 120, 60), "拳套"),
    "暴风大剑": ("sword", (190, 196, 210), "大剑"),
    "反曲之弓": ("bow", (120, 170, 70), "弓"),
    "无用大棒": ("rod", (150, 80, 200), "大棒"),
    "女神之泪": ("tear", (60, 130, 230), "泪"),
    "巨人腰带": ("belt", (200, 90, 70), "腰带"),
    "锁子甲": ("armor", (150, 150, 160), "锁甲"),
    "负极斗篷": ("cloak", (90, 70, 170), "斗篷"),
    "金铲铲": ("spatula", (230, 190, 60), "铲"),
    "窃贼手套": ("glove", (220, 170, 60), "窃贼"),
    "无尽之刃": ("sword", (240, 200, 90), "无尽"),
    "最后的轻语": ("bow", (180, 200, 210), "轻语"),
    "珠光护手": ("gem", (120, 200, 240), "珠光"),
    "正义之手": ("star", (250, 220, 120), "正义"),
    "伏击之爪": ("claw", (90, 190, 170), "伏击"),
    "静止法衣": ("cloak", (150, 200, 240), "法衣"),
    "水银": ("drop", (200, 210, 225), "水银"),
    "暗星之心": ("heart", (110, 60, 160), "暗星"),
    "死亡之刃": ("sword", (200, 60, 60), "死刃"),
    "巨人杀手": ("axe", (210, 110, 60), "巨杀"),
    "海克斯科技枪": ("gun", (80, 180, 220), "科技"),
    "朔极之矛": ("spear", (80, 170, 140), "朔极"),
    "基克的先驱": ("flag", (220, 120, 40), "基克"),
    "守护天使": ("wing", (240, 230, 190), "天使"),
    "饮血剑": ("sword", (180, 30, 40), "饮血"),
    "破败王者之刃": ("crown", (110, 200, 170), "破败"),
    "疾射火炮": ("gun", (220, 150, 60), "火炮"),
    "鬼索的狂暴之刃": ("flame", (150, 80, 220), "鬼索"),
    "斯塔缇克电刃": ("bolt", (250, 220, 80), "电刃"),
    "兹若特传送门": ("portal", (170, 90, 230), "传送"),
    "泰坦的坚决": ("shield", (200, 150, 90), "泰坦"),
    "卢安娜的飓风": ("spiral", (110, 200, 120), "飓风"),
    "刺客的利爪": ("claw", (170, 50, 70), "刺客"),
    "灭世者的死亡之帽": ("hat", (120, 70, 190), "灭世"),
    "卢登的回声": ("orb", (90, 150, 240), "卢登"),
    "莫雷洛秘典": ("book", (170, 60, 110), "秘典"),
    "钢铁烈阳之匣": ("box", (230, 180, 90), "烈阳"),
    "离子火花": ("bolt", (90, 200, 250), "离子"),
    "战地机甲镀板": ("armor", (200, 120, 50), "机甲"),
    "蓝霸符": ("gem", (50, 110, 240), "蓝霸"),
    "救赎": ("heart", (120, 230, 160), "救赎"),
    "冰霜之心": ("snow", (170, 230, 250), "冰心"),
    "能量圣杯": ("cup", (230, 200, 110), "圣杯"),
    "星之守护者的挂坠": ("star", (240, 140, 200), "星守"),
    "狂徒铠甲": ("armor", (90, 190, 90), "狂徒"),
    "红霸符": ("flame", (230, 70, 50), "红霸"),
    "灵风": ("spiral", (170, 230, 230), "灵风"),
    "圣盾使的胸甲": ("shield", (230, 210, 130), "圣盾"),
    "棘刺背心": ("thorns", (130, 140, 110), "棘刺"),
    "折剑者": ("broken", (200, 200, 210), "折剑"),
    "奥德赛勋章": ("medal", (230, 180, 70), "奥德"),
    "巨龙之爪": ("claw", (220, 90, 60), "龙爪"),
    "星神法球": ("orb", (190, 140, 250), "星神"),
    "自然之力": ("leaf", (90, 200, 80), "自然"),
}

COMPONENT_FRAME = ((150, 170, 190), (70, 86, 104))   # steel family
COMBINED_FRAME = (GOLD, GOLD_DARK)                    # gold family


def make_item(name, size=None):
    size = size or ITEM_SIZE.get(name, 64)
    sym, col, short = ITEM_STYLE[name]
    is_comp = name in COMPONENTS
    S = 8 if size < 100 else 4
    W = size * S
    # background: dark tint of the item colour
    im = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    bg = radial((W, W), shade(col, 0.55), shade(col, 0.18))
    mask = rounded_mask((W, W), int(W * 0.14))
    im.paste(bg, (0, 0), mask)
    d = ImageDraw.Draw(im, "RGBA")
    # symbol in the upper part
    box = int(W * 0.62)
    SYMBOLS[sym](d, (W - box) // 2, int(W * 0.06), box, col, (10, 10, 16), max(2, W // 48))
    # name strip along the bottom
    strip_top = int(W * 0.58)
    strip = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    sd = ImageDraw.Draw(strip)
    sd.rectangle([0, strip_top, W, W], fill=(6, 8, 14, 170))
    comp(im, Image.composite(strip, Image.new("RGBA", (W, W), (0, 0, 0, 0)), mask))
    d = ImageDraw.Draw(im, "RGBA")
    f = fit_font(d, short, W * 0.84, (W - strip_top) * 0.86, int(W * 0.4), stroke_ratio=0.12)
    draw_text_centered(d, (W / 2, (strip_top + W) / 2 - W * 0.01), short, f, WHITE,
                       stroke=int(f.size * 0.04), outline=int(f.size * 0.10), outline_fill=(0, 0, 0))
    # frame: the family colour tells components from finished items
    light, dark = COMPONENT_FRAME if is_comp else COMBINED_FRAME
    fw = max(S * 2, int(W * 0.06))
    d.rounded_rectangle([0, 0, W - 1, W - 1], int(W * 0.14), outline=rgba(dark), width=fw)
    d.rounded_rectangle([fw // 3, fw // 3, W - 1 - fw // 3, W - 1 - fw // 3], int(W * 0.13), outline=rgba(light), width=fw // 2)
    if not is_comp:
        # small gem at the top centre marks a finished item
        g = int(W * 0.07)
        d.polygon([(W / 2, 0), (W / 2 + g, g), (W / 2, 2 * g), (W / 2 - g, g)], fill=rgba(CYAN), outline=(10, 10, 16, 255))
    return downscale(im, (size, size))


# ---------------------------------------------------------------------------
# plus sign
# ---------------------------------------------------------------------------

def make_plus(size=650):
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    arm = int(size * 0.24)
    r = arm // 3
    m = int(size * 0.06)
    c0 = (size - arm) // 2
    for box in ([m, c0, size - m, c0 + arm], [c0, m, c0 + arm, size - m]):
        d.rounded_rectangle([box[0] - 14, box[1] - 14, box[2] + 14, box[3] + 14], r + 14, fill=rgba(GOLD_DARK))
    for box in ([m, c0, size - m, c0 + arm], [c0, m, c0 + arm, size - m]):
        d.rounded_rectangle(box, r, fill=rgba(GOLD))
    # lighter bevel on the upper half of each arm
    hl = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    hd = ImageDraw.Draw(hl)
    hd.rounded_rectangle([m + 20, c0 + 18, size - m - 20, c0 + arm // 2], r // 2, fill=rgba(GOLD_LIGHT, 200))
    hd.rounded_rectangle([c0 + 18, m + 20, c0 + arm // 2, size - m - 20], r // 2, fill=rgba(GOLD_LIGHT, 200))
    comp(im, hl)
    return im


# ---------------------------------------------------------------------------
# shell pictures
# ---------------------------------------------------------------------------

GREEN = (46, 170, 96)
GREEN_DARK = (20, 96, 54)
LEAF = (92, 196, 110)


def wutong_leaf(d, cx, cy, r, fill, outline, width, vein):
    """A five-lobed parasol-tree leaf centred at (cx, cy) with radius r."""
    pts = []
    lobes = 5
    for k in range(200):
        a = -math.pi / 2 + 2 * math.pi * k / 200
        # lobes pointing up and sideways, a notch at the stem (bottom)
        rel = (a + math.pi / 2) % (2 * math.pi)
        lobe = 0.72 + 0.28 * abs(math.cos(lobes / 2 * (a + math.pi / 2)))
        notch = 1.0 - 0.45 * math.exp(-((rel - math.pi) / 0.28) ** 2)
        rr = r * lobe * notch
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(pts, fill=fill, outline=outline, width=width)
    # veins from the stem point to each lobe tip
    base = (cx, cy + r * 0.45)
    for k in range(lobes):
        a = -math.pi / 2 + 2 * math.pi * (k - 2) / lobes * 0.5 * 1.6
        tip = (cx + r * 0.85 * math.cos(a), cy + r * 0.85 * math.sin(a))
        d.line([base, tip], fill=vein, width=max(1, width))
    d.line([base, (cx, cy + r * 1.05)], fill=vein, width=max(1, width * 2))


def make_logo(size=48):
    S = 512 // size if size < 512 else 1
    W = size * max(S, 8)
    im = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    m = W * 0.03
    d.ellipse([m, m, W - m, W - m], fill=rgba(GOLD_DARK))
    d.ellipse([m + W * 0.035, m + W * 0.035, W - m - W * 0.035, W - m - W * 0.035], fill=rgba(GOLD_LIGHT))
    d.ellipse([m + W * 0.07, m + W * 0.07, W - m - W * 0.07, W - m - W * 0.07], fill=rgba(NAVY))
    bg = radial((W, W), (26, 58, 60), NAVY)
    circle = Image.new("L", (W, W), 0)
    ImageDraw.Draw(circle).ellipse([m + W * 0.08, m + W * 0.08, W - m - W * 0.08, W - m - W * 0.08], fill=255)
    im.paste(bg, (0, 0), circle)
    d = ImageDraw.Draw(im)
    wutong_leaf(d, W * 0.5, W * 0.45, W * 0.30, rgba(LEAF), rgba(GREEN_DARK), max(2, W // 80),
                rgba(GREEN_DARK))
    return downscale(im, (size, size))


def make_notice_icon(size=50):
    W = size * 8
    im = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.ellipse([W * 0.02, W * 0.02, W * 0.98, W * 0.98], fill=rgba(GREEN_DARK))
    d.ellipse([W * 0.06, W * 0.06, W * 0.94, W * 0.94], fill=rgba(GREEN))
    hl = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    ImageDraw.Draw(hl).ellipse([W * 0.16, W * 0.10, W * 0.84, W * 0.52], fill=(255, 255, 255, 40))
    comp(im, hl)
    d.line([(W * 0.27, W * 0.52), (W * 0.44, W * 0.69), (W * 0.74, W * 0.34)], fill=WHITE,
           width=int(W * 0.10), joint="curve")
    for p in [(W * 0.27, W * 0.52), (W * 0.74, W * 0.34)]:
        r = W * 0.05
        d.ellipse([p[0] - r, p[1] - r, p[0] + r, p[1] + r], fill=WHITE)
    return downscale(im, (size, size))


def dark_panel(size, radius=0, border=True, glow=True):
    w, h = size
    im = vgradient((w, h), NAVY2, NAVY).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    rnd = random.Random(w * 7919 + h)
    # sparse faint dots, like stars on a night sky
    for _ in range(w * h // 900):
        x, y = rnd.randrange(w), rnd.randrange(h)
        d.point((x, y), fill=(180, 220, 255, rnd.randrange(30, 90)))
    if glow:
        g = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        ImageDraw.Draw(g).ellipse([-w * 0.2, -h * 0.8, w * 1.2, h * 0.5], fill=rgba(CYAN, 26))
        comp(im, g.filter(ImageFilter.GaussianBlur(max(4, h // 8))))
    if border:
        d = ImageDraw.Draw(im, "RGBA")
        d.rectangle([0, 0, w - 1, h - 1], outline=rgba(GOLD), width=1)
        d.rectangle([2, 2, w - 3, h - 3], outline=rgba(GOLD_DARK, 160), width=1)
    return im


def make_notice_background():
    w, h = 400, 200
    im = dark_panel((w, h))
    d = ImageDraw.Draw(im, "RGBA")
    # corner ornaments
    for sx, sy in [(0, 0), (1, 0), (0, 1), (1, 1)]:
        x = 6 if sx == 0 else w - 7
        y = 6 if sy == 0 else h - 7
        dx = 1 if sx == 0 else -1
        dy = 1 if sy == 0 else -1
        d.line([(x, y + dy * 18), (x, y), (x + dx * 18, y)], fill=rgba(GOLD_LIGHT), width=2)
        d.polygon(polygon_regular(x + dx * 6, y + dy * 6, 3, 4), fill=rgba(CYAN))
    d.line([(24, 40), (w - 24, 40)], fill=rgba(GOLD, 110), width=1)
    return im


def make_title_background():
    # A light gold plate: the bar's title is written on it in black.
    w, h = 296, 32
    im = vgradient((w, h), (236, 222, 180), (196, 172, 112)).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    d.rectangle([0, 0, w - 1, h - 1], outline=rgba(GOLD_DARK), width=1)
    d.line([(2, 2), (w - 3, 2)], fill=(255, 250, 230, 180), width=1)
    for x in (10, w - 11):
        d.polygon(polygon_regular(x, h / 2, 4, 4), fill=rgba(GOLD_DARK))
    return im


def make_toggle_background():
    w, h = 150, 35
    S = 4
    im = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    body = vgradient((w * S, h * S), (36, 52, 78), (14, 22, 38))
    mask = rounded_mask((w * S, h * S), 8 * S)
    im.paste(body, (0, 0), mask)
    layer = Image.new("RGBA", im.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    d.rounded_rectangle([0, 0, w * S - 1, h * S - 1], 8 * S, outline=rgba(GOLD), width=2 * S)
    d.rounded_rectangle([3 * S, 3 * S, w * S - 1 - 3 * S, h * S - 1 - 3 * S], 6 * S, outline=rgba(GOLD_DARK, 150), width=S)
    d.line([(20 * S, 5 * S), ((w - 20) * S, 5 * S)], fill=(255, 255, 255, 40), width=S)
    comp(im, layer)
    return downscale(im, (w, h))


def make_separator(w, h):
    if h == 1:
        im = Image.new("RGBA", (w, 1))
        for x in range(w):
            t = abs(x - (w - 1) / 2) / ((w - 1) / 2)
            a = int(255 * (1 - t ** 3))
            im.putpixel((x, 0), rgba(mix(GOLD_LIGHT, GOLD_DARK, t), a))
        return im
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for x in range(w):
        t = abs(x - (w - 1) / 2) / ((w - 1) / 2)
        edge = 1 - t ** 3
        for y in range(h):
            dy = abs(y - (h - 1) / 2) / ((h - 1) / 2)
            core = 1.0 if dy < 0.3 else max(0.0, 1 - (dy - 0.3) / 0.7) * 0.5
            c = GOLD_LIGHT if dy < 0.3 else CYAN
            im.putpixel((x, y), rgba(c, int(255 * edge * core)))
    d = ImageDraw.Draw(im)
    cx, cy = w // 2, h // 2
    d.polygon([(cx - 8, cy), (cx, cy - 3), (cx + 8, cy), (cx, cy + 3)], fill=rgba(GOLD_LIGHT))
    return im


def make_pseudo_code(caption, accent, seed):
    """A decorative stand-in for a payment code.  It has no finder patterns,
    no timing lines and random dots, so no reader can decode it."""
    w, h = 248, 336
    S = 2
    im = Image.new("RGB", (w * S, h * S), WHITE)
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, w * S - 1, 64 * S], fill=accent)
    draw_text_centered(d, (w * S / 2, 32 * S), caption, font(30 * S), WHITE, stroke=S)
    # the square pattern
    q0x, q0y, q = 24 * S, 84 * S, 200 * S
    d.rounded_rectangle([q0x - 6 * S, q0y - 6 * S, q0x + q + 6 * S, q0y + q + 6 * S], 8 * S, outline=accent, width=3 * S)
    rnd = random.Random(seed)
    n = 29
    cell = q / n
    for r in range(n):
        for c in range(n):
            if rnd.random() < 0.47:
                x0, y0 = q0x + c * cell, q0y + r * cell
                d.ellipse([x0 + cell * 0.12, y0 + cell * 0.12, x0 + cell * 0.88, y0 + cell * 0.88], fill=(30, 30, 36))
    # round corner marks (deliberately not the square finder shape)
    for cx, cy in [(q0x + 3.5 * cell, q0y + 3.5 * cell), (q0x + q - 3.5 * cell, q0y + 3.5 * cell),
                   (q0x + 3.5 * cell, q0y + q - 3.5 * cell)]:
        rr = 3.8 * cell
        d.ellipse([cx - rr, cy - rr, cx + rr, cy + rr], fill=WHITE)
        d.ellipse([cx - rr * 0.9, cy - rr * 0.9, cx + rr * 0.9, cy + rr * 0.9], outline=accent, width=int(cell * 0.9))
        d.ellipse([cx - rr * 0.4, cy - rr * 0.4, cx + rr * 0.4, cy + rr * 0.4], fill=accent)
    # the sample badge in the middle
    bw, bh = 78 * S, 44 * S
    cx, cy = q0x + q / 2, q0y + q / 2
    d.rounded_rectangle([cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2], 8 * S, fill=WHITE, outline=accent, width=3 * S)
    draw_text_centered(d, (cx, cy), "示例", font(28 * S), (200, 30, 30), stroke=S)
    draw_text_centered(d, (w * S / 2, 306 * S), "示例图案 · 不可扫描", font(13 * S), (110, 110, 120))
    return downscale(im, (w, h))


def scenic(w, h, seed, warm):
    """A small painted landscape: sky gradient, sun, layered hills and a tree."""
    S = 2
    W, H = w * S, h * S
    rnd = random.Random(seed)
    top, bottom = ((250, 200, 150), (255, 236, 200)) if warm else ((120, 180, 230), (220, 240, 250))
    im = vgradient((W, H), top, bottom).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    sx, sy, sr = W * 0.72, H * 0.24, W * 0.11
    d.ellipse([sx - sr * 1.8, sy - sr * 1.8, sx + sr * 1.8, sy + sr * 1.8], fill=(255, 250, 220, 70))
    d.ellipse([sx - sr, sy - sr, sx + sr, sy + sr], fill=(255, 244, 200, 255) if warm else (255, 255, 240, 255))
    layers = [((90, 140, 120), 0.50), ((60, 120, 90), 0.62), ((40, 96, 70), 0.76)]
    for col, base in layers:
        pts = [(0, H)]
        ph = rnd.random() * 6
        for k in range(0, 41):
            x = W * k / 40
            y = H * base + math.sin(k * 0.35 + ph) * H * 0.04 + math.sin(k * 0.9 + ph * 2) * H * 0.015
            pts.append((x, y))
        pts.append((W, H))
        d.polygon(pts, fill=rgba(col))
    # a parasol tree on the right-hand hill
    tx, ty = W * 0.30, H * 0.74
    d.line([(tx, ty), (tx, ty - H * 0.22)], fill=(90, 64, 40, 255), width=int(W * 0.03))
    for k in range(6):
        a = -math.pi / 2 + (k - 2.5) * 0.42
        cx = tx + math.cos(a) * W * 0.12
        cy = ty - H * 0.24 + math.sin(a) * H * 0.06
        wutong_leaf(d, cx, cy, W * 0.09, (70 + 12 * k, 170, 90, 255), (30, 90, 50, 255), max(1, S), (30, 90, 50, 255))
    # birds
    for _ in range(4):
        bx, by = rnd.uniform(W * 0.1, W * 0.9), rnd.uniform(H * 0.08, H * 0.35)
        bs = rnd.uniform(6, 10) * S
        d.arc([bx - bs, by - bs / 2, bx, by + bs / 2], 200, 340, fill=(60, 60, 70, 255), width=S)
        d.arc([bx, by - bs / 2, bx + bs, by + bs / 2], 200, 340, fill=(60, 60, 70, 255), width=S)
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=3 * S)
    return downscale(im, (w, h)).convert("RGB")


def make_arrow(w, h, direction):
    """Gold arrow on transparent: 'right', 'down', 'curve' (curving to the right)."""
    S = 8
    W, H = w * S, h * S
    im = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    col = rgba((235, 120, 40))
    edge = rgba((120, 50, 10))
    if direction == "right":
        pts = [(0.04, 0.36), (0.58, 0.36), (0.58, 0.08), (0.96, 0.5), (0.58, 0.92), (0.58, 0.64), (0.04, 0.64)]
        d.polygon([(u * W, v * H) for u, v in pts], fill=col, outline=edge, width=S)
    elif direction == "down":
        pts = [(0.36, 0.04), (0.64, 0.04), (0.64, 0.58), (0.92, 0.58), (0.5, 0.96), (0.08, 0.58), (0.36, 0.58)]
        d.polygon([(u * W, v * H) for u, v in pts], fill=col, outline=edge, width=S)
    else:
        d.arc([W * 0.06, H * 0.20, W * 0.90, H * 1.60], 190, 300, fill=edge, width=int(H * 0.24))
        d.arc([W * 0.06, H * 0.20, W * 0.90, H * 1.60], 190, 300, fill=col, width=int(H * 0.16))
        d.polygon([(W * 0.98, H * 0.34), (W * 0.66, H * 0.06), (W * 0.64, H * 0.62)], fill=col, outline=edge, width=S)
    return downscale(im, (w, h))


def poster_art(d, cx, cy, r, S):
    """Cup of tea with a heart above it, inside a wreath of leaves."""
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 244, 230, 255))
    d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=rgba(GOLD_LIGHT), width=2 * S)
    # steam
    for k in (-1, 0, 1):
        sx = cx + k * r * 0.18
        pts = [(sx + math.sin(t / 6 * math.pi * 2) * r * 0.05, cy - r * 0.30 - t * r * 0.05) for t in range(7)]
        d.line(pts, fill=(200, 180, 170, 255), width=2 * S, joint="curve")
    sym_cup(d, int(cx - r * 0.45), int(cy - r * 0.25), int(r * 0.9), (236, 170, 110), (110, 70, 40), 3 * S)
    sym_heart(d, int(cx - r * 0.17), int(cy - r * 0.78), int(r * 0.34), (230, 70, 90), (140, 30, 40), 2 * S)
    # wreath: leaves along the circle, leaving the top open
    n = 14
    for k in range(n):
        a = math.radians(-30 + 240 * k / (n - 1))
        lx = cx + math.cos(a) * r * 1.08
        ly = cy + math.sin(a) * r * 1.08
        ls = r * 0.30
        col = (100 + (k % 3) * 20, 180 + (k % 2) * 20, 100)
        sym_leaf(d, int(lx - ls / 2), int(ly - ls / 2), int(ls), col, (40, 110, 50), S)


def poster(w, h, heading, lines, seed):
    """White poster: heading, a drawn picture, a few lines of thanks."""
    S = 2
    W, H = w * S, h * S
    rnd = random.Random(seed)
    im = Image.new("RGB", (W, H), WHITE)
    d = ImageDraw.Draw(im, "RGBA")
    # soft confetti
    for _ in range(70):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(3, 9) * S
        c = rnd.choice([(255, 190, 190), (190, 220, 255), (200, 240, 200), (255, 230, 170)])
        d.ellipse([x - r, y - r, x + r, y + r], fill=rgba(c, 150))
    d.rectangle([10 * S, 10 * S, W - 10 * S, H - 10 * S], outline=rgba(GOLD), width=4 * S)
    d.rectangle([18 * S, 18 * S, W - 18 * S, H - 18 * S], outline=rgba(GOLD_LIGHT), width=S)
    landscape = w > h
    if landscape:
        # picture on the left, heading and text on the right
        r = H * 0.26
        poster_art(d, W * 0.23, H * 0.52, r, S)
        tx, tw = W * 0.71, W * 0.44
        hf = fit_font(d, heading, tw, H * 0.14, int(H * 0.11), stroke_ratio=0.05)
        draw_text_centered(d, (tx, H * 0.30), heading, hf, (200, 60, 50), stroke=max(1, hf.size // 28))
        d.line([(tx - tw * 0.4, H * 0.42), (tx + tw * 0.4, H * 0.42)], fill=rgba(GOLD), width=2 * S)
        y = H * 0.54
        f = min((fit_font(d, ln, tw * 0.9, H * 0.07, int(H * 0.055)) for ln in lines), key=lambda x: x.size)
        for line in lines:
            draw_text_centered(d, (tx, y), line, f, (60, 60, 70))
            y += f.size * 1.8
    else:
        hf = fit_font(d, heading, W * 0.80, H * 0.10, int(W * 0.12), stroke_ratio=0.05)
        draw_text_centered(d, (W / 2, H * 0.12), heading, hf, (200, 60, 50), stroke=max(1, hf.size // 28))
        poster_art(d, W / 2, H * 0.45, W * 0.28, S)
        y = H * 0.76
        f = min((fit_font(d, ln, W * 0.84, H * 0.05, int(W * 0.055)) for ln in lines), key=lambda x: x.size)
        for line in lines:
            draw_text_centered(d, (W / 2, y), line, f, (60, 60, 70))
            y += f.size * 1.8
    return downscale(im, (w, h))


def make_button_frame():
    w, h = 249, 52
    S = 4
    W, H = w * S, h * S
    im = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(im, "RGBA")
    m = 4 * S
    d.rounded_rectangle([m, m, W - m, H - m], 10 * S, outline=rgba(GOLD), width=2 * S)
    d.rounded_rectangle([m + 4 * S, m + 4 * S, W - m - 4 * S, H - m - 4 * S], 7 * S, outline=rgba(GOLD_DARK), width=S)
    for sx in (0, 1):
        x = m if sx == 0 else W - m
        dx = 1 if sx == 0 else -1
        d.polygon([(x - dx * 3 * S, H / 2), (x + dx * 6 * S, H / 2 - 9 * S), (x + dx * 15 * S, H / 2), (x + dx * 6 * S, H / 2 + 9 * S)],
                  fill=rgba(GOLD_LIGHT), outline=rgba(GOLD_DARK))
        d.polygon([(x + dx * 3 * S, H / 2), (x + dx * 6 * S, H / 2 - 4 * S), (x + dx * 9 * S, H / 2), (x + dx * 6 * S, H / 2 + 4 * S)],
                  fill=rgba(CYAN))
    d.line([(W * 0.3, m), (W * 0.7, m)], fill=rgba(GOLD_LIGHT), width=3 * S)
    d.line([(W * 0.3, H - m), (W * 0.7, H - m)], fill=rgba(GOLD_LIGHT), width=3 * S)
    return downscale(im, (w, h))


def make_close_mark(size=30, ring=False, colour=(200, 200, 200)):
    S = 8
    W = size * S
    im = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    if ring:
        d.ellipse([W * 0.05, W * 0.05, W * 0.95, W * 0.95], fill=(20, 24, 34, 200), outline=rgba(colour), width=int(W * 0.07))
        a, b = W * 0.33, W * 0.67
        wd = int(W * 0.09)
    else:
        a, b = W * 0.22, W * 0.78
        wd = int(W * 0.12)
    d.line([(a, a), (b, b)], fill=rgba(colour), width=wd)
    d.line([(a, b), (b, a)], fill=rgba(colour), width=wd)
    for p in [(a, a), (b, b), (a, b), (b, a)]:
        r = wd / 2
        d.ellipse([p[0] - r, p[1] - r, p[0] + r, p[1] + r], fill=rgba(colour))
    return downscale(im, (size, size))


def make_version_icon(size=16):
    S = 16
    W = size * S
    im = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.ellipse([W * 0.02, W * 0.02, W * 0.98, W * 0.98], fill=rgba((230, 150, 40)))
    d.rounded_rectangle([W * 0.43, W * 0.18, W * 0.57, W * 0.62], int(W * 0.06), fill=WHITE)
    d.ellipse([W * 0.42, W * 0.68, W * 0.58, W * 0.84], fill=WHITE)
    return downscale(im, (size, size))


def make_page_close(size=40):
    S = 8
    W = size * S
    im = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([W * 0.08, W * 0.08, W * 0.92, W * 0.92], int(W * 0.16), fill=rgba((120, 30, 36)), outline=rgba(GOLD), width=int(W * 0.05))
    hl = vgradient((int(W * 0.72), int(W * 0.36)), (255, 255, 255), (255, 255, 255))
    hl.putalpha(vgradient(hl.size, (60, 60, 60), (0, 0, 0)).getchannel("R"))
    hm = rounded_mask(hl.size, int(W * 0.12))
    hl.putalpha(Image.composite(hl.getchannel("A"), Image.new("L", hl.size, 0), hm))
    comp(im, hl, (int(W * 0.14), int(W * 0.14)))
    d = ImageDraw.Draw(im)
    a, b = W * 0.32, W * 0.68
    wd = int(W * 0.10)
    d.line([(a, a), (b, b)], fill=WHITE, width=wd)
    d.line([(a, b), (b, a)], fill=WHITE, width=wd)
    return downscale(im, (size, size))


# ---------------------------------------------------------------------------
# lineup page pictures
# ---------------------------------------------------------------------------

# Per page: title, early+mid champions, late champions (None = a champion
# with no portrait, drawn as a named empty hex), core items, traits, and the
# pixel sizes of its template pictures.
PAGES = {
    1: dict(title="星守圣盾暗星魔法使", early=["卡牌大师", "佐伊", "狐狸", "辛德拉", "妮寇"],
            late=["皇子", "佐伊", "狐狸", "妮寇", "辛德拉", "索拉卡", "风女", "泽拉斯"],
            items=["蓝霸符", "灭世者的死亡之帽", "守护天使", "棘刺背心", "离子火花"],
            traits=[("星之守护者", 3), ("圣盾使", 2), ("暗星", 2), ("法师", 2)],
            positioning=(828, 533), replace=(274, 96), priority=(184, 46)),
    2: dict(title="暗星狙神圣盾秘术使", early=["皇子", "洛", "寒冰", "小丑", "烬"],
            late=["皇子", "洛", "寒冰", "卡尔玛", "小丑", "烬", "小鱼人", "索拉卡"],
            items=["无尽之刃", "最后的轻语", "守护天使", "饮血剑", "疾射火炮"],
            traits=[("暗星", 4), ("狙神", 2), ("圣盾使", 2), ("秘术师", 2)],
            positioning=(833, 534), replace=(136, 47), priority=(186, 59)),
    3: dict(title="奥德赛未来剑刺", early=["魔腾", "慎", "亚索", "劫", "剑圣"],
            late=["慎", "亚索", "劫", "剑圣", "小鱼人", "刀妹", "锐雯"],
            items=["鬼索的狂暴之刃", "疾射火炮", "水银", "破败王者之刃", "窃贼手套"],
            traits=[("奥德赛", 3), ("未来战士", 2), ("剑士", 3), ("刺客", 2)],
            positioning=(828, 470), replace=(168, 113), priority=(188, 55)),
    4: dict(title="暗星重装未来狙星神师", early=["铁男", "巴德", "杰斯", "卡尔玛", "烬"],
            late=["皇子", "铁男", "寒冰", "卡尔玛", "烬", "猴子", "璐璐", "锤石"],
            items=["无尽之刃", "最后的轻语", "守护天使", "棘刺背心", "狂徒铠甲"],
            traits=[("暗星", 2), ("重装战士", 2), ("未来战士", 2), ("狙神", 2), ("星神", 2)],
            positioning=(709, 482), replace=(232, 47), priority=(188, 53)),
    5: dict(title="战地圣盾秘术星神", early=["大嘴", "洛", "赵信", "巴德", "蛇女"],
            late=["洛", "赵信", "寒冰", "蛇女", "卡尔玛", "索拉卡", "璐璐", "厄加特"],
            items=["蓝霸符", "莫雷洛秘典", "圣盾使的胸甲", "棘刺背心", "巨龙之爪"],
            traits=[("战地机甲", 2), ("圣盾使", 4), ("秘术师", 2), ("星神", 2)],
            positioning=(708, 431), replace=(214, 88), priority=(187, 51)),
    6: dict(title="未来六源破法剑", early=["日女", "机器人", "卢锡安", "伊泽瑞尔", "皮城执法官"],
            late=["剑姬", "日女", "慎", "薇恩", "皮城执法官", "刀妹", "艾克", "锤石"],
            items=["无尽之刃", "最后的轻语", "守护天使", "离子火花", "红霸符"],
            traits=[("源计划", 6), ("未来战士", 2), ("破法战士", 2), ("剑士", 3)],
            positioning=(705, 435), replace=(165, 98), priority=(181, 46)),
    7: dict(title="奥德赛爆破强袭未来斗", early=["炸弹人", "石头人", "机器人", "伊泽瑞尔", "金克丝"],
            late=["石头人", "炸弹人", "机器人", "亚索", "伊泽瑞尔", "剑圣", "金克丝", "龙王", "船长"],
            items=["巨人杀手", "红霸符", "守护天使", "离子火花", "灭世者的死亡之帽"],
            traits=[("奥德赛", 3), ("爆破专家", 2), ("强袭枪手", 2), ("未来战士", 2), ("斗士", 2)],
            positioning=(710, 480), replace=(339, 92), priority=(184, 49)),
    8: dict(title="暗星重装秘术师", early=["诺手", "铁男", "巴德", "蛇女", "杰斯"],
            late=["铁男", "泰坦", "杰斯", "蛇女", "卡尔玛", "索拉卡", "猴子", "璐璐"],
            items=["蓝霸符", "莫雷洛秘典", "疾射火炮", "巨龙之爪", "离子火花"],
            traits=[("暗星", 4), ("重装战士", 2), ("秘术师", 2)],
            positioning=(697, 432), replace=(222, 87), priority=(184, 49)),
    9: dict(title="宇航员重装狙星神", early=["铁男", "泰坦", "巴德", "烬", "提莫"],
            late=["皮城女警", "泰坦", "寒冰", "纳尔", "烬", "提莫", "猴子", "璐璐"],
            items=["无尽之刃", "最后的轻语", "守护天使", "蓝霸符", "灭世者的死亡之帽"],
            traits=[("宇航员", 3), ("重装战士", 2), ("狙神", 2), ("星神", 2)],
            positioning=(826, 534), replace=(212, 94), priority=(195, 54)),
    10: dict(title="未来圣盾星剑士", early=["皮城女警", "剑姬", "皇子", "逆羽", "慎"],
             late=["剑姬", "皇子", "逆羽", "洛", "慎", "剑圣", "刀妹", "锐雯"],
             items=["无尽之刃", "最后的轻语", "水银", "棘刺背心", "离子火花"],
             traits=[("剑士", 6), ("圣盾使", 4), ("未来战士", 2), ("星神", 2)],
             positioning=(826, 480), replace=(323, 93), priority=(185, 56)),
    11: dict(title="银河魔法爆破刺", early=["魔腾", "安妮", "兰博", "小鱼人", "维克托"],
             late=["安妮", "蛇女", "兰博", "小鱼人", "维克托", "索拉卡", "艾克", "船长"],
             items=["蓝霸符", "莫雷洛秘典", "窃贼手套", "棘刺背心", "离子火花"],
             traits=[("银河魔装机神", 3), ("法师", 4), ("爆破专家", 2), ("刺客", 2)],
             positioning=(770, 349), replace=(210, 86), priority=(175, 47)),
    12: dict(title="暗星重装未来战士", early=["铁男", "巴德", "杰斯", "卡尔玛", "烬"],
             late=["铁男", "寒冰", "卡尔玛", "烬", "猴子", "璐璐", "锤石", "泽拉斯"],
             items=["无尽之刃", "最后的轻语", "守护天使", "鬼索的狂暴之刃", "水银"],
             traits=[("暗星", 4), ("重装战士", 2), ("未来战士", 2)],
             positioning=(815, 504), replace=(311, 85), priority=(185, 49)),
    13: dict(title="未来战地机甲强袭斗", early=["俄洛伊", "机器人", "大嘴", "巴德", "伊泽瑞尔"],
             late=["俄洛伊", "魔腾", "机器人", "大嘴", "蛇女", "伊泽瑞尔", "维克托", "厄加特"],
             items=["巨人杀手", "红霸符", "卢安娜的飓风", "棘刺背心", "离子火花"],
             traits=[("战地机甲", 4), ("未来战士", 2), ("强袭枪手", 2), ("斗士", 2)],
             positioning=(704, 426), replace=(182, 47), priority=(182, 53)),
    14: dict(title="圣盾龙王", early=["皇子", "赵信", "洛", "卡尔玛", "蛇女", "妮寇"],
             late=["厄加特", "龙王", "皇子", "赵信", "洛", "寒冰", "妮寇", "索拉卡", "璐璐"],
             items=[], traits=[("圣盾使", 6), ("重装战士", 2), ("秘术师", 2), ("星神", 2)],
             positioning=(432, 255), banner=(490, 96), heading=True),
    15: dict(title="霞洛星神剑", early=["皇子", "剑姬", "逆羽", "慎", "洛", "伊泽瑞尔"],
             late=["皇子", "剑姬", "逆羽", "洛", "刀妹", "艾克", "慎", "剑圣", "锐雯"],
             items=[], traits=[("星神", 4), ("剑士", 6), ("源计划", 3), ("圣盾使", 2), ("重装战士", 2)],
             positioning=(421, 205), banner=(598, 97), heading=True),
    16: dict(title="宇航员斗枪", early=["日女", "男枪", "剑姬", "卢锡安", "机器人", "泰坦"],
             late=["伊泽瑞尔", "纳尔", "金克丝", "石头人", "泰坦", "巴德", "索拉卡", "猴子", "龙王"],
             items=[], traits=[("宇航员", 3), ("斗士", 2), ("强袭枪手", 2), ("奥德赛", 3),
                                ("秘术师", 2), ("重装战士", 2), ("星舰龙神", 1)],
             positioning=(420, 199), banner=(876, 48), heading=False),
    17: dict(title="源计划狙神", early=["皮城女警", "波比", "日女", "剑姬", "薇恩", "卢锡安"],
             late=["薇恩", "刀妹", "艾克", "日女", "剑姬", "寒冰", "皮城执法官", "猴子", "锤石"],
             items=[], traits=[("源计划", 6), ("狙神", 2), ("重装战士", 2), ("剑士", 2), ("星神", 2)],
             positioning=(424, 206), banner=(631, 47), heading=False),
    18: dict(title="新圣盾秘星神", early=["卡牌大师", "皮城女警", "波比", "日女", "皇子", "赵信"],
             late=["赵信", "蛇女", "厄加特", "皇子", "洛", "寒冰", "卡尔玛", "索拉卡", "璐璐"],
             items=[], traits=[("圣盾使", 6), ("星神", 4), ("秘术师", 2), ("暗星", 2), ("狙神", 2)],
             positioning=(419, 195), banner=(589, 46), heading=False),
    19: dict(title="我不是锤神", early=["皮城女警", "日女", "波比", "卡牌大师", "佐伊"],
             late=["波比", "卡牌大师", "佐伊", ("光辉",), "辛德拉", ("大眼睛",), "猴子", "泽拉斯"],
             items=[], traits=[("星之守护者", 3), ("法师", 2), ("秘术师", 2), ("重装战士", 2)],
             positioning=(709, 461), replace=(205, 92), traits_under_board=True),
}

# Where each unit of the late lineup stands: (row, column) on the 4x7 board,
# front row first.  Tanks go to the front, carries to the back corners.
PLACEMENT = [(0, 3), (0, 1), (0, 5), (1, 2), (3, 0), (3, 6), (2, 3), (3, 2), (1, 4)]


def hex_points(cx, cy, r):
    return [(cx + r * math.cos(math.pi / 6 + math.pi / 3 * k),
             cy + r * math.sin(math.pi / 6 + math.pi / 3 * k)) for k in range(6)]


def portrait_tile(name, px):
    """Portrait scaled for a board or a strip, with a round-cornered mask."""
    img = PORTRAITS[name].resize((px, px), Image.LANCZOS)
    return img


def trait_badge(d, x, y, h, name, count, S):
    """A hexagonal count badge followed by the trait name."""
    r = h * 0.48
    cx, cy = x + r, y + h / 2
    tier = (200, 140, 60) if count < 3 else ((190, 200, 215) if count < 5 else (235, 200, 90))
    d.polygon(hex_points(cx, cy, r), fill=rgba(shade(tier, 0.45)), outline=rgba(tier), width=max(1, S * 2))
    nf = font(int(h * 0.52), latin=True)
    draw_text_centered(d, (cx, cy), str(count), nf, WHITE, outline=max(1, S), outline_fill=BLACK)
    tf = font(int(h * 0.50))
    tw, th, b = text_size(d, name, tf)
    d.text((cx + r * 1.25 - b[0], cy - th / 2 - b[1]), name, font=tf, fill=rgba(GOLD_LIGHT))
    return cx + r * 1.25 + tw


def badge_width(d, h, name, S):
    r = h * 0.48
    tw, _, _ = text_size(d, name, font(int(h * 0.50)))
    return 2 * r + r * 0.25 + tw


def draw_board(w, h, page):
    S = 2
    W, H = w * S, h * S
    data = PAGES[page]
    im = vgradient((W, H), (22, 30, 46), (10, 14, 24)).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    trait_h = 0
    if data.get("traits_under_board") or (h > 300 and "banner" not in data):
        trait_h = int(H * 0.12)
    title_h = int(H * 0.09) if h > 300 else 0
    if title_h:
        tf = fit_font(d, data["title"] + " · 站位", W * 0.8, title_h * 0.8, int(title_h * 0.7))
        draw_text_centered(d, (W / 2, title_h * 0.6), data["title"] + " · 站位", tf, rgba(GOLD_LIGHT))
    area_top = title_h + int(H * 0.02)
    area_h = H - area_top - trait_h - int(H * 0.03)
    # pointy-top hexes: 7 per row plus half a hex of stagger; 4 rows
    r = min(W * 0.96 / (7.5 * math.sqrt(3)), area_h / 6.6)
    hw = math.sqrt(3) * r
    board_w = 7.5 * hw
    board_h = 2 * r + 3 * 1.5 * r
    ox = (W - board_w) / 2 + hw / 2
    oy = area_top + (area_h - board_h) / 2 + r
    centres = {}
    for row in range(4):
        # row 0 is the front line: it is drawn at the top of the picture
        for col in range(7):
            cx = ox + col * hw + (hw / 2 if row % 2 else 0)
            cy = oy + row * 1.5 * r
            centres[(row, col)] = (cx, cy)
            d.polygon(hex_points(cx, cy, r * 0.95), fill=(34, 48, 72, 255), outline=(70, 96, 130, 255))
            d.polygon(hex_points(cx, cy, r * 0.80), outline=(48, 66, 96, 255))
    # units
    late = data["late"]
    px = int(r * 1.05)
    nf = font(max(10, int(r * 0.34)))
    for k, unit in enumerate(late):
        cx, cy = centres[PLACEMENT[k]]
        d.polygon(hex_points(cx, cy, r * 0.95), fill=(40, 70, 96, 255), outline=rgba(CYAN), width=max(1, S))
        if isinstance(unit, tuple):
            label = unit[0]
            d.polygon(hex_points(cx, cy - r * 0.12, r * 0.55), outline=rgba(GOLD_LIGHT), width=S)
            qf = font(int(r * 0.55), latin=True)
            draw_text_centered(d, (cx, cy - r * 0.12), "?", qf, rgba(GOLD_LIGHT))
        else:
            label = unit
            tile = portrait_tile(unit, px)
            comp(im, tile, (int(cx - px / 2), int(cy - r * 0.12 - px / 2)))
            d = ImageDraw.Draw(im, "RGBA")
        tw, th, b = text_size(d, label, nf, S)
        ty = cy + r * 0.50
        d.rounded_rectangle([cx - tw / 2 - 3 * S, ty - th / 2 - 2 * S, cx + tw / 2 + 3 * S, ty + th / 2 + 2 * S], 3 * S, fill=(0, 0, 0, 170))
        draw_text_centered(d, (cx, ty), label, nf, WHITE)
    # labels for front and back
    lf = font(max(10, int(r * 0.28)))
    if W > 600:
        d.text((6 * S, oy - r * 0.3), "前排", font=lf, fill=rgba(GOLD, 200))
        d.text((6 * S, oy + 4.5 * r - r * 0.3), "后排", font=lf, fill=rgba(GOLD, 200))
    if trait_h:
        ty0 = H - trait_h - int(H * 0.01)
        d.rectangle([0, ty0, W, H], fill=(8, 10, 18, 220))
        d.line([(0, ty0), (W, ty0)], fill=rgba(GOLD), width=S)
        bh = trait_h * 0.62
        total = sum(badge_width(d, bh, n, S) for n, _ in data["traits"]) + (len(data["traits"]) - 1) * bh * 0.9
        x = (W - total) / 2
        for n, c in data["traits"]:
            x = trait_badge(d, x, ty0 + (trait_h - bh) / 2, bh, n, c, S) + bh * 0.9
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=2 * S)
    return downscale(im, (w, h))


def replaceable_names(page, n):
    data = PAGES[page]
    late = [u for u in data["late"] if not isinstance(u, tuple)]
    cands = [c for c in data["early"] if c not in late] + late[::-1]
    out = []
    for c in cands:
        if c not in out:
            out.append(c)
    return out[:n]


def draw_replace(w, h, page):
    S = 3
    W, H = w * S, h * S
    im = vgradient((W, H), (26, 34, 52), (12, 16, 26)).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    if page == 19:
        # two swaps: two portraits, an arrow, two portraits
        rows = [(["皮城女警", "日女"], ["辛德拉", "泽拉斯"]), (["波比", "佐伊"], ["猴子", "卡牌大师"])]
        gap = H * 0.06
        t = (H - 3 * gap) / 2
        for ri, (a, b) in enumerate(rows):
            y = gap + ri * (t + gap)
            xs = [W * 0.04, W * 0.04 + t * 1.08, W * 0.96 - 2 * t - t * 0.08, W * 0.96 - t]
            for x, nme in zip(xs, a + b):
                comp(im, portrait_tile(nme, int(t)), (int(x), int(y)))
            d = ImageDraw.Draw(im, "RGBA")
            ax0, ax1 = xs[1] + t + W * 0.03, xs[2] - W * 0.03
            my = y + t / 2
            d.line([(ax0, my), (ax1 - t * 0.3, my)], fill=rgba(GOLD_LIGHT), width=int(t * 0.12))
            d.polygon([(ax1, my), (ax1 - t * 0.34, my - t * 0.24), (ax1 - t * 0.34, my + t * 0.24)], fill=rgba(GOLD_LIGHT))
        d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=S)
        return downscale(im, (w, h))
    aspect = w / h
    n = 2 if aspect < 2.5 else (3 if aspect < 3.6 else 4)
    cap_h = H * 0.30
    tile = int(min(H - cap_h - H * 0.10, (W * 0.92) / (n * 1.15)))
    names = replaceable_names(page, n)
    total = n * tile + (n - 1) * tile * 0.15
    x = (W - total) / 2
    y = cap_h + (H - cap_h - tile) / 2
    for nme in names:
        comp(im, portrait_tile(nme, tile), (int(x), int(y)))
        x += tile * 1.15
    d = ImageDraw.Draw(im, "RGBA")
    cf = fit_font(d, "可替换", W * 0.6, cap_h * 0.8, int(cap_h * 0.75))
    draw_text_centered(d, (W / 2, cap_h * 0.55), "可替换", cf, rgba(GOLD_LIGHT))
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=S)
    return downscale(im, (w, h))


def draw_priority(w, h, page):
    S = 3
    W, H = w * S, h * S
    im = vgradient((W, H), (26, 34, 52), (12, 16, 26)).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    items = PAGES[page]["items"]
    n = 4 if w / h >= 3.5 else 3
    items = items[:n]
    gap_ratio = 0.42
    tile = int(min(H * 0.84, W * 0.96 / (n + (n - 1) * gap_ratio)))
    total = n * tile + (n - 1) * tile * gap_ratio
    x = (W - total) / 2
    y = (H - tile) / 2
    gf = font(int(tile * 0.42), latin=True)
    for k, it in enumerate(items):
        comp(im, ITEMS[it].resize((tile, tile), Image.LANCZOS), (int(x), int(y)))
        d = ImageDraw.Draw(im, "RGBA")
        x += tile
        if k < n - 1:
            draw_text_centered(d, (x + tile * gap_ratio / 2, H / 2), ">", gf, rgba(CYAN), outline=S, outline_fill=BLACK)
            x += tile * gap_ratio
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=S)
    return downscale(im, (w, h))


def draw_banner(w, h, page):
    S = 2
    W, H = w * S, h * S
    data = PAGES[page]
    im = hgradient((W, H), (60, 40, 90), (16, 60, 90)).convert("RGB")
    g = vgradient((W, H), (255, 255, 255), (0, 0, 0))
    g.putalpha(40)
    comp(im, g)
    d = ImageDraw.Draw(im, "RGBA")
    traits = data["traits"]
    if data.get("heading"):
        head_h = H * 0.42
        hf = fit_font(d, data["title"], W * 0.9, head_h * 0.8, int(head_h * 0.75))
        draw_text_centered(d, (W / 2, head_h * 0.55), data["title"], hf, rgba(GOLD_LIGHT), outline=S, outline_fill=BLACK)
        d.line([(W * 0.1, head_h), (W * 0.9, head_h)], fill=rgba(GOLD, 180), width=S)
        top = head_h
    else:
        top = 0
    bh = (H - top) * 0.66
    widths = [badge_width(d, bh, n_, S) for n_, _ in traits]
    gap = bh * 0.7
    total = sum(widths) + gap * (len(traits) - 1)
    if total > W * 0.96:
        bh *= W * 0.96 / total
        widths = [badge_width(d, bh, n_, S) for n_, _ in traits]
        gap = bh * 0.7
        total = sum(widths) + gap * (len(traits) - 1)
    x = (W - total) / 2
    for n_, c in traits:
        x = trait_badge(d, x, top + (H - top - bh) / 2, bh, n_, c, S) + gap
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=S)
    return downscale(im, (w, h))


# ---------------------------------------------------------------------------
# main
# ---------------------------------------------------------------------------

PORTRAITS = {}
ITEMS = {}


def item_names():
    return COMPONENTS + [n for n, _, _ in COMBINED]


def main():
    written = []
    for i, name in enumerate(CHAMPIONS):
        PORTRAITS[name] = make_portrait(name, i)
        written.append(save_png(PORTRAITS[name], f"champions/{name}.png"))
    for name in item_names():
        ITEMS[name] = make_item(name)
        written.append(save_png(ITEMS[name], f"items/{name}.png"))
    written.append(save_png(make_plus(), "plus_sign.png"))

    sh = "shell/"
    written.append(save_png(make_notice_icon(), sh + "notice_icon.png"))
    written.append(save_png(make_notice_background(), sh + "notice_background.png"))
    written.append(save_png(make_title_background(), sh + "title_background.png"))
    written.append(save_png(make_logo(48), sh + "logo.png"))
    for s in (16, 24, 32, 48):
        written.append(save_png(make_logo(s), sh + f"app_icon_{s}.png"))
    written.append(save_png(make_toggle_background(), sh + "toggle_background.png"))
    written.append(save_png(make_separator(449, 1), sh + "separator_449.png"))
    written.append(save_png(make_separator(512, 6), sh + "separator_512.png"))
    written.append(save_png(make_separator(813, 1), sh + "separator_813.png"))
    written.append(save_jpg(make_pseudo_code("支付宝", (22, 119, 255), 11), sh + "donation_code_1.jpg"))
    written.append(save_jpg(make_pseudo_code("微信", (9, 187, 7), 22), sh + "donation_code_2.jpg"))
    written.append(save_jpg(scenic(200, 280, 31, warm=True), sh + "appeal_photo_1.jpg"))
    written.append(save_jpg(scenic(203, 304, 32, warm=False), sh + "appeal_photo_2.jpg"))
    written.append(save_png(make_arrow(43, 38, "curve"), sh + "appeal_arrow_1.png"))
    written.append(save_png(make_arrow(22, 14, "right"), sh + "appeal_arrow_2.png"))
    written.append(save_png(make_arrow(14, 22, "down"), sh + "appeal_arrow_3.png"))
    written.append(save_png(poster(527, 724, "感谢您的支持", ["每一份心意都让青梧棋鉴走得更远", "我们会继续更新阵容与攻略"], 41),
                            sh + "appeal_poster_1.png"))
    written.append(save_png(poster(1162, 750, "谢谢你，支持青梧棋鉴", ["你的支持是我们持续更新的动力", "祝你把把吃鸡，好运连连"], 42),
                            sh + "appeal_poster_2.png"))
    written.append(save_png(make_button_frame(), sh + "button_frame.png"))
    written.append(save_png(make_close_mark(30), sh + "close_mark.png"))
    written.append(save_png(make_close_mark(30, ring=True), sh + "circle_close.png"))
    written.append(save_png(make_version_icon(16), sh + "version_icon.png"))
    written.append(save_png(make_page_close(40), sh + "page_close.png"))

    for page, data in PAGES.items():
        nn = f"{page:02d}"
        written.append(save_png(draw_board(*data["positioning"], page), f"lineups/page{nn}_positioning.png", palette=True))
        if "replace" in data:
            written.append(save_png(draw_replace(*data["replace"], page), f"lineups/page{nn}_replace.png"))
        if "priority" in data:
            written.append(save_png(draw_priority(*data["priority"], page), f"lineups/page{nn}_priority.png"))
        if "banner" in data:
            written.append(save_png(draw_banner(*data["banner"], page), f"lineups/page{nn}_banner.png", palette=True))

    total = sum(os.path.getsize(p) for p in written)
    print(f"wrote {len(written)} files, {total} bytes, under {OUT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
