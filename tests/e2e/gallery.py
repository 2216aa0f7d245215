# Screenshots of the nineteen windows with the window manager's frame, one PNG each.
# Used by the end-to-end run and by scripts/gallery.sh:  gallery.py PROGRAM OUTDIR
import os
import sys

import atlas
import harness
import rasters
import xdesk
from xdesk import poll

SCREEN_W, SCREEN_H = (int(v) for v in xdesk.SCREEN.split("x")[:2])


def on_screen(box):
    x, y, w, h = box
    return x >= 0 and y >= 0 and x + w <= SCREEN_W and y + h <= SCREEN_H


def framed(desk, w):
    """The window w with openbox's frame, once w is in front and its pixels hold still."""
    desk.activate(w)
    frame = desk.frame(w)
    fx, fy, fw, fh = desk.geometry(frame)
    if not on_screen((fx, fy, fw, fh)):
        # A window's pixels can only be read where it lies on the screen. The move is
        # given for the client, whose offset in the frame stays as it is.
        cx, cy, _, _ = desk.geometry(w)
        nx, ny = min(max(fx, 0), SCREEN_W - fw), min(max(fy, 0), SCREEN_H - fh)
        desk.move(w, cx + nx - fx, cy + ny - fy)
        poll(lambda: on_screen(desk.geometry(frame)), "the frame to lie on the screen")
    desk.x("xdotool", "mousemove", "1599", "1199")  # no hover highlight anywhere
    poll(lambda: desk.stacking()[-1:] == [w], "the window to be on top")
    shots = [None]

    def steady():
        # Read through the frame, Xvfb leaves a Qt client area black once it has been
        # covered; the client's own dump is right, so it goes over the frame's.
        fx, fy, _, _ = desk.geometry(frame)
        cx, cy, _, _ = desk.geometry(w)
        shot = rasters.read_xwd(desk.xwd(frame)).paste(rasters.read_xwd(desk.xwd(w)), cx - fx, cy - fy)
        same = shots[-1] is not None and shot.rgb == shots[-1].rgb
        shots.append(shot)
        return same

    poll(steady, "the window's pixels to hold still")
    return shots[-1]


def take(desk, app, outdir):
    """Opens every window of `app` by its route and writes <class>.png into outdir."""
    os.makedirs(outdir, exist_ok=True)
    ids = harness.open_all(desk, app)
    written = []
    for row in atlas.WINDOWS:
        path = os.path.join(outdir, row.name + ".png")
        rasters.write_png(path, framed(desk, ids[row.name]))
        written.append(path)
    return written


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: gallery.py PROGRAM OUTDIR")
    program, outdir = argv[1], argv[2]
    missing = xdesk.missing_tools()
    if missing:
        sys.exit("gallery: missing tools: " + ", ".join(missing) + " (scripts/deps.sh test installs them)")
    desk = xdesk.Desktop.start()
    app = None
    try:
        app = xdesk.App(desk, program)
        written = take(desk, app, outdir)
    finally:
        if app:
            app.stop()
        desk.stop()
    print(f"gallery: {len(written)} screenshots in {os.path.abspath(outdir)}")


if __name__ == "__main__":
    main(sys.argv)
