# A private X desktop for driving the real program: Xvfb on a free display with its own
# cookie, HOME and openbox, plus the few xdotool/wmctrl/xprop/xwininfo/xwd calls the tests use.
# Start with Desktop.start(); App wraps one running copy of the program.
import os
import re
import secrets
import shutil
import signal
import subprocess
import tempfile
import time

SCREEN = "1600x1200x24"
POLL_STEP = 0.05
POLL_TIMEOUT = 10.0

NEEDED_TOOLS = ("Xvfb", "xauth", "openbox", "xdotool", "wmctrl", "xprop", "xwininfo", "xwd")


def missing_tools():
    return [t for t in NEEDED_TOOLS if shutil.which(t) is None]


class Timeout(AssertionError):
    pass


def poll(fn, what, timeout=POLL_TIMEOUT):
    """Calls fn every 50 ms until it returns something truthy; fails naming `what` and the last value."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = fn()
        if last:
            return last
        if time.monotonic() >= deadline:
            what = what() if callable(what) else what
            raise Timeout(f"gave up after {timeout:g} s waiting for {what}; last seen: {last!r}")
        time.sleep(POLL_STEP)


def stays(fn, what, seconds=1.0):
    """The negative of poll: fn stays truthy for `seconds`, checked every 50 ms. Only for
    things that have no event to wait for, such as a program that must not end."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not fn():
            what = what() if callable(what) else what
            raise AssertionError(f"no longer true: {what}")
        time.sleep(POLL_STEP)


def wid(w):
    return f"0x{w:x}"


