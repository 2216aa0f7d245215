# The no-maps notice on a real desktop: "OK" hides it and it comes back where the user left
# it; closed, it comes back as a new window at the window manager's place; keys on its button.
import atlas
import harness
from atlas import OK_POINT, QUARTER_POINTS
from harness import DesktopCase
from xdesk import poll

NOTICE = atlas.caption("frmNoMap")


class Notice(DesktopCase):
    def show_notice(self, quarter="frmNE", sub="NE"):
        self.click(quarter, QUARTER_POINTS[sub])
        w = self.win("frmNoMap")
        self.assert_front(w, "the notice")
        return w

    def test_ok_hides_and_the_notice_returns_where_it_was_moved(self):
        self.open("frmNE")
        w = self.show_notice()
        default = self.desk.geometry(w)
        self.desk.move(w, 1100, 800)
        moved = poll(lambda: self.desk.geometry(w)[:2] != default[:2] and self.desk.geometry(w), "the move")
        self.click("frmNoMap", OK_POINT)
        self.app.gone(NOTICE)
        self.assertTrue(self.app.running())
        again = self.show_notice(sub="SW")
        self.assertEqual(again, w, "the hidden notice itself comes back")
        self.assertEqual(self.desk.geometry(again), moved, "where the user left it")

    def test_closed_notice_comes_back_new_at_the_default_place(self):
        self.open("frmNE")
        w = self.show_notice()
        default = self.desk.geometry(w)
        self.desk.move(w, 1100, 800)
        self.assertNotEqual(self.desk.geometry(w), default)
        self.desk.close(w)
        self.app.gone(NOTICE)
        again = self.show_notice(sub="SE")
        self.assertNotEqual(again, w, "a new window")
        self.assertEqual(self.desk.geometry(again), default, "at the place a new window gets")

    def test_one_notice_for_both_quarters(self):
        self.open("frmNE")
        self.open("frmSE")
        w = self.show_notice("frmNE", "SW")
        self.assertEqual(self.show_notice("frmSE", "NE"), w)
        self.assertEqual(len(self.app.managed()[NOTICE]), 1)

    def test_quarter_window_stays_usable_beside_the_notice(self):
        self.open("frmNE")
        w = self.show_notice()
        where = self.desk.geometry(w)
        self.click("frmNE", QUARTER_POINTS["NW"])
        self.assert_front(self.win("frmNENW"), "frmNENW")
        self.assertEqual(self.desk.geometry(self.win("frmNoMap")), where, "the notice stays where it is")

    def test_keys_on_the_notice(self):
        # Return and space press the focused button; Esc does nothing (no cancel button).
        for keys, hides in (("Return", True), ("space", True), ("Escape", False)):
            with self.subTest(key=keys):
                app = self.fresh()
                try:
                    harness.open_window(self.desk, app, "frmNE")
                    self.desk.click(app.window(atlas.caption("frmNE")), *QUARTER_POINTS["NE"])
                    w = app.window(NOTICE)
                    self.desk.key(w, keys)
                    if hides:
                        app.gone(NOTICE)
                    else:
                        # Barrier: once frmNENW is up, the key before it has been handled.
                        self.desk.click(app.window(atlas.caption("frmNE")), *QUARTER_POINTS["NW"])
                        app.window(atlas.caption("frmNENW"))
                        self.assertEqual(app.window(NOTICE), w, f"the notice is still on screen after {keys}")
                    self.assertTrue(app.running())
                finally:
                    app.stop()

