"""Draws every picture under assets/pictures from scratch.

Nothing is loaded from outside except two system fonts; every shape, colour
and pattern is produced here, so the output is our own work.  Random choices
use fixed seeds and no timestamps are written, so a rerun rewrites
byte-identical files.  What the pictures show that the asset files already say
(champions, items, lineups) is read from those files (data.py).

    draw.py       palette, fonts, gradients, text, saving
    symbols.py    the symbols on emblems and item icons
    portraits.py  champion portraits
    items.py      item icons and the plus sign
    shell.py      pictures of the shell windows
    lineups.py    template pictures of the lineup pages
    data.py       reading the library, templates and page files
"""

import argparse
import os
import sys
import tempfile

from . import data
from .draw import save_jpg, save_png
from .items import make_item, make_plus
from .lineups import lineup_pictures
from .portraits import make_portrait
from .shell import SHELL

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def write_all(out):
    """Draws every picture into out; returns the paths written."""
    written = []

    def png(im, rel, palette=False):
        path = os.path.join(out, rel)
        save_png(im, path, palette)
        written.append(path)

    lib = data.library(ASSETS)
    portraits = {}
    for i, name in enumerate(lib["champions"]):
        portraits[name] = make_portrait(name, i)
        png(portraits[name], f"champions/{name}.png")
    item_icons = {}
    for name in data.item_names(ASSETS, lib):
        item_icons[name] = make_item(name, name in lib["components"])
        png(item_icons[name], f"items/{name}.png")
    png(make_plus(), "plus_sign.png")

    for name, draw in SHELL.items():
        if name.endswith(".jpg"):
            path = os.path.join(out, "shell", name)
            save_jpg(draw(), path)
            written.append(path)
        else:
            png(draw(), f"shell/{name}")

    for name, im, palette in lineup_pictures(data.lineup_pages(ASSETS), portraits, item_icons):
        png(im, f"lineups/{name}", palette)
    return written


def _files(folder):
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            found[os.path.relpath(path, folder)] = path
    return found


def check(reference):
    """Draws into a scratch folder and compares it with reference byte for
    byte; returns the differences, one line each."""
    with tempfile.TemporaryDirectory() as scratch:
        write_all(scratch)
        new, old = _files(scratch), _files(reference)
        problems = [f"not drawn: {rel}" for rel in sorted(old.keys() - new.keys())]
        problems += [f"not in {reference}: {rel}" for rel in sorted(new.keys() - old.keys())]
        for rel in sorted(new.keys() & old.keys()):
            with open(new[rel], "rb") as a, open(old[rel], "rb") as b:
                if a.read() != b.read():
                    problems.append(f"differs: {rel}")
    return problems


def main():
    parser = argparse.ArgumentParser(prog="gen_assets", description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(ASSETS, "pictures"),
                        help="folder to write into (default: assets/pictures)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail if a rerun would change any byte of --out")
    args = parser.parse_args()
    if args.check:
        problems = check(args.out)
        for line in problems:
            print(line, file=sys.stderr)
        print(f"{len(problems)} pictures would change" if problems else "pictures up to date")
        return 1 if problems else 0
    written = write_all(args.out)
    total = sum(os.path.getsize(p) for p in written)
    print(f"wrote {len(written)} files, {total} bytes, under {args.out}")
    return 0
