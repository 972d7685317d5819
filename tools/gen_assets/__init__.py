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
from concurrent.futures import ProcessPoolExecutor
from functools import partial

from . import data
from .draw import save_jpg, save_png
from .items import make_item, make_plus
from .lineups import lineup_jobs
from .portraits import make_portrait
from .shell import SHELL

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# In each worker: the portraits and item icons that lineup pictures show.
_art = {}


def _keep_art(portraits, items):
    _art.update(portraits=portraits, items=items)


def _draw(out, job):
    """Draws and saves one picture; returns its path and the picture."""
    rel, draw, needs, palette = job
    im = draw(_art[needs]) if needs else draw()
    path = os.path.join(out, rel)
    if rel.endswith(".jpg"):
        save_jpg(im, path)
    else:
        save_png(im, path, palette)
    return path, im


def write_all(out):
    """Draws every picture into out; returns the paths written.  Pictures are
    independent of each other, so they are drawn in parallel: first the
    portraits, icons and shell pictures, then the lineup pictures that show
    the portraits and icons."""
    lib = data.library(ASSETS)
    champions = lib["champions"]
    items = data.item_names(ASSETS, lib)
    page_jobs = [(f"lineups/{rel}", draw, needs, palette)
                 for rel, draw, needs, palette in lineup_jobs(data.lineup_pages(ASSETS))]
    jobs = [(f"champions/{name}.png", partial(make_portrait, name, i), None, False)
            for i, name in enumerate(champions)]
    jobs += [(f"items/{name}.png", partial(make_item, name, name in lib["components"]), None, False)
             for name in items]
    jobs += [("plus_sign.png", make_plus, None, False)]
    jobs += [(f"shell/{name}", draw, None, False) for name, draw in SHELL.items()]
    with ProcessPoolExecutor() as pool:
        done = list(pool.map(partial(_draw, out), jobs))
    pictures = [im for _, im in done]
    portraits = dict(zip(champions, pictures))
    icons = dict(zip(items, pictures[len(champions):]))
    with ProcessPoolExecutor(initializer=_keep_art, initargs=(portraits, icons)) as pool:
        done += list(pool.map(partial(_draw, out), page_jobs))
    return [path for path, _ in done]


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
