"""Symbols for emblems and item icons.

Each draws into the square box at (x, y) with side s: fill f, outline o, line
width w.  SYMBOLS maps the names used by the style tables to the functions.
"""

import math

from .draw import CYAN, GOLD, GOLD_LIGHT, WHITE, shade, star_points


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

