# The routes between the nineteen windows: every picture and button with the caption and
# client size of what it shows, one window per class raised by a second request, and the
# clicks and drags that must do nothing.
import atlas
from atlas import MAIN_POINTS, MORE_POINT, QUARTER_POINTS
from harness import DesktopCase
from xdesk import stays

# Every clickable picture and button once, in an order in which each one's window is open.
ROUTES = (
    [(f"img{q}", "frmMain", MAIN_POINTS[q], "frm" + q) for q in ("NW", "NE", "SW", "SE")]
    + [(f"img{s}", "frm" + s[:2], QUARTER_POINTS[s[2:]], t) for s, t in atlas.SUB_ROUTES.items()]
    + [("cmdNext", "frmSWNE1", MORE_POINT, "frmSWNE2"),
       ("imgSWNE after cmdNext", "frmSW", QUARTER_POINTS["NE"], "frmSWNE1")]
)


class Routes(DesktopCase):
    def test_every_route(self):
        seen = {"frmMain": self.win("frmMain")}
        for label, via, point, target in ROUTES:
            with self.subTest(route=label, shows=target):
                self.click(via, point)
                w = self.win(target)
                self.assert_front(w, target)
                self.assertEqual(self.desk.title(w), atlas.caption(target))
                self.assertEqual(self.desk.geometry(w)[2:], atlas.BY_NAME[target][2:4], "client area in pixels")
                self.assertEqual(seen.setdefault(target, w), w, f"{target} is the window shown before")
                if target == "frmSWNE2":
                    self.app.gone(atlas.caption("frmSWNE1"))
        self.assert_on_screen(*atlas.BY_NAME)
        managed = self.app.managed()
        self.assertEqual({c: len(ws) for c, ws in managed.items()}, {w.caption: 1 for w in atlas.WINDOWS})

    def test_second_request_raises_the_same_window(self):
        rows = [
            ("imgNW twice", ("frmMain", MAIN_POINTS["NW"]), ("frmMain", MAIN_POINTS["NW"]), "frmNW"),
            ("imgSE twice", ("frmMain", MAIN_POINTS["SE"]), ("frmMain", MAIN_POINTS["SE"]), "frmSE"),
            ("imgNWSE twice", ("frmNW", QUARTER_POINTS["SE"]), ("frmNW", QUARTER_POINTS["SE"]), "frmNWSE"),
            ("imgNENW twice", ("frmNE", QUARTER_POINTS["NW"]), ("frmNE", QUARTER_POINTS["NW"]), "frmNENW"),
            ("imgSWSE twice", ("frmSW", QUARTER_POINTS["SE"]), ("frmSW", QUARTER_POINTS["SE"]), "frmSWSE"),
            ("imgSENW twice", ("frmSE", QUARTER_POINTS["NW"]), ("frmSE", QUARTER_POINTS["NW"]), "frmSENW"),
            ("imgSWNE twice", ("frmSW", QUARTER_POINTS["NE"]), ("frmSW", QUARTER_POINTS["NE"]), "frmSWNE1"),
            ("notice: imgNESW then imgNESE", ("frmNE", QUARTER_POINTS["SW"]), ("frmNE", QUARTER_POINTS["SE"]), "frmNoMap"),
            ("notice: imgNENE then imgSENE", ("frmNE", QUARTER_POINTS["NE"]), ("frmSE", QUARTER_POINTS["NE"]), "frmNoMap"),
        ]
        for label, (via1, p1), (via2, p2), target in rows:
            with self.subTest(label):
                app = self.fresh()
                try:
                    self.open(via1, app)
                    self.open(via2, app)
                    self.desk.click(self.win(via1, app), *p1)
                    first = self.win(target, app)
                    self.assert_front(first, target)
                    where = self.desk.geometry(first)
                    self.desk.click(self.win(via2, app), *p2)  # brings via2 in front of the target first
                    self.assert_front(first, f"{target} after the second request")
                    self.assertEqual(self.win(target, app), first, "the same X window")
                    self.assertEqual(self.desk.geometry(first), where, "raised where it stands")
                    self.assertEqual(len(app.managed()[atlas.caption(target)]), 1)
                finally:
                    app.stop()

    def test_request_for_a_minimised_window_activates_it(self):
        w = self.open("frmNW")
        self.desk.minimise(w)
        self.assertTrue(self.desk.iconic(w))
        self.click("frmMain", MAIN_POINTS["NW"])
        self.assert_front(w, "the minimised frmNW, requested again")
        self.assertEqual(self.win("frmNW"), w)

    def test_clicks_beside_the_pictures_do_nothing(self):
        # Each click lands on a margin, a gap, a label or a picture without a handler. The
        # click on imgSW afterwards is the barrier: once frmSW shows, the earlier clicks
        # have been handled, and nothing but frmSW may have changed.
        for name in ("frmNWNW", "frmSESE", "frmNoMap"):
            self.open(name)
        dead = [
            ("frmMain", (229, 100), "gap between the picture columns"),
            ("frmMain", (200, 410), "title label"),
            ("frmMain", (60, 460), "credit label"),
            ("frmMain", (3, 300), "left margin"),
            ("frmMain", (451, 100), "right margin"),
            ("frmNW", (244, 108), "gap between the picture columns"),
            ("frmNW", (125, 212), "gap between the picture rows"),
            ("frmNW", (487, 200), "right margin"),
            ("frmNWNW", (150, 150), "map picture"),
            ("frmSESE", (200, 200), "map picture"),
            ("frmNoMap", (150, 30), "label"),
        ]
        before = self.app.windows()
        for name, point, what in dead:
            self.click(name, point)
        self.click("frmMain", MAIN_POINTS["SW"])
        self.win("frmSW")
        after = self.app.windows()
        self.assertEqual(after.pop(atlas.caption("frmSW")), [self.win("frmSW")])
        self.assertEqual(after, before, "nothing but frmSW came or went")

    def test_press_and_release_must_share_a_picture(self):
        # The mouse may wander anywhere between the two, out of the window too; only where the
        # button went down and where it came up count. Rows that open nothing come first.
        main = self.win("frmMain")
        width, height = atlas.BY_NAME["frmMain"].width, atlas.BY_NAME["frmMain"].height
        nw, ne, sw, se = (MAIN_POINTS[q] for q in ("NW", "NE", "SW", "SE"))
        right_of_window = (width + 40, nw[1])
        rows = [
            ("imgNW dragged to imgSE", [nw, se], None),
            ("imgNW released right of the window", [nw, right_of_window], None),
            ("imgNE, across to its top-right corner", [ne, (ne[0] + 100, ne[1] - 85)], "frmNE"),
            ("imgSW, out below the window and back", [sw, (sw[0], height + 40), sw], "frmSW"),
        ]
        for label, path, opens in rows:
            with self.subTest(label):
                before = self.app.windows()
                self.desk.drag(main, *path)
                if opens:
                    self.assert_front(self.win(opens), opens)
                else:
                    stays(lambda: self.app.windows() == before and self.top_of_stack(main),
                          lambda: f"{before} on screen and frmMain in front (now {self.app.windows()})")
