# A desktop scaled to 150 % or 200 %: the atlas lays out at the screen's own pixels to the
# inch, each natural picture stays pixel for pixel, and a stretched one fills its rectangle
# in screen pixels. Desktops tell Qt their factor in QT_SCALE_FACTOR or
# QT_SCREEN_SCALE_FACTORS and their dpi in the X resource Xft.dpi; both are set here as such
# a desktop sets them.
import glob
import os
import shutil
import subprocess
import unittest

import atlas
import harness
import rasters
from harness import DesktopCase
from xdesk import Timeout, poll

# name, environment, Xft.dpi (None: not set), the screen's pixels to the inch
CASES = (
    ("QT_SCALE_FACTOR=2 on a 96-dpi screen", {"QT_SCALE_FACTOR": "2"}, None, 192),
    ("QT_SCREEN_SCALE_FACTORS=2 with Xft.dpi 192", {"QT_SCREEN_SCALE_FACTORS": "2"}, 192, 192),
    ("QT_SCREEN_SCALE_FACTORS=1.5 with Xft.dpi 144", {"QT_SCREEN_SCALE_FACTORS": "1.5"}, 144, 144),
    ("Xft.dpi 192 alone", {}, 192, 192),
)


# A Wayland output of scale 2 is the other way Qt comes to a ratio of 2.
WAYLAND_SOCKET = "pelidrome-wayland-scaled"
QT_WAYLAND_PLUGIN = "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"


def px(pixels_at_96, dpi):
    """A layout value given in pixels at 96 dpi (15 twips each), at `dpi`, rounded half up."""
    return (2 * pixels_at_96 * dpi + 96) // 192