class Desktop:
    """Xvfb + openbox with a fresh XAUTHORITY and HOME, torn down by stop()."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="pelidrome-x-")
        self.home = os.path.join(self.dir, "home")
        self.runtime = os.path.join(self.dir, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        self.auth = os.path.join(self.dir, "Xauthority")
        open(self.auth, "wb").close()
        self.display = None
        self.procs = []

    @classmethod
    def start(cls):
        d = cls()
        try:
            d._start_server()
            d._start_wm()
        except BaseException:
            d.stop()
            raise
        return d

    def env(self, **extra):
        """The environment of a program on this desktop; an extra value of None unsets that name."""
        e = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "DISPLAY": self.display,
            "XAUTHORITY": self.auth,
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        e.update(extra)
        return {k: v for k, v in e.items() if v is not None}

    def _start_server(self):
        # Xvfb takes the lock of a display number atomically: on a clash it exits and the next
        # number is tried. -displayfd tells when it accepts connections, so nothing sleeps.
        for n in range(91, 400):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            subprocess.run(["xauth", "-q", "-f", self.auth, "add", f":{n}", "MIT-MAGIC-COOKIE-1",
                            secrets.token_hex(16)], check=True, env={"PATH": os.environ.get("PATH", "")})
            r, w = os.pipe()
            log = open(os.path.join(self.dir, "Xvfb.log"), "ab")
            p = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", SCREEN, "-dpi", "96", "-nolisten", "tcp",
                                  "-auth", self.auth, "-displayfd", str(w)],
                                 pass_fds=(w,), stdout=log, stderr=log, stdin=subprocess.DEVNULL)
            os.close(w)
            log.close()  # the server has its own copy
            with os.fdopen(r, "rb") as rf:
                got = rf.readline().strip()
            if got:
                self.display = f":{got.decode()}"
                self.procs.append(p)
                return
            p.wait()
        raise RuntimeError("no free X display number between :91 and :399")

    def _start_wm(self):
        log = open(os.path.join(self.dir, "openbox.log"), "wb")
        p = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(), stdout=log, stderr=log,
                             stdin=subprocess.DEVNULL)
        log.close()
        self.procs.append(p)

        def wm_ready():
            if p.poll() is not None:
                raise RuntimeError(f"openbox exited with {p.returncode}")
            return "window id #" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)

        poll(wm_ready, "openbox to take the screen")

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs = []
        shutil.rmtree(self.dir, ignore_errors=True)

    # ---- raw tools -------------------------------------------------------------------------

    def x(self, *cmd, check=True, timeout=15, binary=False):
        r = subprocess.run(cmd, env=self.env(), capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            raise AssertionError(f"{' '.join(cmd)} failed ({r.returncode}): {r.stderr.decode(errors='replace').strip()}")
        return r.stdout if binary else r.stdout.decode(errors="replace")

    def prop(self, w, name, fmt=None):
        """xprop's value text for one property of window w (or the root for w=None); None if unset."""
        cmd = ["xprop", "-notype"] + (["-root"] if w is None else ["-id", wid(w)])
        if fmt:
            cmd += ["-f", name, fmt]
        out = self.x(*cmd, name, check=False)
        if "not found" in out or "no such atom" in out:
            return None
        # "NAME = value" for most formats, "NAME:" and indented lines for size hints and such.
        for sep in ("=", ":"):
            if sep in out:
                return out.split(sep, 1)[1].strip()
        return None

    def ids(self, w, name):
        v = self.prop(w, name)
        return [int(t, 16) for t in re.findall(r"0x[0-9a-f]+", v or "")]

    # ---- what the window manager knows ---------------------------------------------------------

    def clients(self):
        return self.ids(None, "_NET_CLIENT_LIST")

    def stacking(self):
        """Managed windows, bottom first."""
        return self.ids(None, "_NET_CLIENT_LIST_STACKING")

    def active(self):
        ids = self.ids(None, "_NET_ACTIVE_WINDOW")
        return ids[0] if ids else None

    def title(self, w):
        v = self.prop(w, "_NET_WM_NAME") or self.prop(w, "WM_NAME")
        if v is None:
            return None
        m = re.fullmatch(r'"(.*)"', v)
        return m.group(1).replace('\\"', '"') if m else v

    def geometry(self, w):
        """(x, y, width, height) of window w's own area, in root coordinates."""
        out = self.x("xwininfo", "-id", wid(w))

        def f(label):
            return int(re.search(label + r":\s+(-?\d+)", out).group(1))

        return (f("Absolute upper-left X"), f("Absolute upper-left Y"), f("Width"), f("Height"))

    def frame(self, w):
        """The window manager's frame around client w: its ancestor just below the root."""
        while True:
            out = self.x("xwininfo", "-children", "-id", wid(w))
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)
            if parent == root:
                return w
            w = parent

    def viewable(self, w):
        return "IsViewable" in self.x("xwininfo", "-id", wid(w), check=False)

    def frame_extents(self, w):
        v = self.prop(w, "_NET_FRAME_EXTENTS")
        return tuple(int(t) for t in v.split(",")) if v else None  # left, right, top, bottom

    def cardinals(self, w, name):
        v = self.prop(w, name, "32c")
        return [int(t) for t in v.split(",")] if v else None

    def atoms(self, w, name):
        v = self.prop(w, name)
        return [t.strip() for t in v.split(",")] if v else []

    def normal_hints(self, w):
        """{'min': (w, h), 'max': (w, h), ...} from WM_NORMAL_HINTS."""
        out = self.x("xprop", "-id", wid(w), "WM_NORMAL_HINTS", check=False)
        hints = {}
        for key, label in (("min", "minimum size"), ("max", "maximum size"), ("base", "base size")):
            m = re.search(label + r": (\d+) by (\d+)", out)
            if m:
                hints[key] = (int(m.group(1)), int(m.group(2)))
        return hints

    def iconic(self, w):
        return "Iconic" in self.x("xprop", "-id", wid(w), "WM_STATE", check=False)

    # ---- acting as the user ----------------------------------------------------------------------

    def activate(self, w):
        """Makes w the active window and waits until the window manager has put it in place
        (a restored window is still moving when it becomes active)."""
        self.x("xdotool", "windowactivate", wid(w))
        poll(lambda: self.active() == w, f"window {wid(w)} to become active")
        seen = [None]

        def still():
            g = self.viewable(w) and self.geometry(w)
            same = g and g == seen[0]
            seen[0] = g
            return same

        poll(still, f"window {wid(w)} to be mapped and hold still")

    def click(self, w, x, y):
        """Brings w to the front, then a left click at (x, y) of its client area."""
        self.activate(w)
        self.x("xdotool", "mousemove", "--window", wid(w), str(x), str(y), "click", "1")

    def drag(self, w, *points):
        """Brings w to the front, then presses the left button at the first of the points (client
        pixels), moves through the rest and lets go at the last. Points may lie outside w: they
        become screen positions, so that xdotool never reads a negative one as an option."""
        self.activate(w)
        left, top = self.geometry(w)[:2]
        moves = [["mousemove", str(left + x), str(top + y)] for x, y in points]
        steps = moves[0] + ["mousedown", "1"] + sum(moves[1:], []) + ["mouseup", "1"]
        self.x("xdotool", *steps)

    def key(self, w, keys):
        self.activate(w)
        self.x("xdotool", "key", "--clearmodifiers", *keys.split())

    def close(self, w):
        """The window manager's close, as its title-bar button does it (WM_DELETE_WINDOW)."""
        self.x("wmctrl", "-i", "-c", wid(w))

    def move(self, w, x, y):
        self.x("xdotool", "windowmove", "--sync", wid(w), str(x), str(y))

    def minimise(self, w):
        self.x("xdotool", "windowminimize", wid(w))
        poll(lambda: self.iconic(w), f"window {wid(w)} to be minimised")

    def xwd(self, w=None):
        return self.x("xwd", "-silent", *(["-root"] if w is None else ["-id", wid(w)]), binary=True)


