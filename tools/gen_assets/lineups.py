"""Template pictures of the lineup pages: the board with the late-stage
lineup (positioning), the champions that can stand in (replace), the items in
order of priority (priority) and the trait badges (banner).

A page's title and lineups come from its page file (see data.py).  PICTURES
holds what only the pictures show: which of them the page has and their pixel
sizes, the items of the priority strip (first three or four are drawn; each
must be one of the page's recipe items), the trait badges (illustrative, chosen
to match the title), and for page 19 the two swaps its replace picture shows.
"""

import math
from functools import partial

from PIL import Image, ImageDraw

from .draw import (BLACK, CYAN, GOLD, GOLD_LIGHT, WHITE, comp, downscale, draw_text_centered,
                   fit_font, font, hgradient, rgba, shade, text_size, vgradient)

PICTURES = {
    1: dict(items=["蓝霸符", "灭世者的死亡之帽", "守护天使", "棘刺背心", "离子火花"],
            traits=[("星之守护者", 3), ("圣盾使", 2), ("暗星", 2), ("法师", 2)],
            positioning=(828, 533), replace=(274, 96), priority=(184, 46)),
    2: dict(items=["无尽之刃", "最后的轻语", "守护天使", "饮血剑", "疾射火炮"],
            traits=[("暗星", 4), ("狙神", 2), ("圣盾使", 2), ("秘术师", 2)],
            positioning=(833, 534), replace=(136, 47), priority=(186, 59)),
    3: dict(items=["鬼索的狂暴之刃", "疾射火炮", "水银", "破败王者之刃", "窃贼手套"],
            traits=[("奥德赛", 3), ("未来战士", 2), ("剑士", 3), ("刺客", 2)],
            positioning=(828, 470), replace=(168, 113), priority=(188, 55)),
    4: dict(items=["无尽之刃", "最后的轻语", "守护天使", "棘刺背心", "狂徒铠甲"],
            traits=[("暗星", 2), ("重装战士", 2), ("未来战士", 2), ("狙神", 2), ("星神", 2)],
            positioning=(709, 482), replace=(232, 47), priority=(188, 53)),
    5: dict(items=["蓝霸符", "莫雷洛秘典", "圣盾使的胸甲", "棘刺背心", "巨龙之爪"],
            traits=[("战地机甲", 2), ("圣盾使", 4), ("秘术师", 2), ("星神", 2)],
            positioning=(708, 431), replace=(214, 88), priority=(187, 51)),
    6: dict(items=["无尽之刃", "最后的轻语", "守护天使", "离子火花", "红霸符"],
            traits=[("源计划", 6), ("未来战士", 2), ("破法战士", 2), ("剑士", 3)],
            positioning=(705, 435), replace=(165, 98), priority=(181, 46)),
    7: dict(items=["巨人杀手", "红霸符", "守护天使", "离子火花", "灭世者的死亡之帽"],
            traits=[("奥德赛", 3), ("爆破专家", 2), ("强袭枪手", 2), ("未来战士", 2), ("斗士", 2)],
            positioning=(710, 480), replace=(339, 92), priority=(184, 49)),
    8: dict(items=["蓝霸符", "莫雷洛秘典", "疾射火炮", "巨龙之爪", "离子火花"],
            traits=[("暗星", 4), ("重装战士", 2), ("秘术师", 2)],
            positioning=(697, 432), replace=(222, 87), priority=(184, 49)),
    9: dict(items=["无尽之刃", "最后的轻语", "守护天使", "蓝霸符", "灭世者的死亡之帽"],
            traits=[("宇航员", 3), ("重装战士", 2), ("狙神", 2), ("星神", 2)],
            positioning=(826, 534), replace=(212, 94), priority=(195, 54)),
    10: dict(items=["无尽之刃", "最后的轻语", "水银", "棘刺背心", "离子火花"],
             traits=[("剑士", 6), ("圣盾使", 4), ("未来战士", 2), ("星神", 2)],
             positioning=(826, 480), replace=(323, 93), priority=(185, 56)),
    11: dict(items=["蓝霸符", "莫雷洛秘典", "窃贼手套", "棘刺背心", "离子火花"],
             traits=[("银河魔装机神", 3), ("法师", 4), ("爆破专家", 2), ("刺客", 2)],
             positioning=(770, 349), replace=(210, 86), priority=(175, 47)),
    12: dict(items=["无尽之刃", "最后的轻语", "守护天使", "鬼索的狂暴之刃", "水银"],
             traits=[("暗星", 4), ("重装战士", 2), ("未来战士", 2)],
             positioning=(815, 504), replace=(311, 85), priority=(185, 49)),
    13: dict(items=["巨人杀手", "红霸符", "卢安娜的飓风", "棘刺背心", "离子火花"],
             traits=[("战地机甲", 4), ("未来战士", 2), ("强袭枪手", 2), ("斗士", 2)],
             positioning=(704, 426), replace=(182, 47), priority=(182, 53)),
    14: dict(traits=[("圣盾使", 6), ("重装战士", 2), ("秘术师", 2), ("星神", 2)],
             positioning=(432, 255), banner=(490, 96), heading=True),
    15: dict(traits=[("星神", 4), ("剑士", 6), ("源计划", 3), ("圣盾使", 2), ("重装战士", 2)],
             positioning=(421, 205), banner=(598, 97), heading=True),
    16: dict(traits=[("宇航员", 3), ("斗士", 2), ("强袭枪手", 2), ("奥德赛", 3),
                     ("秘术师", 2), ("重装战士", 2), ("星舰龙神", 1)],
             positioning=(420, 199), banner=(876, 48), heading=False),
    17: dict(traits=[("源计划", 6), ("狙神", 2), ("重装战士", 2), ("剑士", 2), ("星神", 2)],
             positioning=(424, 206), banner=(631, 47), heading=False),
    18: dict(traits=[("圣盾使", 6), ("星神", 4), ("秘术师", 2), ("暗星", 2), ("狙神", 2)],
             positioning=(419, 195), banner=(589, 46), heading=False),
    19: dict(traits=[("星之守护者", 3), ("法师", 2), ("秘术师", 2), ("重装战士", 2)],
             positioning=(709, 461), replace=(205, 92), traits_under_board=True,
             swaps=[(["皮城女警", "日女"], ["辛德拉", "泽拉斯"]), (["波比", "佐伊"], ["猴子", "卡牌大师"])]),
}

