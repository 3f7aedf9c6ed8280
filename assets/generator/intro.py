"""The library's intro: a 128 x 64 logo (two 64 x 64 halves), the 8 x 32 paddle that the ball
knocks down (the "h" object) and the 8 x 8 ball, all in one 16-colour object palette.

The logo is a little playing court: the library's name "zozedo" with a raised, lit face, the words
"CONSOLE LIBRARY" beneath, and on the left the groove in which the paddle stands.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import text_font
from common import FONT_DIR, snap15

W, H = 128, 64
PADDLE_X, PADDLE_Y = 18, 22  # where the paddle object sits over the logo at rest
NAME_LEFT, NAME_RIGHT = 31, 121  # columns of the name's ink (its raised side adds two)
NAME_BASELINE = 38

# Index 0 is transparent in object palettes.
PALETTE = snap15([
    (0, 0, 0),         # 0 transparent
    (248, 248, 248),   # 1 highlight
    (200, 232, 248),   # 2 name, top
    (136, 192, 248),   # 3 name
    (96, 136, 240),    # 4 name
    (88, 88, 216),     # 5 name, bottom
    (72, 40, 152),     # 6 raised side
    (40, 24, 88),      # 7 raised side, shade
    (168, 160, 208),   # 8 caption
    (56, 48, 104),     # 9 court line
    (24, 24, 40),      # 10 groove
    (216, 216, 232),   # 11 paddle face
    (136, 136, 168),   # 12 paddle shade
    (248, 152, 56),    # 13 ball
    (192, 72, 32),     # 14 ball shade
    (88, 88, 112),     # 15 paddle edge
])


def _text_mask(text, font_file, size, x, baseline, spacing, ss=8):
    font = ImageFont.truetype(FONT_DIR + font_file, size * ss)
    im = Image.new("L", (W * ss, H * ss), 0)
    draw = ImageDraw.Draw(im)
    cx = x * ss
    for ch in text:
        draw.text((cx, baseline * ss), ch, font=font, fill=255, anchor="ls")
        cx += draw.textlength(ch, font=font) + spacing * ss
    return np.asarray(im.resize((W, H), Image.BOX), float) / 255 >= 0.5


def _fitted_name():
    for size in range(40, 20, -1):
        face = _text_mask("zozedo", "DejaVuSansCondensed-Bold.ttf", size, 0, NAME_BASELINE, -1.5)
        cols = np.nonzero(face.any(axis=0))[0]
        if cols[-1] - cols[0] + 1 <= NAME_RIGHT - NAME_LEFT + 1:
            return np.roll(face, NAME_LEFT - cols[0], axis=1)
    raise AssertionError("the name does not fit the logo")


def _caption(text, x, y):
    """Small capitals from the text font's glyph bodies, one column apart."""
    mask = np.zeros((H, W), bool)
    for ch in text:
        if ch != " ":
            rows = text_font.GLYPHS[ch].split()
            mask[y:y + 6, x:x + 5] |= np.array([[c == "#" for c in r] for r in rows])
        x += 6
    return mask


def _shift(mask, dy, dx):
    return np.roll(np.roll(mask, dy, axis=0), dx, axis=1)


def logo():
    """The 128 x 64 logo as palette indices."""
    img = np.zeros((H, W), np.uint8)
    ys, xs = np.mgrid[0:H, 0:W]

    # Court line: a rounded frame around the whole logo.
    frame = Image.new("1", (W, H), 0)
    ImageDraw.Draw(frame).rounded_rectangle((0, 0, W - 1, H - 1), radius=5, outline=1)
    img[np.asarray(frame)] = 9

    # The paddle's groove, seen above and below the paddle and while it is knocked down.
    groove = (xs >= PADDLE_X + 2) & (xs <= PADDLE_X + 5) & (ys >= 8) & (ys <= H - 9)
    img[groove] = 10
    img[groove & (xs == PADDLE_X + 5)] = 9
    for cap_y in (7, H - 8):
        img[cap_y, PADDLE_X + 2:PADDLE_X + 6] = 9

    # The name with a raised side to the lower right and a lit upper edge, as large as fits
    # between the groove and the frame.
    face = _fitted_name()
    side = (_shift(face, 1, 1) | _shift(face, 2, 2)) & ~face
    img[side] = 6
    img[side & ~_shift(face, 1, 1)] = 7
    rows = np.nonzero(face.any(axis=1))[0]
    top, bottom = rows[0], rows[-1]
    band = np.clip(((ys - top) * 4) // (bottom - top + 1), 0, 3)
    img[face] = (2 + band)[face]
    img[face & ~_shift(face, 1, 0)] = 1

    img[_caption("CONSOLE LIBRARY", 34, NAME_BASELINE + 7)] = 8
    return img


def paddle():
    """The 8 x 32 paddle: a rounded bar lit from the upper left."""
    p = np.zeros((32, 8), np.uint8)
    p[:, 1:7] = 11
    p[:, 1] = 1
    p[:, 5] = 12
    p[:, 6] = 15
    p[0, 1:7] = 1
    p[31, 1:7] = 15
    for y, x in ((0, 1), (0, 6), (31, 1), (31, 6)):
        p[y, x] = 0
    return p


def ball():
    """The 8 x 8 ball: an orange sphere with a highlight."""
    b = np.zeros((8, 8), np.uint8)
    ys, xs = np.mgrid[0:8, 0:8] + 0.5
    d = np.hypot(xs - 4, ys - 4)
    b[d <= 4.0] = 13
    light = np.hypot(xs - 3, ys - 3)
    b[(d <= 4.0) & (np.hypot(xs - 5, ys - 5) > 3.3)] = 14
    b[light <= 1.0] = 1
    return b


def halves():
    """The logo split into its left and right 64 x 64 pictures."""
    img = logo()
    return img[:, :64], img[:, 64:]
