"""Champion portraits: 120x120, a colour of their own, a gold frame, an
emblem and the first one or two characters of the name.

Which champions there are, and in what order, comes from the picture library
(library.json); the order sets each portrait's colour.  This file holds only
how each one looks.
"""

from PIL import Image, ImageDraw

from .draw import (GOLD, GOLD_LIGHT, WHITE, comp, downscale, draw_text_centered, fit_font, hls,
                   polygon_regular, radial, rgba, shade)
from .symbols import SYMBOLS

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
    if name not in CHAMP_EMBLEM:
        raise SystemExit(f"champion {name} has no emblem: add one to CHAMP_EMBLEM in portraits.py")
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

