"""What the pictures show that the asset files already say, read from them.

- the picture library (lineups/library.json): the champions, in the order that
  sets each portrait's colour, and which items are components;
- the templates (templates/*.json): the item pictures the windows show;
- the lineup pages (lineups/page*.json): each page's title, its mid-stage
  champions and its late-stage lineup.
"""

import glob
import json
import os
from typing import NamedTuple

EMPTY = "EmptyPicture"
ITEM_PREFIX = "pictures/items/"


class Unit(NamedTuple):
    """One unit of a late-stage lineup: a champion (portrait is its name), or a
    slot the page leaves empty but names in its tip (portrait is None)."""
    label: str
    portrait: str | None


class Page(NamedTuple):
    title: str
    middle: list        # mid-stage champions, in slot order
    late: list          # Units, in slot order
    recipe_items: set   # the finished items of the page's recipes


def _load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def library(assets):
    return _load(os.path.join(assets, "lineups", "library.json"))


def item_names(assets, lib):
    """Every item picture: the library's, then the others the templates show."""
    names = lib["components"] + lib["items"]
    for path in sorted(glob.glob(os.path.join(assets, "templates", "*.json"))):
        for control in _load(path).get("controls", []):
            picture = control.get("picture", "")
            if picture.startswith(ITEM_PREFIX):
                name = picture[len(ITEM_PREFIX):].removesuffix(".png")
                if name not in names:
                    names.append(name)
    return names


def lineup_pages(assets):
    """Page number -> Page, for every page file."""
    pages = {}
    for path in sorted(glob.glob(os.path.join(assets, "lineups", "page*.json"))):
        page = _load(path)
        stages = {s["name"]: s for s in page["stages"]}
        late_stage = stages["后期"]
        tips = {slot: text for slot, text in late_stage["tips"]}
        late = []
        for slot, name in late_stage["pictures"]:
            if name != EMPTY:
                late.append(Unit(name, name))
            elif slot in tips:
                late.append(Unit(tips[slot], None))
        number = int(page["window"].removeprefix("LineupPage"))
        pages[number] = Page(
            title=page["title"],
            middle=[name for _, name in stages["中期"]["pictures"] if name != EMPTY],
            late=late,
            recipe_items={r["item"][1] for band in page["core_bands"] for r in band["recipes"]})
    return pages
