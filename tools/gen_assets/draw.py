"""Palette, fonts and the small drawing helpers every picture uses."""

import colorsys
import math
import os

from PIL import Image, ImageDraw, ImageFont

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# House palette: dark overlay look with gold trim and cyan highlights.
NAVY = (14, 22, 38)
NAVY2 = (24, 36, 58)
GOLD = (197, 177, 135)       # #C5B187
GOLD_LIGHT = (205, 190, 145)  # #CDBE91
GOLD_DARK = (120, 98, 58)
CYAN = (64, 214, 230)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

_font_cache = {}


def font(size, latin=False):
    """CJK font by default; the bold Latin face for digits and symbols."""
    path = LATIN_BOLD if latin else CJK_FONT
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size)
    return _font_cache[key]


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


def save_png(im, path, palette=False):
    """palette=True stores an opaque picture with 256 colours: the large
    board pictures shrink to a quarter with no visible change."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if im.mode == "RGBA" and im.getchannel("A").getextrema()[0] == 255:
        im = im.convert("RGB")
    if palette and im.mode == "RGB":
        im = im.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    im.save(path, "PNG", optimize=True)


def save_jpg(im, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.convert("RGB").save(path, "JPEG", quality=88, optimize=True)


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
