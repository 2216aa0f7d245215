# Start-up on a real X server: the main window alone, active, with its caption and size;
# its window class as the desktop entry names it; a second copy of the program runs on its own.
import glob
import os
import re

from harness import DesktopCase

ENTRIES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop", "*.desktop")


class Start(DesktopCase):
    def test_main_window_alone_and_active(self):
        w = self.win("frmMain")
        self.assert_on_screen("frmMain")
        self.assert_front(w, "frmMain")
        self.assertEqual(self.app.managed(), {"Quenvary Pelidrome (v 1.1.1)": [w]},
                         "the window manager holds exactly one window of the program")
        self.assertEqual(self.desk.title(w), "Quenvary Pelidrome (v 1.1.1)")
        self.assertEqual(self.desk.geometry(w)[2:], (455, 492), "client area in pixels")

    def test_window_class_is_the_desktop_entrys(self):
        # Docks and task bars match a window to its menu entry by this class.
        entry = open(glob.glob(ENTRIES)[0], encoding="utf-8").read()
        wm_class = re.search(r"^StartupWMClass=(.*)$", entry, re.M).group(1)
        value = self.desk.prop(self.win("frmMain"), "WM_CLASS")
        self.assertEqual(re.findall(r'"([^"]*)"', value or "")[1:], [wm_class], f"WM_CLASS {value}")

    def test_second_copy_is_independent(self):
        first = self.win("frmMain")
        other = self.launch()
        second = self.win("frmMain", other)
        self.assertNotEqual(first, second)
        self.open("frmNW", app=other)
        self.assert_on_screen("frmMain", "frmNW", app=other)
        self.assert_on_screen("frmMain")
        for w in (self.win("frmNW", other), second):
            self.desk.close(w)
        self.assertEqual(other.wait_exit(), 0)
        self.assertTrue(self.app.running(), "the first copy runs on")
        self.desk.close(first)
        self.assertEqual(self.app.wait_exit(), 0)

