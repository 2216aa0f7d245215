# When the program ends and when it must not: closing the main window, a minimised window,
# and the ways the last visible window can go (closed, "OK", "&More..." then closing page 2).
import atlas
from atlas import MORE_POINT, OK_POINT, QUARTER_POINTS
from harness import DesktopCase
from xdesk import stays


class Lifetime(DesktopCase):
    def close(self, name):
        self.desk.close(self.win(name))
        self.app.gone(atlas.caption(name))

    def assert_exits_cleanly(self):
        self.assertEqual(self.app.wait_exit(), 0, "exit status")

    def assert_keeps_running(self, why):
        stays(self.app.running, f"the program runs on: {why}")

    def test_closing_main_leaves_the_rest_working(self):
        self.open("frmNWSE")
        self.close("frmMain")
        self.assert_on_screen("frmNW", "frmNWSE")
        self.click("frmNW", QUARTER_POINTS["NE"])
        self.assert_front(self.win("frmNWNE"), "frmNWNE, opened after frmMain has gone")
        self.assertTrue(self.app.running())

    def test_reopened_quarter_leads_to_the_page_already_open(self):
        page = self.open("frmSWNW")
        self.close("frmSW")
        self.open("frmSW")
        self.click("frmSW", QUARTER_POINTS["NW"])
        self.assertEqual(self.win("frmSWNW"), page)
        self.assert_front(page, "frmSWNW")
        self.assertEqual(len(self.app.managed()[atlas.caption("frmSWNW")]), 1)

    def test_minimised_window_keeps_the_program_running(self):
        w = self.open("frmNW")
        self.desk.minimise(w)
        self.assertTrue(self.desk.iconic(w))
        self.close("frmMain")
        self.assert_keeps_running("frmNW is only minimised")
        self.desk.activate(w)  # restore it, and it still works
        self.click("frmNW", QUARTER_POINTS["NW"])
        self.win("frmNWNW")
        self.close("frmNWNW")
        self.desk.minimise(w)
        self.desk.close(w)  # closed while minimised: that was the last window
        self.assert_exits_cleanly()

    def test_end_when_the_last_window_goes(self):
        rows = [
            ("last window closed", self.end_by_closing),
            ("OK on the last window", self.end_by_ok),
            ("OK while other windows are open", self.ok_among_others),
            ("More on the last window, then page 2 closed", self.end_after_more),
        ]
        for label, run in rows:
            with self.subTest(label):
                self.fresh()
                run()

    def end_by_closing(self):
        self.open("frmNW")
        self.close("frmMain")
        self.assert_keeps_running("frmNW is open")
        self.close("frmNW")
        self.assert_exits_cleanly()

    def end_by_ok(self):
        self.open("frmNoMap")
        self.close("frmMain")
        self.close("frmNE")
        self.click("frmNoMap", OK_POINT)
        self.assert_exits_cleanly()

    def ok_among_others(self):
        self.open("frmNoMap")
        self.click("frmNoMap", OK_POINT)
        self.app.gone(atlas.caption("frmNoMap"))
        self.assert_keeps_running("frmMain and frmNE are open")
        self.assert_on_screen("frmMain", "frmNE")

    def end_after_more(self):
        self.open("frmSWNE1")
        self.close("frmMain")
        self.close("frmSW")
        self.click("frmSWNE1", MORE_POINT)
        self.win("frmSWNE2")
        self.assert_keeps_running("page 2 is open")
        self.close("frmSWNE2")  # page 1 is only hidden: it must not hold the program
        self.assert_exits_cleanly()

