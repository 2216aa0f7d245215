# The two pages of SW, NE: "&More..." by mouse and by keys hides page 1 and brings page 2
# to the front; page 1 comes back beside page 2, where it stood; page 2 stays one window.
import atlas
import harness
from atlas import MORE_POINT, QUARTER_POINTS
from harness import DesktopCase

PAGE1, PAGE2 = atlas.caption("frmSWNE1"), atlas.caption("frmSWNE2")


class Paging(DesktopCase):
    def press_more(self, how, w):
        if how == "click":
            self.desk.click(w, *MORE_POINT)
        else:
            self.desk.key(w, how)

    def test_more_by_mouse_and_keys(self):
        for how in ("click", "alt+m", "Return", "space"):
            with self.subTest(press=how):
                app = self.fresh()
                try:
                    page1 = harness.open_window(self.desk, app, "frmSWNE1")
                    self.press_more(how, page1)
                    page2 = app.window(PAGE2)
                    self.assert_front(page2, "page 2")
                    app.gone(PAGE1)
                    self.assertTrue(app.running())
                finally:
                    app.stop()

    def test_escape_does_nothing_on_either_page(self):
        page1 = self.open("frmSWNE1")
        self.desk.key(page1, "Escape")
        # Barrier: once frmSWSW is up, the key before it has been handled.
        self.click("frmSW", QUARTER_POINTS["SW"])
        self.win("frmSWSW")
        self.assertEqual(self.win("frmSWNE1"), page1, "page 1 stays after Esc")
        self.press_more("click", page1)
        page2 = self.win("frmSWNE2")
        self.desk.key(page2, "Escape")
        self.click("frmSW", QUARTER_POINTS["SE"])
        self.win("frmSWSE")
        self.assertEqual(self.win("frmSWNE2"), page2, "page 2 stays after Esc")

    def test_page1_comes_back_beside_page2(self):
        page1 = self.open("frmSWNE1")
        self.desk.move(page1, 40, 600)
        stood = self.desk.geometry(page1)
        self.press_more("click", page1)
        page2 = self.win("frmSWNE2")
        self.desk.move(page2, 900, 620)
        page2_at = self.desk.geometry(page2)

        self.click("frmSW", QUARTER_POINTS["NE"])
        self.assertEqual(self.win("frmSWNE1"), page1, "the hidden page 1 itself")
        self.assert_front(page1, "page 1")
        self.assertEqual(self.desk.geometry(page1), stood, "page 1 where it stood when hidden")
        self.assertEqual(self.desk.geometry(page2), page2_at, "page 2 left where it is")
        self.assertIn(PAGE2, self.app.windows(), "both pages on screen")

        # The button has the focus again: Return presses it, and the one page 2 comes forward.
        self.press_more("Return", page1)
        self.assert_front(page2, "the same page 2")
        self.app.gone(PAGE1)
        self.assertEqual(self.desk.geometry(page2), page2_at, "page 2 unmoved")
        self.assertEqual(len(self.app.managed()[PAGE2]), 1)

    def test_page2_closed_is_made_afresh(self):
        page1 = self.open("frmSWNE1")
        self.press_more("click", page1)
        page2 = self.win("frmSWNE2")
        self.desk.close(page2)
        self.app.gone(PAGE2)
        page1 = self.open("frmSWNE1")
        self.press_more("alt+m", page1)
        again = self.win("frmSWNE2")
        self.assertNotEqual(again, page2, "a new page 2")
        self.assert_front(again, "the new page 2")

    def test_closing_one_page_leaves_the_other(self):
        page1 = self.open("frmSWNE1")
        self.press_more("click", page1)
        page2 = self.win("frmSWNE2")
        page1 = self.open("frmSWNE1")
        self.desk.close(page1)
        self.app.gone(PAGE1)
        self.assertEqual(self.win("frmSWNE2"), page2)
        page1 = self.open("frmSWNE1")
        self.desk.close(page2)
        self.app.gone(PAGE2)
        self.assertEqual(self.win("frmSWNE1"), page1)