# Where each unit of the late lineup stands: (row, column) on the 4x7 board,
# front row first.  Tanks go to the front, carries to the back corners.
PLACEMENT = [(0, 3), (0, 1), (0, 5), (1, 2), (3, 0), (3, 6), (2, 3), (3, 2), (1, 4)]


def hex_points(cx, cy, r):
    return [(cx + r * math.cos(math.pi / 6 + math.pi / 3 * k),
             cy + r * math.sin(math.pi / 6 + math.pi / 3 * k)) for k in range(6)]


def portrait_tile(portrait, px):
    """Portrait scaled for a board or a strip."""
    return portrait.resize((px, px), Image.LANCZOS)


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


def draw_board(w, h, data, portraits):
    S = 2
    W, H = w * S, h * S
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
    px = int(r * 1.05)
    nf = font(max(10, int(r * 0.34)))
    for k, unit in enumerate(data["late"]):
        cx, cy = centres[PLACEMENT[k]]
        d.polygon(hex_points(cx, cy, r * 0.95), fill=(40, 70, 96, 255), outline=rgba(CYAN), width=max(1, S))
        label = unit.label
        if unit.portrait is None:
            # a slot with no portrait: a question mark over its name
            d.polygon(hex_points(cx, cy - r * 0.12, r * 0.55), outline=rgba(GOLD_LIGHT), width=S)
            qf = font(int(r * 0.55), latin=True)
            draw_text_centered(d, (cx, cy - r * 0.12), "?", qf, rgba(GOLD_LIGHT))
        else:
            tile = portrait_tile(portraits[unit.portrait], px)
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


