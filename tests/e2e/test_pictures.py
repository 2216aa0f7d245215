# Pictures as they reach the screen: every natural-size picture read back from the X server
# equals its bitmap pixel for pixel; the same run writes the gallery of framed windows.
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
    def test_natural_pictures_pixel_for_pixel(self):
        by_window = {}
        for name, asset, x, y, covered in atlas.NATURAL:
            by_window.setdefault(name, []).append((asset, x, y, covered))
        for name, pictures in by_window.items():
            wanted = [(a, rasters.read_bmp(os.path.join(harness.ASSETS, a)), x, y, c) for a, x, y, c in pictures]
            w = self.open(name)
            self.desk.x("xdotool", "mousemove", "1599", "1199")
            diffs = {}

            def all_match():
                shot = rasters.read_xwd(self.desk.xwd(w))
                for asset, want, x, y, c in wanted:
                    def skip(px, py, c=c):
                        return c is not None and c[0] <= px < c[2] and c[1] <= py < c[3]
                    diffs[asset] = shot.first_difference(want, x, y, skip)
                return not any(diffs.values())

            try:
                poll(all_match, f"the pictures of {name}", timeout=5)
            except Timeout:
                pass
            stale = newer_assets(pictures)
            for asset, _, x, y, _ in wanted:
                with self.subTest(window=name, picture=asset):
                    if diffs[asset]:
                        dx, dy, got, exp = diffs[asset]
                        self.fail(f"{asset} at client ({x}, {y}): picture pixel ({dx}, {dy}) is {got} on "
                                  f"screen, {exp} in the bitmap"
                                  + (" (the program is older than this file: rebuild it)" if asset in stale else ""))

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
