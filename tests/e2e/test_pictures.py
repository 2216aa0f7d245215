# Pictures as they reach the screen: every natural-size picture read back from the X server
# equals its bitmap pixel for pixel, every stretched one the codec's scaling of it; the
# backgrounds; and the same run writes the gallery of framed windows.
import os

import atlas
import gallery
import harness
import rasters
from harness import DesktopCase
from xdesk import Timeout, poll


def newer_assets(pictures):
    """Assets changed after the program was built: it carries older copies of them."""
    built = os.path.getmtime(harness.BINARY)
    return [a for a, *_ in pictures if os.path.getmtime(os.path.join(harness.ASSETS, a)) > built]


class Pictures(DesktopCase):
    def check_windows(self, wanted):
        """wanted: [(window, asset, raster, left, top, covered)]. Each window is opened and
        its pictures read back until they all match; each picture that does not is a failure."""
        by_window = {}
        for name, asset, raster, x, y, covered in wanted:
            by_window.setdefault(name, []).append((asset, raster, x, y, covered))
        for name, pictures in by_window.items():
            w = self.open(name)
            self.desk.x("xdotool", "mousemove", "1599", "1199")
            diffs = {}

            def all_match():
                shot = rasters.read_xwd(self.desk.xwd(w))
                for asset, want, x, y, c in pictures:
                    def skip(px, py, c=c):
                        return c is not None and c[0] <= px < c[2] and c[1] <= py < c[3]
                    diffs[asset] = shot.first_difference(want, x, y, skip)
                return not any(diffs.values())

            try:
                poll(all_match, f"the pictures of {name}", timeout=5)
            except Timeout:
                pass
            stale = newer_assets(pictures)
            for asset, _, x, y, _ in pictures:
                with self.subTest(window=name, picture=asset):
                    if diffs[asset]:
                        dx, dy, got, exp = diffs[asset]
                        self.fail(f"{asset} at client ({x}, {y}): picture pixel ({dx}, {dy}) is {got} on "
                                  f"screen, {exp} expected"
                                  + (" (the program is older than this file: rebuild it)" if asset in stale else ""))

    def test_natural_pictures_pixel_for_pixel(self):
        self.check_windows([(name, asset, rasters.read_bmp(os.path.join(harness.ASSETS, asset)), x, y, covered)
                            for name, asset, x, y, covered in atlas.NATURAL])

    def test_stretched_pictures_as_the_codec_scales_them(self):
        if not harness.STRETCHER:
            self.skipTest("no stretched_reference given")
        self.check_windows([(name, asset, harness.stretched(asset, w, h), x, y, None)
                            for name, asset, x, y, w, h in atlas.STRETCHED])

    def test_backgrounds(self):
        # The notice alone is dark grey; every other window shows the same face colour.
        face = None
        for name, point in (("frmMain", (451, 100)), ("frmNW", (487, 200)), ("frmSESE", (10, 330)),
                            ("frmSWNE1", (520, 20)), ("frmNoMap", (4, 140))):
            with self.subTest(window=name):
                w = self.open(name)
                shot = poll(lambda: rasters.read_xwd(self.desk.xwd(w)), "a dump of the window")
                colour = shot.pixel(*point)
                if name == "frmNoMap":
                    self.assertEqual(colour, (64, 64, 64))
                    continue
                face = face or colour
                self.assertEqual(colour, face, "the face colour of frmMain")
                self.assertNotEqual(colour, (64, 64, 64))

    def test_gallery(self):
        if not harness.GALLERY:
            self.skipTest("no gallery folder given")
        written = gallery.take(self.desk, self.app, harness.GALLERY)
        self.assertEqual(len(written), 19)
        for path in written:
            with self.subTest(path=os.path.basename(path)):
                with open(path, "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        print(f"\ngallery: {harness.GALLERY}")
