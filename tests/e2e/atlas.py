# What the user should meet on screen: the nineteen windows with caption and client size in
# pixels at 96 dpi, the route that opens each one, and the natural-size pictures with their places.
from collections import namedtuple

Window = namedtuple("Window", "name caption width height minimise icon")

#         class       caption                          w    h   min    icon
WINDOWS = [Window(*row) for row in (
    ("frmMain",  "Quenvary Pelidrome (v 1.1.1)",     455, 492, True,  True),
    ("frmNW",    "Northwest",                        491, 430, True,  False),
    ("frmNWNW",  "NW, NW",                           317, 344, True,  True),
    ("frmNWNE",  "NW, NE",                           506, 452, True,  True),
    ("frmNWSW",  "NW, SW",                           563, 457, True,  True),
    ("frmNWSE",  "NW, SE",                           550, 502, True,  True),
    ("frmNE",    "Northeast",                        489, 426, True,  True),
    ("frmNENW",  "NE, NW",                           519, 476, True,  True),
    ("frmSW",    "Southwest",                        489, 425, True,  True),
    ("frmSWNW",  "SW, NW",                           411, 355, True,  True),
    ("frmSWNE1", "SW, NE (page 1)",                  555, 473, True,  True),
    ("frmSWNE2", "SW, NE (page 2)",                  603, 298, True,  True),
    ("frmSWSW",  "SW, SW",                           505, 242, True,  True),
    ("frmSWSE",  "SW, SE",                           524, 513, True,  True),
    ("frmSE",    "Southeast",                        496, 425, True,  True),
    ("frmSENW",  "SE, NW",                           630, 463, True,  True),
    ("frmSESW",  "SE, SW",                           351, 328, True,  True),
    ("frmSESE",  "SE, SE",                           527, 339, False, True),
    ("frmNoMap", "No maps here!",                    312, 146, True,  True),
)]
BY_NAME = {w.name: w for w in WINDOWS}


def caption(name):
    return BY_NAME[name].caption


# Click points (client pixels) at the middle of each clickable picture and button.
# Main window: stretched 219 x 184 pictures at (8, 8), (232, 8), (8, 192), (232, 192).
MAIN_POINTS = {"NW": (117, 100), "NE": (341, 100), "SW": (117, 284), "SE": (341, 284)}
# Quarter windows: 235 x 200 pictures at (8, 8), (248, 8), (8, 216), (248, 216).
QUARTER_POINTS = {"NW": (125, 108), "NE": (365, 108), "SW": (125, 316), "SE": (365, 316)}
OK_POINT = (152, 100)     # cmdOK: 81 x 41 at (112, 80)
MORE_POINT = (496, 240)   # cmdNext: 97 x 65 at (448, 208)

# Sub-quarter -> the window its picture shows.
SUB_ROUTES = {
    "NWNW": "frmNWNW", "NWNE": "frmNWNE", "NWSW": "frmNWSW", "NWSE": "frmNWSE",
    "NENW": "frmNENW", "NENE": "frmNoMap", "NESW": "frmNoMap", "NESE": "frmNoMap",
    "SWNW": "frmSWNW", "SWNE": "frmSWNE1", "SWSW": "frmSWSW", "SWSE": "frmSWSE",
    "SENW": "frmSENW", "SENE": "frmNoMap", "SESW": "frmSESW", "SESE": "frmSESE",
}

# One way to each window besides frmMain: (window clicked, client point, window expected).
ROUTE = {"frm" + q: ("frmMain", MAIN_POINTS[q]) for q in MAIN_POINTS}
for sub, target in SUB_ROUTES.items():
    ROUTE.setdefault(target, ("frm" + sub[:2], QUARTER_POINTS[sub[2:]]))
ROUTE["frmSWNE2"] = ("frmSWNE1", MORE_POINT)

# Pictures drawn at natural size: window, asset, left, top (client pixels), and the rows
# and columns of the picture that another control covers (x0, y0, x1, y1), if any.
NATURAL = []
for q in ("NW", "NE", "SW", "SE"):
    for s, (x, y) in {"NW": (8, 8), "NE": (248, 8), "SW": (8, 216), "SE": (248, 216)}.items():
        NATURAL.append(("frm" + q, f"frm{q}-img{q}{s}.bmp", x, y, None))
NATURAL += [
    ("frmNWNW", "frmNWNW-Image1.bmp", 16, 8, None),
    ("frmNWNE", "frmNWNE-Image1.bmp", 8, 8, None),
    ("frmSWNW", "frmSWNW-Image1.bmp", 72, 8, None),
    ("frmSWNW", "frmSWNW-Image2.bmp", 16, 160, None),
    ("frmSWSE", "frmSWSE-Image1.bmp", 8, 8, None),
    # Image5 (344, 328) lies over Image2's bottom 8 rows from its own left edge on.
    ("frmSWSE", "frmSWSE-Image2.bmp", 328, 8, (16, 320, 169, 328)),
    ("frmSWSE", "frmSWSE-Image3.bmp", 8, 272, None),
    ("frmSWSE", "frmSWSE-Image4.bmp", 176, 272, None),
    ("frmSWSE", "frmSWSE-Image5.bmp", 344, 328, None),
    ("frmSESW", "frmSESW-Image1.bmp", 24, 16, None),
    ("frmSESE", "frmSESE-Image1.bmp", 24, 16, None),
]

# Pictures stretched to their rectangle: window, asset, left, top, width, height (pixels).
STRETCHED = [
    ("frmMain", "frmMain-imgSE.bmp", 232, 192, 219, 184),
    ("frmMain", "frmMain-imgSW.bmp", 8, 192, 219, 184),
    ("frmMain", "frmMain-imgNE.bmp", 232, 8, 219, 184),
    ("frmMain", "frmMain-imgNW.bmp", 8, 8, 219, 184),
    ("frmNWNE", "frmNWNE-Image3.bmp", 8, 224, 227, 221),
    ("frmNWNE", "frmNWNE-Image2.bmp", 248, 16, 252, 371),
    ("frmNWSW", "frmNWSW-Image2.bmp", 288, 24, 269, 422),
    ("frmNWSW", "frmNWSW-Image1.bmp", 8, 72, 272, 316),
    ("frmNWSE", "frmNWSE-Image2.bmp", 8, 264, 536, 235),
    ("frmNWSE", "frmNWSE-Image1.bmp", 144, 8, 236, 253),
    ("frmNENW", "frmNENW-Image2.bmp", 8, 208, 505, 264),
    ("frmNENW", "frmNENW-Image1.bmp", 136, 0, 225, 205),
    ("frmSWNE1", "frmSWNE1-Image1.bmp", 0, 0, 441, 467),
    ("frmSWNE2", "frmSWNE2-Image2.bmp", 312, 8, 283, 285),
    ("frmSWNE2", "frmSWNE2-Image1.bmp", 8, 8, 301, 286),
    ("frmSWSW", "frmSWSW-Image2.bmp", 232, 8, 267, 225),
    ("frmSWSW", "frmSWSW-Image1.bmp", 8, 8, 211, 227),
    ("frmSENW", "frmSENW-Image2.bmp", 280, 112, 344, 289),
    ("frmSENW", "frmSENW-Image1.bmp", 8, 8, 265, 452),
]
