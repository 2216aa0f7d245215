# Start-up on a real X server: the main window alone, active, with its caption and size;
# a second copy of the program runs on its own.
from harness import DesktopCase


class Start(DesktopCase):
    def test_main_window_alone_and_active(self):
        w = self.win("frmMain")
        self.assert_on_screen("frmMain")
        self.assert_front(w, "frmMain")
        self.assertEqual(self.app.managed(), {"Quenvary Pelidrome (v 1.1.1)": [w]},
                         "the window manager holds exactly one window of the program")
        self.assertEqual(self.desk.title(w), "Quenvary Pelidrome (v 1.1.1)")
        self.assertEqual(self.desk.geometry(w)[2:], (455, 492), "client area in pixels")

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

