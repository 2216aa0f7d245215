# A Wayland session that also names an X server, as XWayland does: the atlas takes X, whose
# window rules Wayland lacks. A platform that the user chose wins, and without a reachable
# X server the atlas runs on Wayland. The cases share a headless weston beside the Xvfb.
import glob
import os
import shutil
import subprocess
import unittest

from harness import DesktopCase
from xdesk import poll

SOCKET = "pelidrome-wayland"
# Debian's qt6-wayland; without it Qt has no Wayland to choose and these cases prove nothing.
QT_WAYLAND_PLUGIN = "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"


def unreachable_display():
    """An X display name that no server on this machine answers to."""
    n = 999
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return f":{n}"


#   case                                    environment beyond the desktop's     platform
CASES = [
    ("Wayland session with an X server",     dict(),                              "xcb"),
    ("the user's QT_QPA_PLATFORM wins",      dict(QT_QPA_PLATFORM="wayland"),     "wayland"),
    ("an X server named but not reachable",  dict(DISPLAY=unreachable_display()), "wayland"),
    ("no X server",                          dict(DISPLAY=None),                  "wayland"),
]


class WaylandSession(DesktopCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("weston") is None:
            raise unittest.SkipTest("no weston (scripts/deps.sh test installs it)")
        if not glob.glob(QT_WAYLAND_PLUGIN):
            raise unittest.SkipTest("no Qt Wayland plugin (qt6-wayland; scripts/deps.sh test installs it)")
        super().setUpClass()
        log = open(os.path.join(cls.desk.dir, "weston.log"), "wb")
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={SOCKET}", "--idle-time=0"],
                                  env=cls.desk.env(DISPLAY=None, QT_QPA_PLATFORM=None), stdout=log, stderr=log,
                                  stdin=subprocess.DEVNULL)
        log.close()  # weston has its own copy
        cls.desk.procs.append(weston)  # stopped with the desktop

        def listening():
            if weston.poll() is not None:
                raise RuntimeError(f"weston exited with {weston.returncode}; see weston.log")
            return os.path.exists(os.path.join(cls.desk.runtime, SOCKET))
        poll(listening, "weston's socket")

    def setUp(self):
        self.apps = []  # each case starts its own copy, in its own environment

    def start(self, extra):
        # Qt names the platform plugin it loaded; that is the proof for the Wayland rows.
        return self.launch(**{"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": SOCKET,
                              "QT_QPA_PLATFORM": None, "QT_LOGGING_RULES": "qt.qpa.plugin=true", **extra})

    def test_platform_chosen(self):
        for case, extra, platform in CASES:
            with self.subTest(case):
                app = self.start(extra)
                loaded = f'Successfully loaded Qt platform plugin "{platform}"'
                poll(lambda: loaded in app.output() or not app.running(),
                     f"the program to load Qt's {platform} plugin")
                self.assertIn(loaded, app.output())
                if platform == "xcb":
                    # On X, the windows are where the other cases test their rules.
                    main = self.win("frmMain", app)
                    self.assert_front(main, "frmMain")
                    self.assert_front(self.open("frmNW", app), "frmNW")
                    self.assert_on_screen("frmMain", "frmNW", app=app)
                else:
                    self.assertTrue(app.running(), f"the program ended: {app.output()}")
                    self.assertEqual(app.windows(), {}, "windows on the X server")
                app.stop()
