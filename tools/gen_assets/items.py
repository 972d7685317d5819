"""Item icons (64x64 unless ITEM_SIZE says otherwise) and the plus sign.

Which items are drawn, and which of them are components, comes from the
picture library and the templates (see data.py); this file holds only how each
one looks.
"""

from PIL import Image, ImageDraw

from .draw import (CYAN, GOLD, GOLD_DARK, GOLD_LIGHT, WHITE, comp, downscale, draw_text_centered,
                   fit_font, radial, rgba, rounded_mask, shade)
from .symbols import SYMBOLS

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


def make_item(name, is_comp):
    if name not in ITEM_STYLE:
        raise SystemExit(f"item {name} has no style: add one to ITEM_STYLE in items.py")
    size = ITEM_SIZE.get(name, 64)
    sym, col, short = ITEM_STYLE[name]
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

