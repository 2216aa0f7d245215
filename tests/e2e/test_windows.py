# The nineteen windows as the window manager sees them: every route with its caption and
# client size, one window per class raised by a second request, the title-bar buttons that
# the hints allow, and the program icon in _NET_WM_ICON.
import os

import atlas
import harness
import rasters
from atlas import MAIN_POINTS, MORE_POINT, QUARTER_POINTS
from harness import DesktopCase
from xdesk import wid

# Every clickable picture and button once, in an order in which each one's window is open.
ROUTES = (
    [(f"img{q}", "frmMain", MAIN_POINTS[q], "frm" + q) for q in ("NW", "NE", "SW", "SE")]
    + [(f"img{s}", "frm" + s[:2], QUARTER_POINTS[s[2:]], t) for s, t in atlas.SUB_ROUTES.items()]
    + [("cmdNext", "frmSWNE1", MORE_POINT, "frmSWNE2"),
       ("imgSWNE after cmdNext", "frmSW", QUARTER_POINTS["NE"], "frmSWNE1")]
)

# _MOTIF_WM_HINTS: flags, functions, decorations. With the "all" bit set the other bits
# name what is taken away instead of what is given.
MWM_FUNCTIONS, MWM_DECORATIONS = 1, 2
FUNC = {"resize": 2, "move": 4, "minimise": 8, "maximise": 16, "close": 32}
DECOR = {"border": 2, "resizeh": 4, "title": 8, "menu": 16, "minimise": 32, "maximise": 64}


def motif_allows(hints):
    """(functions, decorations) that the hints leave, as sets of names; None for no hint."""
    def effective(present, bits, table):
        if not present:
            return set(table)
        given = {n for n, b in table.items() if bits & b}
        return set(table) - given if bits & 1 else given

    if not hints:
        return None
    flags, functions, decorations = (hints + [0, 0, 0])[:3]
    return (effective(flags & MWM_FUNCTIONS, functions, FUNC),
            effective(flags & MWM_DECORATIONS, decorations, DECOR))


def net_wm_icons(cards):
    """[(width, height, [argb])] from the cardinals of _NET_WM_ICON."""
    out, i = [], 0
    while i + 2 <= len(cards):
        w, h = cards[i], cards[i + 1]
        out.append((w, h, cards[i + 2:i + 2 + w * h]))
        i += 2 + w * h
    return out


def same_argb(a, b):
    return len(a) == len(b) and all(x == y or (x >> 24 == 0 and y >> 24 == 0) for x, y in zip(a, b))


class Routes(DesktopCase):
    def open_all(self):
        ids = {w.name: self.open(w.name) for w in atlas.WINDOWS}
        ids["frmSWNE1"] = self.open("frmSWNE1")  # cmdNext hid it on the way to page 2
        self.assert_on_screen(*atlas.BY_NAME)
        return ids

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

    def test_title_bar_and_frame_hints(self):
        ids = self.open_all()
        for row in atlas.WINDOWS:
            w = ids[row.name]
            with self.subTest(window=row.name):
                hints = self.desk.normal_hints(w)
                size = (row.width, row.height)
                self.assertEqual((hints.get("min"), hints.get("max")), (size, size),
                                 "WM_NORMAL_HINTS fix the size: minimum = maximum = client area")
                allows = motif_allows(self.desk.cardinals(w, "_MOTIF_WM_HINTS"))
                self.assertIsNotNone(allows, "_MOTIF_WM_HINTS is set")
                functions, decorations = allows
                self.assertNotIn("maximise", functions)
                self.assertNotIn("maximise", decorations)
                self.assertIn("close", functions)
                self.assertEqual("minimise" in functions, row.minimise, f"motif functions {sorted(functions)}")
                self.assertEqual("minimise" in decorations, row.minimise, f"motif decorations {sorted(decorations)}")
                actions = set(self.desk.atoms(w, "_NET_WM_ALLOWED_ACTIONS"))
                for gone in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"):
                    self.assertNotIn(gone, actions, "openbox's allowed actions")
                self.assertIn("_NET_WM_ACTION_CLOSE", actions)
                # openbox on purpose ignores the motif minimise bit ("don't let mwm hints kill
                # any buttons"), so its own minimise action says nothing about the program.

    def test_program_icon(self):
        ico = rasters.read_ico(os.path.join(harness.ASSETS, "program.ico"))
        ids = self.open_all()
        for row in atlas.WINDOWS:
            w = ids[row.name]
            with self.subTest(window=row.name):
                cards = self.desk.cardinals(w, "_NET_WM_ICON")
                if not row.icon:
                    sizes = [(iw, ih) for iw, ih, _ in net_wm_icons(cards or [])]
                    self.assertTrue(cards is None, f"no icon of the program's own, so that the window manager "
                                             f"shows its default; found _NET_WM_ICON with images {sizes}")
                    continue
                self.assertIsNotNone(cards, "_NET_WM_ICON is set")
                icons = net_wm_icons(cards)
                self.assertEqual(sorted({(iw, ih) for iw, ih, _ in icons}), [(16, 16), (32, 32), (48, 48)])
                for iw, ih, px in icons:
                    matches = [bits for size, bits, want in ico if size == iw and same_argb(px, want)]
                    self.assertTrue(matches, f"the {iw} px icon is one of program.ico's {iw} px images")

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
                    self.desk.click(self.win(via2, app), *p2)  # brings via2 in front of the target first
                    self.assert_front(first, f"{target} after the second request")
                    self.assertEqual(self.win(target, app), first, "the same X window")
                    self.assertEqual(len(app.managed()[atlas.caption(target)]), 1)
                finally:
                    app.stop()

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

