#!/usr/bin/python3
# Runs Pelidrome.exe under wine on a private Xvfb with openbox and walks through it with
# xdotool: main window, a quarter, the notice, the two pages, and the end of the program.
#   wine_click_through.py --bits 32 --exe build-windows/Pelidrome.exe --workdir <build>/tests/windows/wine32
#   wine_click_through.py --bits 64 --exe build-windows64/Pelidrome.exe --workdir <build>/tests/windows/wine64
# The wine prefix stays in the work folder between runs; screenshots and logs land there too.
# The 32-bit walk needs a kernel that runs 32-bit x86 programs; where it can't, or where
# PELIDROME_SKIP_32BIT is set, it reports itself skipped (exit 77).
import argparse
import errno
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
SKIPPED = 77

# Debian's `wine` and `wineserver` wrappers take the 32-bit loader whenever wine32 is
# installed, so each walk names the loader and server of its own width.
WINE = {
    32: dict(loader="/usr/lib/wine/wine", server="/usr/lib/wine/wineserver32", arch="win32", package="wine32:i386"),
    64: dict(loader="/usr/lib/wine/wine64", server="/usr/lib/wine/wineserver64", arch="win64", package="wine64"),
}

# Client-area points, in pixels, at the centre of the control that each click means.
MAIN = "Quenvary Pelidrome (v 1.1.1)"
IMG_NW = (8 + 109, 8 + 92)       # frmMain: 219 x 184 at (8, 8)
IMG_NE = (232 + 109, 8 + 92)     # frmMain: at (232, 8)
IMG_SW = (8 + 109, 192 + 92)     # frmMain: at (8, 192)
IMG_SE = (232 + 109, 192 + 92)   # frmMain: at (232, 192)
SUB_NW = (8 + 117, 8 + 100)      # quarter windows: 235 x 200 at (8, 8)
SUB_NE = (248 + 117, 8 + 100)    # at (248, 8)
SUB_SW = (8 + 117, 216 + 100)    # at (8, 216)
SUB_SE = (248 + 117, 216 + 100)  # at (248, 216)
CMD_OK = (112 + 40, 80 + 20)     # frmNoMap: 81 x 41 at (112, 80)
CMD_NEXT = (448 + 48, 208 + 32)  # frmSWNE1: 97 x 65 at (448, 208)


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Polls probe() until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        got = probe()
        if got:
            return got
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Desktop:
    """Xvfb on a display number of its own choosing, with openbox on it."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.procs = []

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=[write_fd],
                                stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.workdir, "xvfb.log"), "w"))
        self.procs.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start (see xvfb.log)")
        self.display = ":" + number
        os.environ["DISPLAY"] = self.display
        wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                              stderr=open(os.path.join(self.workdir, "openbox.log"), "w"))
        self.procs.append(wm)
        wait_for("openbox", lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))
        return self

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def run(cmd, check=False):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if check and r.returncode != 0:
        raise Failure(f"{' '.join(cmd)}: exit {r.returncode}: {r.stderr.strip()}")
    return r.stdout


def visible(title):
    """Ids of the visible X windows whose name is exactly title."""
    return run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"]).split()


def shown(title, timeout=20.0):
    ids = wait_for(f'window "{title}"', lambda: visible(title), timeout)
    if len(ids) != 1:
        raise Failure(f'{len(ids)} windows "{title}" on screen, want one')
    return ids[0]


def gone(title, timeout=20.0):
    wait_for(f'window "{title}" to leave the screen', lambda: not visible(title), timeout)


def stays(title, seconds, on_screen=True):
    """A change that must not come: the window stays on screen (or off it) for `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if bool(visible(title)) != on_screen:
            raise Failure(f'window "{title}" {"left" if on_screen else "came on"} the screen')
        time.sleep(0.1)


def titled_on_screen():
    """Every visible X window that has a title, as sorted (id, title) pairs."""
    return sorted((wid, window_name(wid)) for wid in run(["xdotool", "search", "--onlyvisible", "--name", "."]).split())


def client_size(wid):
    # Wine's X window for a decorated top-level is its client area; the frame is openbox's.
    info = run(["xwininfo", "-id", wid], check=True)
    return (int(re.search(r"Width: (\d+)", info).group(1)), int(re.search(r"Height: (\d+)", info).group(1)))


def geometry(wid):
    info = run(["xwininfo", "-id", wid], check=True)
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")


def window_name(wid):
    return run(["xdotool", "getwindowname", wid]).strip() if wid else "(none)"


def topmost():
    """The client window that the window manager stacks highest."""
    stack = run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).partition("#")[2].split(",")
    return str(int(stack[-1], 16)) if stack and stack[-1].strip() else ""


def active():
    return run(["xdotool", "getactivewindow"]).strip()


def activate(wid):
    run(["xdotool", "windowactivate", "--sync", wid], check=True)
    wait_for(f"window {wid} to become active", lambda: active() == wid, 10)


def click(wid, point):
    activate(wid)
    run(["xdotool", "mousemove", "--window", wid, str(point[0]), str(point[1]), "click", "1"], check=True)


def key(wid, keys):
    activate(wid)
    run(["xdotool", "key", "--clearmodifiers", keys], check=True)


def screenshot(workdir, name, wid):
    """The whole screen, and the window with its frame cut out of it, as PNG files."""
    full = os.path.join(workdir, f"{name}-screen.png")
    run(["import", "-window", "root", full], check=True)
    x, y, w, h = geometry(wid)
    run(["convert", full, "-crop", f"{w + 2}x{h + 22}+{max(x - 1, 0)}+{max(y - 21, 0)}", "+repage",
         os.path.join(workdir, f"{name}.png")], check=True)


def stale_hint(exe, asset):
    if os.path.getmtime(exe) < os.path.getmtime(asset):
        return f" ({os.path.basename(asset)} is newer than the exe: rebuild it)"
    return ""


def ico_images(path):
    """Each image of an icon file as (size, [0xAARRGGBB, ...] top row first), alpha 0 where masked."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        length, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        size, _h2, _planes, bits = struct.unpack_from("<iiHH", data, offset + 4)
        palette = [struct.unpack_from("<I", data, offset + 40 + 4 * k)[0] & 0xFFFFFF for k in range(1 << bits)]
        rows = offset + 40 + 4 * len(palette)
        stride = (size * bits + 31) // 32 * 4
        mask_rows = rows + stride * size
        mask_stride = (size + 31) // 32 * 4
        px = []
        for y in range(size - 1, -1, -1):  # bottom row first in the file
            for x in range(size):
                byte = data[rows + y * stride + x * bits // 8]
                index = byte if bits == 8 else (byte >> 4 if x % 2 == 0 else byte & 15)
                masked = data[mask_rows + y * mask_stride + x // 8] >> (7 - x % 8) & 1
                px.append(0 if masked else 0xFF000000 | palette[index])
        images.append((size, px))
    return images


def bmp_rows(path):
    """A 24-bit bottom-up BMP as a list of rows of (r, g, b), top row first."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = data[offset + y * stride: offset + y * stride + width * 3]
        rows.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, width * 3, 3)])
    return rows


def window_rows(wid):
    """What the X window shows, as rows of (r, g, b)."""
    ppm = subprocess.run(["import", "-window", wid, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    magic, width, height, maximum, pixels = ppm.split(maxsplit=4)
    width, height = int(width), int(height)
    if magic != b"P6" or maximum != b"255" or len(pixels) != width * height * 3:
        raise Failure(f"import gave {magic!r} {width} x {height}, maximum {maximum!r}; want 8-bit P6")
    return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def wm_icons(wid):
    """The images of a window's _NET_WM_ICON as (size, pixels)."""
    out = run(["xprop", "-id", wid, "-notype", "32c", "_NET_WM_ICON"])
    if "=" not in out:
        return []
    vals = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons, i = [], 0
    while i + 2 <= len(vals):
        w, h = vals[i], vals[i + 1]
        icons.append((w, vals[i + 2:i + 2 + w * h]))
        i += 2 + w * h
    return icons


MWM_FUNC_RESIZE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x2, 0x8, 0x10


def mwm_functions(wid):
    out = run(["xprop", "-id", wid, "_MOTIF_WM_HINTS"])
    fields = [int(v, 16) for v in out.split("=", 1)[1].replace(",", " ").split()] if "=" in out else []
    if len(fields) < 2 or not fields[0] & 1:
        raise Failure(f"window {wid} states no window manager functions")
    return fields[1]


def runs_32bit_programs(workdir):
    """Whether the kernel runs a 32-bit x86 program: a 96-byte ELF file that exits with 42.
    Returns (True, "") or (False, why)."""
    code = bytes.fromhex("b801000000" "bb2a000000" "cd80")  # eax = 1 (exit), ebx = 42, int 0x80
    base, size = 0x08048000, 52 + 32 + len(code)
    elf = (b"\x7fELF\x01\x01\x01" + bytes(9)  # 32-bit, little-endian, version 1
           + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, base + 84, 52, 0, 0, 52, 32, 1, 0, 0, 0)  # executable, i386
           + struct.pack("<8I", 1, 0, base, base, size, size, 5, 0x1000)  # one loadable segment, r-x
           + code)
    path = os.path.join(workdir, "probe32")
    with open(path, "wb") as f:
        f.write(elf)
    os.chmod(path, 0o755)
    try:
        status = subprocess.run([path], timeout=10).returncode
    except OSError as e:
        if e.errno != errno.ENOEXEC:
            raise  # a work folder on a noexec mount, say: a fault of the set-up, not of the machine's kind
        return False, f"the kernel cannot run 32-bit x86 programs (ENOEXEC: {e.strerror})"
    except subprocess.TimeoutExpired:
        return False, "a 32-bit x86 program started but did not end"
    if status != 42:
        return False, f"a 32-bit x86 program that exits with 42 ended with status {status}"
    return True, ""


def make_prefix(prefix, env, wine):
    if os.path.exists(os.path.join(prefix, "system.reg")):
        return
    started = time.monotonic()
    with open(os.path.join(os.path.dirname(prefix), "wineboot.log"), "w") as log:
        subprocess.run([wine["loader"], "wineboot", "-i"], env=env, stdout=log, stderr=subprocess.STDOUT, check=True)
        subprocess.run([wine["server"], "-w"], env=env, check=True)
    print(f"wine prefix ({wine['arch']}) created in {time.monotonic() - started:.1f} s")


class Walk:
    """The walk through the program, one method per step; each step builds on the ones before."""

    def __init__(self, args, workdir, program, started):
        self.args, self.workdir, self.program, self.started = args, workdir, program, started
        self.ids = {}

    def window(self, title, point_in=None, point=None, size=None):
        """Clicks point in window point_in (when given), then wants title on screen, sized and active."""
        if point_in:
            click(self.ids[point_in], point)
        wid = self.ids[title] = shown(title)
        got = client_size(wid)
        if size and got != size:
            raise Failure(f'"{title}": client area {got}, want {size}')
        return wid, got

    def main_window(self):
        wid, _ = self.window(MAIN, size=(455, 492))
        wait_for("the main window to be active", lambda: active() == wid, 10)
        screenshot(self.workdir, "main", wid)
        return f"client 455 x 492, active, {time.monotonic() - self.started:.2f} s after start"

    def dragged_off(self):
        # A press on imgNW that is released outside the window is no click.
        main = self.ids[MAIN]
        activate(main)
        run(["xdotool", "mousemove", "--window", main, str(IMG_NW[0]), str(IMG_NW[1]), "mousedown", "1",
             "mousemove", "--window", main, "600", str(IMG_NW[1]), "mouseup", "1"], check=True)
        stays("Northwest", 1.0, on_screen=False)
        return "no window opens"

    def dragged_across(self):
        # A press on imgNW that is released on imgSE clicks neither, and the main window stays in front.
        main = self.ids[MAIN]
        activate(main)
        before = titled_on_screen()
        run(["xdotool", "mousemove", "--window", main, str(IMG_NW[0]), str(IMG_NW[1]), "mousedown", "1",
             "mousemove", "--window", main, str(IMG_SE[0]), str(IMG_SE[1]), "mouseup", "1"], check=True)
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            now = titled_on_screen()
            if now != before:
                raise Failure(f"the windows on screen went from {before} to {now}")
            if active() != main:
                raise Failure(f'"{window_name(active())}" became the active window')
            time.sleep(0.1)
        return f"no window opens; still {len(before)} on screen, the main window active"

    def quarter(point, title, size):
        def step(self):
            wid, got = self.window(title, MAIN, point, size)
            wait_for(f'"{title}" to be active', lambda: active() == wid, 10)
            return f"client {got[0]} x {got[1]}, active"
        return step

    def natural_picture(self):
        # imgNWNW stands at (8, 8) at its natural size: every pixel as the file has it.
        want = bmp_rows(os.path.join(self.args.assets, "frmNW-imgNWNW.bmp"))
        activate(self.ids["Northwest"])
        last = {}

        def matches():  # the first capture may come before the first paint
            got = window_rows(self.ids["Northwest"])
            last["margin"] = got[4][4]
            for y, row in enumerate(want):
                for x, rgb in enumerate(row):
                    if got[8 + y][8 + x] != rgb:
                        last["diff"] = f"pixel ({x}, {y}) shows {got[8 + y][8 + x]}, the file has {rgb}"
                        return False
            return True
        try:
            wait_for("imgNWNW to show its file", matches, 10, 0.3)
        except Failure as e:
            raise Failure(f"{e}: {last.get('diff')}{stale_hint(self.args.exe, os.path.join(self.args.assets, 'frmNW-imgNWNW.bmp'))}")
        return f"{len(want[0])} x {len(want)} pixels as in the file; margin colour {last['margin']}"

    def title_bars(self):
        program_icon = ico_images(self.args.ico)
        for title, ours_wanted in ((MAIN, True), ("Northwest", False)):
            icons = wm_icons(self.ids[title])
            if not icons:
                raise Failure(f'"{title}" has no icon')
            ours = [icon in program_icon for icon in icons]
            if ours_wanted and not all(ours):
                raise Failure(f'"{title}" shows icons of sizes {[w for w, _ in icons]} that are not program.ico\'s')
            if not ours_wanted and any(ours):
                raise Failure(f'"{title}" shows the program icon; it should show the default window icon')
        self.window("Southeast", MAIN, IMG_SE, (496, 425))
        self.window("SE, SE", "Southeast", SUB_SE, (527, 339))
        for title in (MAIN, "Northwest", "Southeast", "SE, SE"):
            functions = mwm_functions(self.ids[title])
            if functions & (MWM_FUNC_RESIZE | MWM_FUNC_MAXIMIZE):
                raise Failure(f'"{title}" can be resized or maximised (functions {functions:#x})')
            if bool(functions & MWM_FUNC_MINIMIZE) != (title != "SE, SE"):
                raise Failure(f'"{title}": minimise function {bool(functions & MWM_FUNC_MINIMIZE)}')
        for title in ("SE, SE", "Southeast"):
            run(["wmctrl", "-i", "-c", self.ids[title]], check=True)
            gone(title)
        return "program icon on the main window, the default one on Northwest; no maximise or resize; no minimise on SE, SE"

    def notice_ok(self):
        wid, got = self.window("No maps here!", "Northeast", SUB_NE, (312, 146))
        screenshot(self.workdir, "notice", wid)

        def dark_grey():  # dark grey of its own behind the label, which draws no background
            rows = window_rows(wid)
            return rows if rows[2][2] == rows[68][18] == (64, 64, 64) else None
        rows = wait_for("the notice's dark grey", dark_grey, 10, 0.3)
        light = sum(1 for row in rows[8:73] for px in row[16:289] if min(px) > 200)
        if not light:
            raise Failure("no light text on the notice")
        click(wid, CMD_OK)
        gone("No maps here!")
        return f"client {got[0]} x {got[1]}, background (64, 64, 64), {light} light text pixels; OK hides it"

    def notice_keys(self):
        # Shown again from another empty sub-quarter: the same window, its button focused.
        notice = self.ids["No maps here!"]
        if self.window("No maps here!", "Northeast", SUB_SW)[0] != notice:
            raise Failure("a second notice window was made")
        key(notice, "Escape")
        stays("No maps here!", 1.0)
        key(notice, "space")
        gone("No maps here!")
        self.window("No maps here!", "Northeast", SUB_SE)
        key(notice, "Return")
        gone("No maps here!")
        return "Esc leaves it, Space and Enter press OK"

    def two_pages(self):
        page1, got1 = self.window("SW, NE (page 1)", "Southwest", SUB_NE, (555, 473))
        screenshot(self.workdir, "page1", page1)
        click(page1, CMD_NEXT)
        page2, got2 = self.window("SW, NE (page 2)", size=(603, 298))
        gone("SW, NE (page 1)")
        if self.window("SW, NE (page 1)", "Southwest", SUB_NE)[0] != page1:
            raise Failure("page 1 came back as a new window")
        key(page1, "alt+m")
        gone("SW, NE (page 1)")
        if shown("SW, NE (page 2)") != page2:
            raise Failure("Alt+M made a second page 2")
        # Wine 8 leaves the focus of a window that is already mapped to the window
        # manager, which gives it to the window below page 1; so only the stacking
        # can show that the open page 2 came to the front.
        try:
            wait_for("page 2 on top", lambda: topmost() == page2, 10)
        except Failure as e:
            raise Failure(f'{e}; the topmost window is "{window_name(topmost())}"')
        return f"page 1 {got1[0]} x {got1[1]}, page 2 {got2[0]} x {got2[1]}; the button and Alt+M turn the page"

    def end_of_program(self):
        # The notice and page 1 are hidden by now: they must not keep the program alive.
        for title in (MAIN, "Northwest", "Northeast", "Southwest", "SW, NE (page 2)", "NW, NW"):
            if self.program.poll() is not None:
                raise Failure(f'the program ended before "{title}" was closed')
            if title == "Northwest":  # still working with the main window gone
                self.window("NW, NW", "Northwest", SUB_NW, (317, 344))
            run(["wmctrl", "-i", "-c", shown(title)], check=True)
            gone(title)
        started = time.monotonic()
        wait_for("the program to end", lambda: self.program.poll() is not None, 20)
        if self.program.returncode != 0:
            raise Failure(f"exit status {self.program.returncode}")
        return f"NW, NW opens after the main window closed; ended {time.monotonic() - started:.2f} s after the last close, status 0"

    STEPS = [
        ("main window", main_window),
        ("press on imgNW released outside the window", dragged_off),
        ("press on imgNW released on imgSE", dragged_across),
        ("imgNW opens Northwest", quarter(IMG_NW, "Northwest", (491, 430))),
        ("imgNWNW drawn pixel for pixel", natural_picture),
        ("title bars", title_bars),
        ("imgNE opens Northeast", quarter(IMG_NE, "Northeast", (489, 426))),
        ("empty sub-quarter shows the notice", notice_ok),
        ("notice keys", notice_keys),
        ("imgSW opens Southwest", quarter(IMG_SW, "Southwest", (489, 425))),
        ("two pages", two_pages),
        ("closing the last window ends the program", end_of_program),
    ]

    def run(self):
        """Runs the steps in order up to the first failure; true if all passed."""
        for name, step in self.STEPS:
            started = time.monotonic()
            try:
                detail = step(self)
            except (Failure, subprocess.CalledProcessError) as e:
                print(f"FAIL {name}: {e}")
                return False
            print(f"ok   {name} ({time.monotonic() - started:.2f} s): {detail}")
        print(f"wine click-through: {time.monotonic() - self.started:.1f} s from start to end")
        return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bits", type=int, choices=sorted(WINE), default=32, help="which wine runs the exe")
    ap.add_argument("--exe", required=True)
    ap.add_argument("--workdir", required=True)
    ap.add_argument("--ico", required=True, help="assets/program.ico, which the title bars must show")
    ap.add_argument("--assets", required=True, help="the assets folder, for a picture shown at natural size")
    args = ap.parse_args()
    preset = "windows" if args.bits == 32 else f"windows{args.bits}"
    if not os.path.isfile(args.exe):
        print(f"wine_click_through: {args.exe} does not exist; build it first: "
              f"cmake --preset {preset} && cmake --build --preset {preset}", file=sys.stderr)
        return 1
    workdir = os.path.abspath(args.workdir)
    os.makedirs(workdir, exist_ok=True)
    wine = WINE[args.bits]
    if args.bits == 32:
        if os.environ.get("PELIDROME_SKIP_32BIT"):
            print("skipped: PELIDROME_SKIP_32BIT is set, so the 32-bit walk under wine does not run")
            return SKIPPED
        able, why = runs_32bit_programs(workdir)
        if not able:
            print(f"skipped: {why}, so 32-bit wine can't run here; the 64-bit build takes the same walk")
            return SKIPPED
    for tool in ("loader", "server"):
        if not os.access(wine[tool], os.X_OK):
            print(f"wine_click_through: no {wine[tool]}; install {wine['package']} (scripts/deps.sh windows)",
                  file=sys.stderr)
            return 1
    # The program alone in an empty folder: it must need nothing beside itself.
    rundir = os.path.join(workdir, "run")
    shutil.rmtree(rundir, ignore_errors=True)
    os.makedirs(rundir)
    exe = os.path.join(rundir, "Pelidrome.exe")
    shutil.copyfile(args.exe, exe)

    env = dict(os.environ, WINEPREFIX=os.path.join(workdir, "wineprefix"), WINEARCH=wine["arch"],
               WINELOADER=wine["loader"], WINESERVER=wine["server"], **WINE_ENV)
    program = None
    passed = False
    with Desktop(workdir) as desktop:
        env["DISPLAY"] = desktop.display
        try:
            make_prefix(env["WINEPREFIX"], env, wine)
            started = time.monotonic()
            with open(os.path.join(workdir, "wine-output.txt"), "w") as out:
                program = subprocess.Popen([wine["loader"], exe], cwd=rundir, env=env, stdout=out, stderr=subprocess.STDOUT)
            passed = Walk(args, workdir, program, started).run()
        finally:
            if program and program.poll() is None:
                program.kill()
            subprocess.run([wine["server"], "-k"], env=env)
            subprocess.run([wine["server"], "-w"], env=env)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
