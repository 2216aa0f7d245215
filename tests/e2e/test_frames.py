# The nineteen windows' frames as the window manager sees them: fixed size, the title-bar
# functions the motif hints allow, maximise and resize requests refused, and the program
# icon in _NET_WM_ICON on every window but frmNW.
import os
import shutil
import subprocess

import atlas
import harness
import rasters
from harness import DesktopCase
from xdesk import poll, wid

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


class Frames(DesktopCase):
    def open_all(self):
        ids = harness.open_all(self.desk, self.app)
        self.assert_on_screen(*atlas.BY_NAME)
        return ids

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

    def test_maximise_and_resize_requests_change_nothing(self):
        for name in ("frmMain", "frmSESE", "frmNoMap"):
            with self.subTest(window=name):
                w = self.open(name)
                size = self.desk.geometry(w)[2:]
                self.desk.x("wmctrl", "-i", "-r", wid(w), "-b", "add,maximized_vert,maximized_horz")
                self.desk.x("xdotool", "windowsize", wid(w), "900", "700")
                # Barrier: openbox handles requests in order, so once this move is done the
                # two requests before it have been handled as well.
                self.desk.x("wmctrl", "-i", "-r", wid(w), "-e", "0,300,200,-1,-1")
                # (With the window's own gravity the point is its client's or its frame's corner.)
                poll(lambda: (300, 200) in (self.desk.geometry(w)[:2], self.desk.geometry(self.desk.frame(w))[:2]),
                     "the move after the requests")
                self.assertEqual(self.desk.geometry(w)[2:], size)
                state = self.desk.atoms(w, "_NET_WM_STATE")
                self.assertFalse([s for s in state if "MAXIMIZED" in s], f"_NET_WM_STATE {state}")

    def openbox_default_icon(self):
        """openbox writes its own icon into _NET_WM_ICON of a window that brings none, so an
        iconless reference window (xlogo) shows what frmNW must carry."""
        ref = subprocess.Popen(["xlogo", "-name", "pelidrome-reference"], env=self.desk.env(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            find = ["xdotool", "search", "--onlyvisible", "--classname", "pelidrome-reference"]
            w = poll(lambda: [int(t) for t in self.desk.x(*find, check=False).split()], "the reference window")[0]
            return poll(lambda: self.desk.cardinals(w, "_NET_WM_ICON"), "openbox's icon on the reference window")
        finally:
            ref.terminate()
            ref.wait()

    def test_program_icon(self):
        ico = rasters.read_ico(os.path.join(harness.ASSETS, "program.ico"))
        default = self.openbox_default_icon() if shutil.which("xlogo") else None
        ids = self.open_all()
        for row in atlas.WINDOWS:
            w = ids[row.name]
            with self.subTest(window=row.name):
                cards = self.desk.cardinals(w, "_NET_WM_ICON")
                self.assertTrue(cards, "_NET_WM_ICON is set (by the program, or by openbox for a window without one)")
                icons = net_wm_icons(cards)
                ours = [iw for iw, _, px in icons
                        if any(size == iw and same_argb(px, want) for size, _, want in ico)]
                if not row.icon:
                    self.assertEqual(ours, [], "no image of program.ico: the window manager's default icon")
                    if default is not None:
                        self.assertTrue(cards == default, "the icon openbox gives a window without one")
                    continue
                self.assertEqual(sorted({(iw, ih) for iw, ih, _ in icons}), [(16, 16), (32, 32), (48, 48)])
                self.assertEqual(sorted(ours), sorted(iw for iw, _, _ in icons),
                                 "each image is program.ico's image of that size")
