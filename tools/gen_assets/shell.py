"""Pictures of the shell windows: notice box, main bar, donation and
feedback windows, icons and marks.  SHELL lists every file written under
shell/ and the call that draws it.
"""

import math
import random
from functools import partial

from PIL import Image, ImageDraw, ImageFilter

from .draw import (CYAN, GOLD, GOLD_DARK, GOLD_LIGHT, NAVY, NAVY2, WHITE, comp, downscale,
                   draw_text_centered, fit_font, font, mix, polygon_regular, radial, rgba,
                   rounded_mask, vgradient)
from .symbols import sym_cup, sym_heart, sym_leaf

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


def dark_panel(size):
    """Night-blue panel with faint dots, a cyan glow at the top and a gold edge."""
    w, h = size
    im = vgradient((w, h), NAVY2, NAVY).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    rnd = random.Random(w * 7919 + h)
    # sparse faint dots, like stars on a night sky
    for _ in range(w * h // 900):
        x, y = rnd.randrange(w), rnd.randrange(h)
        d.point((x, y), fill=(180, 220, 255, rnd.randrange(30, 90)))
    g = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(g).ellipse([-w * 0.2, -h * 0.8, w * 1.2, h * 0.5], fill=rgba(CYAN, 26))
    comp(im, g.filter(ImageFilter.GaussianBlur(max(4, h // 8))))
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


# file under shell/ -> the call that draws it (.jpg files are stored as JPEG)
SHELL = {
    "notice_icon.png": make_notice_icon,
    "notice_background.png": make_notice_background,
    "title_background.png": make_title_background,
    "logo.png": partial(make_logo, 48),
    **{f"app_icon_{s}.png": partial(make_logo, s) for s in (16, 24, 32, 48)},
    "toggle_background.png": make_toggle_background,
    "separator_449.png": partial(make_separator, 449, 1),
    "separator_512.png": partial(make_separator, 512, 6),
    "separator_813.png": partial(make_separator, 813, 1),
    "donation_code_1.jpg": partial(make_pseudo_code, "支付宝", (22, 119, 255), 11),
    "donation_code_2.jpg": partial(make_pseudo_code, "微信", (9, 187, 7), 22),
    "appeal_photo_1.jpg": partial(scenic, 200, 280, 31, warm=True),
    "appeal_photo_2.jpg": partial(scenic, 203, 304, 32, warm=False),
    "appeal_arrow_1.png": partial(make_arrow, 43, 38, "curve"),
    "appeal_arrow_2.png": partial(make_arrow, 22, 14, "right"),
    "appeal_arrow_3.png": partial(make_arrow, 14, 22, "down"),
    "appeal_poster_1.png": partial(poster, 527, 724, "感谢您的支持",
                                   ["每一份心意都让青梧棋鉴走得更远", "我们会继续更新阵容与攻略"], 41),
    "appeal_poster_2.png": partial(poster, 1162, 750, "谢谢你，支持青梧棋鉴",
                                   ["你的支持是我们持续更新的动力", "祝你把把吃鸡，好运连连"], 42),
    "button_frame.png": make_button_frame,
    "close_mark.png": partial(make_close_mark, 30),
    "circle_close.png": partial(make_close_mark, 30, ring=True),
    "version_icon.png": partial(make_version_icon, 16),
    "page_close.png": partial(make_page_close, 40),
}
