# The base of every end-to-end case: one X desktop per test class, a fresh copy of the
# program per test, and the moves a user makes to reach a window. The program comes from
# PELIDROME_BIN, the pictures from PELIDROME_ASSETS, screenshots go to PELIDROME_GALLERY;
# PELIDROME_STRETCHER scales a picture as the program does.
import os
import subprocess
import tempfile
import unittest

import atlas
import rasters
import xdesk
from xdesk import poll, wid

BINARY = os.environ.get("PELIDROME_BIN", "")
ASSETS = os.environ.get("PELIDROME_ASSETS", "")
GALLERY = os.environ.get("PELIDROME_GALLERY", "")
STRETCHER = os.environ.get("PELIDROME_STRETCHER", "")


def stretched(asset, width, height):
    """The asset as the codec scales it to width x height."""
    with tempfile.NamedTemporaryFile(suffix=".rgb") as out:
        subprocess.run([STRETCHER, os.path.join(ASSETS, asset), str(width), str(height), out.name], check=True)
        return rasters.Raster(width, height, out.read())


def open_window(desk, app, name):
    """Opens `name` by its route, opening the windows on the way as needed; returns its id
    once it is the active window."""
    if name != "frmMain":
        via, (x, y) = atlas.ROUTE[name]
        if atlas.caption(via) not in app.windows():
            open_window(desk, app, via)
        desk.click(app.window(atlas.caption(via)), x, y)
    w = app.window(atlas.caption(name))
    poll(lambda: desk.active() == w, f"{name} to become the active window")
    return w


def open_all(desk, app):
    """Opens all nineteen windows; returns {class: id}. Page 1 of SW, NE is shown again
    after its button has hidden it on the way to page 2."""
    ids = {row.name: open_window(desk, app, row.name) for row in atlas.WINDOWS}
    ids["frmSWNE1"] = open_window(desk, app, "frmSWNE1")
    return ids


class DesktopCase(unittest.TestCase):
    desk = None

    @classmethod
    def setUpClass(cls):
        if not BINARY or not os.access(BINARY, os.X_OK):
            raise unittest.SkipTest(f"no program to run (PELIDROME_BIN={BINARY!r})")
        missing = xdesk.missing_tools()
        if missing:
            raise unittest.SkipTest("missing tools: " + ", ".join(missing))
        cls.desk = xdesk.Desktop.start()

    @classmethod
    def tearDownClass(cls):
        if cls.desk:
            cls.desk.stop()

    def setUp(self):
        self.apps = []
        self.app = self.launch()

    def tearDown(self):
        for a in self.apps:
            if a.ended_badly():
                print(f"\n--- pid {a.pid} ended with {a.proc.returncode}; its output: ---\n{a.output()}")
            a.stop()

    def fresh(self):
        """Ends every copy of the program that this test started and starts a new one, so that
        the new copy's first window is not kept from the focus by an older copy's."""
        for a in self.apps:
            a.stop()
        self.app = self.launch()
        return self.app

    def launch(self, **env):
        a = xdesk.App(self.desk, BINARY, **env)
        self.apps.append(a)
        return a

    # ---- reaching windows ------------------------------------------------------------------------

    def win(self, name, app=None):
        return (app or self.app).window(atlas.caption(name))

    def open(self, name, app=None):
        return open_window(self.desk, app or self.app, name)

    def click(self, name, point, app=None):
        self.desk.click(self.win(name, app), *point)

    def on_screen(self, app=None):
        return {c: len(ws) for c, ws in (app or self.app).windows().items()}

    def assert_on_screen(self, *names, app=None):
        """Exactly these windows are visible, one of each; polls until so."""
        want = {atlas.caption(n): 1 for n in names}
        poll(lambda: self.on_screen(app) == want or None,
             lambda: f"exactly {sorted(want)} on screen (now {self.on_screen(app)})")

    def top_of_stack(self, w):
        """w is the active window and the topmost managed window."""
        return self.desk.active() == w and self.desk.stacking()[-1:] == [w]

    def assert_front(self, w, what):
        poll(lambda: self.top_of_stack(w),
             lambda: f"{what} ({wid(w)}) active and on top; active {wid(self.desk.active() or 0)}, "
                     f"stack top {[wid(s) for s in self.desk.stacking()[-3:]]}")

