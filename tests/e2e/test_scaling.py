# A desktop scaled to 150 % or 200 %: the atlas lays out at the screen's own pixels to the
# inch, each natural picture stays pixel for pixel, and a stretched one fills its rectangle
# in screen pixels. Desktops tell Qt their factor in QT_SCALE_FACTOR or
# QT_SCREEN_SCALE_FACTORS and their dpi in the X resource Xft.dpi; both are set here as such
# a desktop sets them.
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