class Scaling(DesktopCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("xrdb"):
            raise unittest.SkipTest("no xrdb to set Xft.dpi (scripts/deps.sh test installs it)")
        if not harness.STRETCHER:
            raise unittest.SkipTest("no stretched_reference given")
        super().setUpClass()

    def setUp(self):
        self.apps = []  # each case starts its own copy, under its own settings

    def tearDown(self):
        super().tearDown()
        self.set_xft_dpi(None)

    def set_xft_dpi(self, dpi):
        if dpi is None:
            self.desk.x("xrdb", "-nocpp", "-remove")
        else:
            subprocess.run(["xrdb", "-nocpp", "-load", "-"], input=f"Xft.dpi: {dpi}\n".encode(),
                           env=self.desk.env(), check=True, timeout=15)

    def assert_pictures(self, w, pictures, what):
        """pictures: [(raster, left, top)]; polls until all match the window's pixels."""
        diffs = {}

        def all_match():
            shot = rasters.read_xwd(self.desk.xwd(w))
            for i, (want, x, y) in enumerate(pictures):
                diffs[i] = shot.first_difference(want, x, y)
            return not any(diffs.values())

        try:
            poll(all_match, what, timeout=5)
        except Timeout:
            pass
        for i, (want, x, y) in enumerate(pictures):
            if diffs[i]:
                dx, dy, got, exp = diffs[i]
                self.fail(f"{what}: the {want.width} x {want.height} picture at ({x}, {y}) has {got} at its "
                          f"pixel ({dx}, {dy}), {exp} expected")

    def test_scaled_desktops(self):
        for number, (name, env, xft, dpi) in enumerate(CASES, 1):
            with self.subTest(case=name):
                self.set_xft_dpi(xft)
                app = self.launch(**env)
                try:
                    self.check_at(app, dpi, f"scaled-{number}-{dpi}dpi")
                finally:
                    app.stop()

    def keep(self, w, name):
        """A screenshot for the eye, in the gallery folder when one is given."""
        if harness.GALLERY:
            os.makedirs(harness.GALLERY, exist_ok=True)
            rasters.write_png(os.path.join(harness.GALLERY, name + ".png"), rasters.read_xwd(self.desk.xwd(w)))

    def check_at(self, app, dpi, tag):
        main = self.win("frmMain", app)
        size = self.desk.geometry(main)[2:]
        self.assertEqual(size, (px(455, dpi), px(492, dpi)), "frmMain's client area in screen pixels")
        if dpi == 192:
            self.assertEqual(size, (910, 984))

        # The main window's quarters, stretched to their rectangles in screen pixels.
        self.desk.activate(main)
        self.desk.x("xdotool", "mousemove", "1599", "1199")
        quarters = []
        for asset, x, y, w, h in ((a, x, y, w, h) for n, a, x, y, w, h in atlas.STRETCHED if n == "frmMain"):
            left, top = px(x, dpi), px(y, dpi)
            quarters.append((harness.stretched(asset, px(x + w, dpi) - left, px(y + h, dpi) - top), left, top))
        self.assert_pictures(main, quarters, "frmMain's four quarters")
        self.keep(main, f"{tag}-frmMain")

        # A click on imgNW, at its middle in screen pixels, opens frmNW.
        point = atlas.MAIN_POINTS["NW"]
        self.desk.click(main, px(point[0], dpi), px(point[1], dpi))
        nw = app.window(atlas.caption("frmNW"))
        poll(lambda: self.desk.active() == nw, "frmNW to become the active window")
        row = atlas.BY_NAME["frmNW"]
        self.assertEqual(self.desk.geometry(nw)[2:], (px(row.width, dpi), px(row.height, dpi)),
                         "frmNW's client area in screen pixels")

        # Its four sub-quarters keep their 235 x 200 pixels; only their places follow the dpi.
        self.desk.x("xdotool", "mousemove", "1599", "1199")
        natural = [(rasters.read_bmp(os.path.join(harness.ASSETS, asset)), px(x, dpi), px(y, dpi))
                   for n, asset, x, y, _ in atlas.NATURAL if n == "frmNW"]
        self.assertEqual([(r.width, r.height) for r, _, _ in natural], [(235, 200)] * 4)
        self.assert_pictures(nw, natural, "frmNW's four sub-quarters")
        self.keep(nw, f"{tag}-frmNW")

    def test_wayland_output_of_scale_2(self):
        missing = [t for t in ("weston", "weston-screenshooter", "convert") if shutil.which(t) is None]
        if missing or not glob.glob(QT_WAYLAND_PLUGIN):
            self.skipTest("missing " + ", ".join(missing or ["Qt's Wayland plugin"]) + " (scripts/deps.sh test)")
        # --debug lets weston-screenshooter read the output back; pixman gives it pixels to read.
        log = open(os.path.join(self.desk.dir, "weston-scaled.log"), "wb")
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                                   f"--socket={WAYLAND_SOCKET}", "--idle-time=0", "--scale=2",
                                   "--width=1600", "--height=1200"],
                                  env=self.desk.env(DISPLAY=None, QT_QPA_PLATFORM=None), stdout=log, stderr=log,
                                  stdin=subprocess.DEVNULL, cwd=self.desk.dir)
        log.close()
        self.addCleanup(weston.wait, 10)
        self.addCleanup(weston.terminate)
        poll(lambda: os.path.exists(os.path.join(self.desk.runtime, WAYLAND_SOCKET)), "weston's socket")
        wayland = dict(DISPLAY=None, WAYLAND_DISPLAY=WAYLAND_SOCKET, QT_QPA_PLATFORM="wayland")
        app = self.launch(**wayland)

        # The main window's four quarters, each at its rectangle in screen pixels of a 192-dpi
        # screen; the window itself may stand anywhere, so the first is looked for.
        quarters = []
        for asset, x, y, w, h in ((a, x, y, w, h) for n, a, x, y, w, h in atlas.STRETCHED if n == "frmMain"):
            left, top = px(x, 192), px(y, 192)
            quarters.append((harness.stretched(asset, px(x + w, 192) - left, px(y + h, 192) - top), left, top))
        self.assertEqual([(r.width, r.height) for r, _, _ in quarters], [(438, 368)] * 4)
        found = {}

        def all_found():
            if not app.running():
                raise AssertionError(f"the program ended: {app.output()}")
            shot = self.wayland_screenshot(wayland)
            first, fx, fy = quarters[0]
            at = shot.find_raster(first)
            if at is None:
                return False
            found["wrong"] = [(r.width, x, y) for r, x, y in quarters
                              if shot.first_difference(r, at[0] - fx + x, at[1] - fy + y)]
            return True

        poll(all_found, "frmMain on the scaled Wayland output", timeout=10)
        self.assertEqual(found["wrong"], [], "quarters not where 192 dpi puts them, or not as the codec scales them")

    def wayland_screenshot(self, env):
        for old in glob.glob(os.path.join(self.desk.dir, "wayland-screenshot-*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], env=self.desk.env(**env), cwd=self.desk.dir, check=True,
                       timeout=15, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        png = glob.glob(os.path.join(self.desk.dir, "wayland-screenshot-*.png"))[0]
        out = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=30)
        width, height = (int(v) for v in subprocess.run(["identify", "-format", "%w %h", png], check=True,
                                                        capture_output=True, text=True).stdout.split())
        return rasters.Raster(width, height, out.stdout)
