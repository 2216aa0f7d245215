# The desktop install: cmake --install into a fresh prefix, then the tree, the entry
# (desktop-file-validate must say nothing) and the icons against program.ico.
#   check_install.py BUILD_DIR ASSETS_DIR APP_ID
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rasters  # noqa: E402

BUILD, ASSETS, APP_ID = sys.argv[1:4] if len(sys.argv) >= 4 else ("", "", "")


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="pelidrome-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True, capture_output=True)
        tree = sorted(os.path.relpath(os.path.join(d, f), cls.prefix)
                      for d, _, files in os.walk(cls.prefix) for f in files)
        print("\ninstalled:\n  " + "\n  ".join(tree))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def entry(self):
        with open(self.path("share", "applications", APP_ID + ".desktop"), encoding="utf-8") as f:
            return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)

    def test_program_under_bin(self):
        self.assertTrue(os.access(self.path("bin", "pelidrome"), os.X_OK))

    def test_entry_is_valid(self):
        if shutil.which("desktop-file-validate") is None:
            self.skipTest("desktop-file-validate is not installed")
        r = subprocess.run(["desktop-file-validate", self.path("share", "applications", APP_ID + ".desktop")],
                           capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""), "no errors, warnings or hints")

    def test_entry_names_what_was_installed(self):
        e = self.entry()
        self.assertEqual(e["Type"], "Application")
        self.assertEqual(e["Name"], "Pelidrome")
        self.assertEqual(e["Exec"], "pelidrome")
        self.assertEqual(e["Icon"], APP_ID)
        self.assertEqual(e["Terminal"], "false")

    def test_icons_are_the_256_colour_images(self):
        ico = {size: px for size, bits, px in rasters.read_ico(os.path.join(ASSETS, "program.ico")) if bits == 8}
        for size in (16, 32, 48):
            with self.subTest(size=size):
                png = self.path("share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
                width, height, px = rasters.read_png_rgba(png)
                self.assertEqual((width, height), (size, size))
                wrong = [i for i, (a, b) in enumerate(zip(px, ico[size])) if a != b]
                self.assertFalse(wrong, f"{len(wrong)} pixels differ, the first at "
                                        f"({wrong[0] % size}, {wrong[0] // size})" if wrong else "")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
