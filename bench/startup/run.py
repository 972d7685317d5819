#!/usr/bin/env python3
"""Start-up, idle and opening costs of 青梧棋鉴 against a bare Qt Widgets program, side by side.

Runs both programs under one Xvfb display (started here, no window manager), several times, and
prints medians: wall and CPU time from exec to the first window painted, idle wake-ups per second
with the bar and the donation appeal shown (as start-up leaves them), resident memory idle and
after all nineteen lineup pages were opened, and the time from a click to the window it opens
being painted. The overlay is measured as qingwu_marked, the program built with timing marks on
stderr (src/app/paint_marks.h), as is the bare program; the user's input is real X input (xdotool).

    bench/startup/run.py [--build build] [--runs 5] [--idle 10]

With --windows it measures the Windows build instead (build-win/): qingwu_marked.exe (the program
with paint marks, bench/startup/paint_marks_win32.cpp) against qingwu_floor_win32.exe (a bare Win32
window), both under Wine in one run, on one Xvfb display with openbox: exec -> first window painted,
idle wake-ups of the Wine process with the bar shown, and the size of each exe. Wine's prefix is a
copy of the one scripts/test-windows.sh makes, and its server runs before either program starts.

    bench/startup/run.py --windows [--build build-win] [--runs 5] [--idle 10]
"""
import argparse
import json
import os
import queue
import shutil
import tempfile
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Proc:
    """A program started with paint marks on; its marks are read as they come."""

    def __init__(self, path, env, launcher=(), arrival_clock=False):
        # Under Wine the program's own clock is not this one: a mark is timed as it arrives.
        self.arrival_clock = arrival_clock
        self.started_ns = time.monotonic_ns()
        self.p = subprocess.Popen([*launcher, path], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stdin=subprocess.DEVNULL, text=True)
        self.marks = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stderr:
            parts = line.split()
            if parts and parts[0] == "@mark":
                ns = time.monotonic_ns() if self.arrival_clock else int(parts[2])
                self.marks.put((parts[1], ns, int(parts[3]), parts[4] if len(parts) > 4 else ""))

    def wait_mark(self, kind, name=None, timeout=10.0):
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise queue.Empty(f"no {kind} mark{' for ' + name if name else ''} within {timeout} s")
            m = self.marks.get(timeout=left)  # queue.Empty when the time is up
            if m[0] == kind and (name is None or m[3] == name):
                return m

    def drain(self):
        while not self.marks.empty():
            self.marks.get_nowait()

    def status(self, field):
        """A field of /proc/PID/status in kB or counts, summed over every thread for ctxt switches."""
        if field.endswith("ctxt_switches"):
            total = 0
            for tid in os.listdir(f"/proc/{self.p.pid}/task"):
                with open(f"/proc/{self.p.pid}/task/{tid}/status") as f:
                    for line in f:
                        if line.startswith(field + ":"):
                            total += int(line.split()[1])
            return total
        with open(f"/proc/{self.p.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise KeyError(field)

    def wakeups(self):
        return self.status("voluntary_ctxt_switches") + self.status("nonvoluntary_ctxt_switches")

    def stop(self):
        self.p.kill()
        self.p.wait()


def xdo(*args, env):
    subprocess.run(["xdotool", *map(str, args)], env=env, check=True)


def click_and_time(proc, x, y, window, env):
    """Clicks at screen x, y; milliseconds from the program seeing the release to `window` painted."""
    proc.drain()
    xdo("mousemove", x, y, "click", 1, env=env)
    release = proc.wait_mark("release")
    paint = proc.wait_mark("paint", window)
    return (paint[1] - release[1]) / 1e6


def template(name):
    with open(os.path.join(ROOT, "assets", "templates", name + ".json")) as f:
        return json.load(f)


def centre(tmpl, control, origin):
    for c in tmpl["controls"]:
        if c["name"] == control:
            x, y, w, h = c["rect"]
            return origin[0] + x + w // 2, origin[1] + y + h // 2
    raise KeyError(control)


# Catalogue rows' "使用" buttons, top to bottom, and the page each opens (page 2 row 10 opens 10 again).
ROW_BUTTONS = ["按钮EX4", "按钮EX1", "按钮EX2", "按钮EX3", "按钮EX5", "按钮EX6", "按钮EX7", "按钮EX8", "按钮EX9", "按钮EX10"]
BAR_AT, CATALOGUE_AT = (35, 15), (64, 120)


def idle(q, floor, idle_s, r, env):
    """Resident memory of both programs idle, and their wake-ups per second over idle_s, into r."""
    xdo("mousemove", 1900, 1060, env=env)  # nothing hovered
    time.sleep(1.0)
    r["rss_idle"] = q.status("VmRSS") / 1024
    r["floor_rss"] = floor.status("VmRSS") / 1024
    q0, f0 = q.wakeups(), floor.wakeups()
    time.sleep(idle_s)
    r["wakeups"] = (q.wakeups() - q0) / idle_s
    r["floor_wakeups"] = (floor.wakeups() - f0) / idle_s


def one_run(build, idle_s, env):
    r = {}
    time.sleep(0.5)  # the X server has finished with the previous run's windows
    floor = Proc(os.path.join(build, "qingwu_floor"), env)
    paint = floor.wait_mark("paint")
    r["floor_wall"] = (paint[1] - floor.started_ns) / 1e6
    r["floor_cpu"] = paint[2] / 1e3

    time.sleep(0.5)
    q = Proc(os.path.join(build, "qingwu_marked"), env)
    try:
        paint = q.wait_mark("paint", "NoticeBox")
        r["wall"] = (paint[1] - q.started_ns) / 1e6
        r["cpu"] = paint[2] / 1e3
        # Four start-up notices, each closed by Esc; then the donation appeal and the bar show, and
        # stay so while idle, as start-up leaves them.
        for _ in range(3):
            xdo("key", "Escape", env=env)
            q.wait_mark("paint", "NoticeBox")
        xdo("key", "Escape", env=env)
        q.wait_mark("paint", "MainBar")
        idle(q, floor, idle_s, r, env)

        # Ten idle seconds let the processor drop its clock; the timed clicks below should not pay
        # for its climb back, which no program controls.
        busy_until = time.monotonic() + 0.3
        while time.monotonic() < busy_until:
            pass
        bar = template("MainBar")
        r["catalogue"] = click_and_time(q, *centre(bar, "按钮EX1", BAR_AT), "LineupCatalogue1", env)
        pages = []
        for page in range(1, 20):
            cat = template("LineupCatalogue1" if page <= 10 else "LineupCatalogue2")
            if page == 11:
                click_and_time(q, *centre(cat, "按钮EX11", CATALOGUE_AT), "LineupCatalogue2", env)
            row = ROW_BUTTONS[(page - 1) % 10]
            pages.append(click_and_time(q, *centre(cat, row, CATALOGUE_AT), f"LineupPage{page}", env))
        r["page"] = statistics.median(pages)
        time.sleep(0.5)
        r["rss_pages"] = q.status("VmRSS") / 1024
        opens = [click_and_time(floor, 1600, 960, "FloorWindow", env) for _ in range(5)]
        r["floor_page"] = statistics.median(opens)
    finally:
        q.stop()
        floor.stop()
    return r


WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"


def one_windows_run(build, idle_s, env, floor_first):
    """One start of each program; the one started first alternates from run to run, so neither
    always meets a machine the other has just warmed."""
    r = {}
    launcher = (WINE,)

    def start_floor():
        time.sleep(0.5)
        floor = Proc(os.path.join(build, "qingwu_floor_win32.exe"), env, launcher, arrival_clock=True)
        r["floor_start"] = (floor.wait_mark("start")[1] - floor.started_ns) / 1e6
        paint = floor.wait_mark("paint")
        r["floor_wall"] = (paint[1] - floor.started_ns) / 1e6
        r["floor_work"] = r["floor_wall"] - r["floor_start"]
        r["floor_cpu"] = paint[2] / 1e3
        return floor

    def start_qingwu():
        time.sleep(0.5)
        q = Proc(os.path.join(build, "qingwu_marked.exe"), env, launcher, arrival_clock=True)
        r["start"] = (q.wait_mark("start")[1] - q.started_ns) / 1e6
        paint = q.wait_mark("paint", "408x185")  # the first NoticeBox
        r["wall"] = (paint[1] - q.started_ns) / 1e6
        r["work"] = r["wall"] - r["start"]
        r["cpu"] = paint[2] / 1e3
        return q

    procs = []
    try:
        if floor_first:
            procs.append(start_floor())
            procs.append(start_qingwu())
            floor, q = procs
        else:
            procs.append(start_qingwu())
            procs.append(start_floor())
            q, floor = procs
        # The four start-up notices, each closed by Esc as it comes (an Esc before the next notice
        # has the keyboard is lost, so one more goes while the bar is not painted); then the bar
        # and the donation appeal show. A click on the notice's picture first gives it the
        # keyboard, which the floor's window takes when it comes second.
        xdo("mousemove", (1920 - 408) // 2 + 30, (1080 - 185) // 2 + 165, "click", 1, env=env)
        for _ in range(12):
            xdo("key", "Escape", env=env)
            try:
                q.wait_mark("paint", "679x95", timeout=1.5)
                break
            except queue.Empty:
                pass
        else:
            raise RuntimeError("the bar did not come after the start-up notices")
        idle(q, floor, idle_s, r, env)
    finally:
        for p in procs:
            p.stop()
    return r


def exe_sizes(build):
    """Bytes of each exe as built and with its symbols stripped (what a player would download)."""
    sizes = {}
    with tempfile.TemporaryDirectory() as tmp:
        for exe in ("qingwu.exe", "qingwu_floor_win32.exe"):
            path = os.path.join(build, exe)
            stripped = os.path.join(tmp, exe)
            subprocess.run(["x86_64-w64-mingw32-strip", "-o", stripped, path], check=True)
            sizes[exe] = (os.path.getsize(path), os.path.getsize(stripped))
    return sizes


def windows_main(args):
    build = args.build or os.path.join(ROOT, "build-win")
    template = os.path.join(build, "wine", "template")
    for tool in ("Xvfb", "xdotool", "openbox", WINE):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed (scripts/setup.sh --flavour=windows installs it)")
    for exe in ("qingwu_marked.exe", "qingwu_floor_win32.exe", "qingwu.exe"):
        if not os.path.exists(os.path.join(build, exe)):
            sys.exit(f"build {exe} first: scripts/setup.sh --flavour=windows")
    if not os.path.exists(os.path.join(template, ".ready")):
        sys.exit(f"no Wine prefix at {template}: scripts/test-windows.sh makes it")

    tmp = tempfile.mkdtemp(prefix="qingwu-bench-wine-")
    prefix = os.path.join(tmp, "prefix")
    subprocess.run(["cp", "-a", template, prefix], check=True)
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=args.display, WINEPREFIX=prefix, WINEDEBUG="-all", LANG="C.UTF-8",
               WINEDLLOVERRIDES="mscoree=;mshtml=", XDG_CONFIG_HOME=tmp, XDG_CACHE_HOME=tmp)
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wm = server = None
    try:
        time.sleep(1.0)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, **quiet)
        # Wine's server and services run before either program starts, so neither pays for them.
        server = subprocess.Popen([WINESERVER, "-f", "-p"], env=env, **quiet)
        subprocess.run([WINE, "cmd", "/c", "exit"], env=env, check=True, **quiet)
        one_windows_run(build, 1.0, env, True)  # warm the file cache and Wine's font cache
        runs = []
        for i in range(args.runs):
            runs.append(one_windows_run(build, args.idle, env, i % 2 == 0))
            print(f"run {i + 1}/{args.runs}: " + ", ".join(f"{k} {v:.1f}" for k, v in sorted(runs[-1].items())),
                  file=sys.stderr)
    finally:
        if server:
            subprocess.run([WINESERVER, "-k"], env=env, **quiet)
            server.wait()
        for p in (wm, xvfb):
            if p:
                p.terminate()
                p.wait()
        shutil.rmtree(tmp, ignore_errors=True)

    med = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
    best = {k: min(r[k] for r in runs) for k in runs[0]}
    rows = [
        ("exec -> first window (NoticeBox) painted, ms", "wall", "floor_wall", 1.2),
        ("  of which exec -> the exe's own code starts (Wine, DLLs), ms", "start", "floor_start", None),
        ("  and its own code's start -> that paint, ms", "work", "floor_work", None),
        ("CPU to that paint, ms", "cpu", "floor_cpu", None),
        ("idle wake-ups /s, bar shown, nothing hovered", "wakeups", "floor_wakeups", None),
        ("RSS idle after start-up, MiB", "rss_idle", "floor_rss", None),
    ]
    print(f"medians of {args.runs} runs, side by side under Wine on Xvfb with openbox (in brackets: the best run)\n")
    print("| what | qingwu.exe | bare Win32 window | ratio | goal |")
    print("|---|---|---|---|---|")
    for what, ours, floor, goal in rows:
        ratio = f"{med[ours] / med[floor]:.2f} [{best[ours] / best[floor]:.2f}]" if med[floor] else "—"
        goal_s = f"<= {goal}" if goal else ("0 /s" if "wake" in what else "—")
        print(f"| {what} | {med[ours]:.1f} [{best[ours]:.1f}] | {med[floor]:.1f} [{best[floor]:.1f}] | {ratio} | {goal_s} |")
    sizes = exe_sizes(build)
    (q_built, q_stripped), (f_built, f_stripped) = sizes["qingwu.exe"], sizes["qingwu_floor_win32.exe"]
    print(f"| exe size, KiB (stripped of symbols) | {q_built / 1024:.0f} ({q_stripped / 1024:.0f}) "
          f"| {f_built / 1024:.0f} ({f_stripped / 1024:.0f}) | {q_stripped / f_stripped:.1f} (stripped) | — |")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=None, help="the build folder (build/, or build-win/ with --windows)")
    ap.add_argument("--windows", action="store_true", help="measure qingwu.exe under Wine against a bare Win32 window")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle", type=float, default=10.0, help="seconds of idle over which wake-ups are counted")
    ap.add_argument("--display", default=":93")
    args = ap.parse_args()
    if args.windows:
        return windows_main(args)
    args.build = args.build or os.path.join(ROOT, "build")
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed (apt-get install xvfb xdotool)")
    for exe in ("qingwu_marked", "qingwu_floor"):
        if not os.path.exists(os.path.join(args.build, exe)):
            sys.exit(f"build {exe} first: cmake --build {args.build} --target {exe}")

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=args.display, QT_QPA_PLATFORM="xcb")
    env.setdefault("XDG_RUNTIME_DIR", "/tmp/runtime-" + str(os.getuid()))
    try:
        time.sleep(1.0)
        one_run(args.build, 1.0, env)  # warm the file cache and fontconfig's cache
        runs = []
        for i in range(args.runs):
            runs.append(one_run(args.build, args.idle, env))
            print(f"run {i + 1}/{args.runs}: " + ", ".join(f"{k} {v:.1f}" for k, v in sorted(runs[-1].items())),
                  file=sys.stderr)
    finally:
        xvfb.terminate()
        xvfb.wait()

    med = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
    best = {k: min(r[k] for r in runs) for k in runs[0]}
    rows = [
        ("exec -> first window (NoticeBox) painted, ms", "wall", "floor_wall", 1.2),
        ("CPU to that paint, ms", "cpu", "floor_cpu", 1.3),
        ("idle wake-ups /s, bar shown, nothing hovered", "wakeups", "floor_wakeups", None),
        ("RSS idle after start-up, MiB", "rss_idle", "floor_rss", 1.3),
        ("RSS after all 19 lineup pages opened, MiB", "rss_pages", "floor_rss", 1.8),
        ("查看阵容 -> catalogue page 1 painted, ms", "catalogue", None, None),
        ("使用 -> new lineup page painted, ms (floor: new bare window)", "page", "floor_page", 1.1),
    ]
    print(f"medians of {args.runs} runs, side by side under Xvfb (in brackets: the best run, which a busy")
    print("machine disturbs least)\n")
    print("| what | qingwu | floor | ratio | goal |")
    print("|---|---|---|---|---|")
    for what, ours, floor, goal in rows:
        ratio = f"{med[ours] / med[floor]:.2f} [{best[ours] / best[floor]:.2f}]" if floor and med[floor] else "—"
        floor_s = f"{med[floor]:.1f} [{best[floor]:.1f}]" if floor else "—"
        goal_s = f"<= {goal}" if goal else ("0 /s" if "wake" in what else "<= 20 ms")
        print(f"| {what} | {med[ours]:.1f} [{best[ours]:.1f}] | {floor_s} | {ratio} | {goal_s} |")


if __name__ == "__main__":
    main()