class App:
    """One running copy of the program under a Desktop."""

    def __init__(self, desk, binary, **env):
        self.desk = desk
        self.log = open(os.path.join(desk.dir, f"pelidrome-{time.monotonic_ns()}.log"), "w+b")
        self.killed = False
        self.proc = subprocess.Popen([os.path.abspath(binary)], env=desk.env(**env), stdout=self.log, stderr=self.log,
                                     stdin=subprocess.DEVNULL, cwd=desk.home)

    @property
    def pid(self):
        return self.proc.pid

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def __del__(self):
        self.log.close()

    def running(self):
        return self.proc.poll() is None

    def windows(self):
        """{caption: [ids]} of this program's windows on screen (minimised ones are not viewable)."""
        out = self.desk.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid), "--name", ".*",
                          check=False)
        seen = {}
        for t in out.split():
            w = int(t)
            seen.setdefault(self.desk.title(w), []).append(w)
        return seen

    def managed(self):
        """{caption: [ids]} of this program's windows that the window manager holds, minimised ones too."""
        seen = {}
        for w in self.desk.clients():
            if self.desk.cardinals(w, "_NET_WM_PID") == [self.pid]:
                seen.setdefault(self.desk.title(w), []).append(w)
        return seen

    def window(self, caption, timeout=POLL_TIMEOUT):
        """The id of the one visible window with this caption; waits for it to appear."""
        def one():
            ws = self.windows().get(caption, [])
            if len(ws) > 1:
                raise AssertionError(f"{len(ws)} windows captioned {caption!r}: {[wid(w) for w in ws]}")
            return ws[0] if ws else None

        return poll(one, f"a window captioned {caption!r}", timeout)

    def gone(self, caption):
        poll(lambda: caption not in self.windows(), f"{caption!r} to leave the screen")

    def wait_exit(self, timeout=POLL_TIMEOUT):
        poll(lambda: self.proc.poll() is not None, "the program to exit", timeout)
        return self.proc.returncode

    def ended_badly(self):
        """The program ended by itself with a non-zero status or a signal."""
        return not self.killed and self.proc.poll() not in (None, 0)

    def stop(self):
        if self.proc.poll() is None:
            self.killed = True
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