def replaceable_names(data, n):
    """Mid-stage champions that leave before the late stage, then the late
    lineup from its last slot back."""
    late = [u.portrait for u in data["late"] if u.portrait is not None]
    cands = [c for c in data["middle"] if c not in late] + late[::-1]
    out = []
    for c in cands:
        if c not in out:
            out.append(c)
    return out[:n]


def draw_replace(w, h, data, portraits):
    S = 3
    W, H = w * S, h * S
    im = vgradient((W, H), (26, 34, 52), (12, 16, 26)).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    if "swaps" in data:
        # each swap: two portraits, an arrow, two portraits
        rows = data["swaps"]
        gap = H * 0.06
        t = (H - 3 * gap) / 2
        for ri, (a, b) in enumerate(rows):
            y = gap + ri * (t + gap)
            xs = [W * 0.04, W * 0.04 + t * 1.08, W * 0.96 - 2 * t - t * 0.08, W * 0.96 - t]
            for x, nme in zip(xs, a + b):
                comp(im, portrait_tile(portraits[nme], int(t)), (int(x), int(y)))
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
    names = replaceable_names(data, n)
    total = n * tile + (n - 1) * tile * 0.15
    x = (W - total) / 2
    y = cap_h + (H - cap_h - tile) / 2
    for nme in names:
        comp(im, portrait_tile(portraits[nme], tile), (int(x), int(y)))
        x += tile * 1.15
    d = ImageDraw.Draw(im, "RGBA")
    cf = fit_font(d, "可替换", W * 0.6, cap_h * 0.8, int(cap_h * 0.75))
    draw_text_centered(d, (W / 2, cap_h * 0.55), "可替换", cf, rgba(GOLD_LIGHT))
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=S)
    return downscale(im, (w, h))


def draw_priority(w, h, data, item_icons):
    S = 3
    W, H = w * S, h * S
    im = vgradient((W, H), (26, 34, 52), (12, 16, 26)).convert("RGB")
    d = ImageDraw.Draw(im, "RGBA")
    items = data["items"]
    n = 4 if w / h >= 3.5 else 3
    items = items[:n]
    gap_ratio = 0.42
    tile = int(min(H * 0.84, W * 0.96 / (n + (n - 1) * gap_ratio)))
    total = n * tile + (n - 1) * tile * gap_ratio
    x = (W - total) / 2
    y = (H - tile) / 2
    gf = font(int(tile * 0.42), latin=True)
    for k, it in enumerate(items):
        comp(im, item_icons[it].resize((tile, tile), Image.LANCZOS), (int(x), int(y)))
        d = ImageDraw.Draw(im, "RGBA")
        x += tile
        if k < n - 1:
            draw_text_centered(d, (x + tile * gap_ratio / 2, H / 2), ">", gf, rgba(CYAN), outline=S, outline_fill=BLACK)
            x += tile * gap_ratio
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD), width=S)
    return downscale(im, (w, h))


def draw_banner(w, h, data):
    S = 2
    W, H = w * S, h * S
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


def lineup_jobs(pages):
    """(file name under lineups/, drawing call, what else it needs: "portraits",
    "items" or None, store with a palette) for every picture of every page."""
    if set(pages) != set(PICTURES):
        raise SystemExit(f"lineup pages {sorted(pages)} but pictures for {sorted(PICTURES)}")
    jobs = []
    for number, page in sorted(pages.items()):
        data = dict(PICTURES[number], title=page.title, middle=page.middle, late=page.late)
        stray = [it for it in data.get("items", []) if it not in page.recipe_items]
        if stray:
            raise SystemExit(f"page {number}: priority items {stray} are not among its recipes")
        nn = f"page{number:02d}"
        jobs.append((f"{nn}_positioning.png", partial(draw_board, *data["positioning"], data), "portraits", True))
        if "replace" in data:
            jobs.append((f"{nn}_replace.png", partial(draw_replace, *data["replace"], data), "portraits", False))
        if "priority" in data:
            jobs.append((f"{nn}_priority.png", partial(draw_priority, *data["priority"], data), "items", False))
        if "banner" in data:
            jobs.append((f"{nn}_banner.png", partial(draw_banner, *data["banner"], data), None, True))
    return jobs
