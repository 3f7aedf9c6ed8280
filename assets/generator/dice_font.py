"""The dice screen's large font: 95 glyphs (codes 32..126) of 16 x 16 pixels, 2 x 2 tiles each.

Letters are cream-to-gold with a dark one-pixel outline and a one-pixel drop shadow to the lower
right, so they stay crisp on the felt backdrop and over the dice picture.
"""

import numpy as np

from common import RING8, dilate, glyph_mask

CELL = 16
FIRST_CODE, LAST_CODE = 32, 126
BASELINE = 12  # capitals stand on row 11; descenders reach row 13, their outline row 14
FONT_FILE = "DejaVuSans-Bold.ttf"
NARROW_FILE = "DejaVuSansCondensed-Bold.ttf"
SIZE = 15
MAX_BODY_WIDTH = 13  # columns 1..13: outline 0..14, shadow 15
LOWEST_BODY_ROW = 13  # outline row 14, shadow row 15
TOP_ROW_LIMIT = LOWEST_BODY_ROW  # rows 1..13 at most

# Glyphs whose bold form turns to a blot at this size take the regular weight.
OVERRIDES = {ch: [("DejaVuSans.ttf", SIZE)] for ch in "@%&"}

# Pixel roles inside a glyph cell.
EMPTY, OUTLINE, SHADOW, BODY_TOP, BODY_MID, BODY_LOW = range(6)


def _fits(mask):
    rows = np.nonzero(mask.any(axis=1))[0]
    cols = np.nonzero(mask.any(axis=0))[0]
    if len(rows) == 0:
        return True
    return rows[-1] - rows[0] + 1 <= TOP_ROW_LIMIT and cols[-1] - cols[0] + 1 <= MAX_BODY_WIDTH


def _render_fitting(ch):
    """The glyph at the font's size, or narrower or smaller when it would not fit the cell."""
    choices = [(FONT_FILE, SIZE), (NARROW_FILE, SIZE), (NARROW_FILE, SIZE - 1),
               (NARROW_FILE, SIZE - 2), (NARROW_FILE, SIZE - 3)]
    for font_file, size in OVERRIDES.get(ch, []) + choices:
        mask = glyph_mask(ch, font_file, size, CELL, CELL, BASELINE)
        if _fits(mask):
            return mask
    raise AssertionError(f"glyph {ch!r} does not fit its cell")


def _body(ch):
    mask = _render_fitting(ch)
    rows = np.nonzero(mask.any(axis=1))[0]
    cols = np.nonzero(mask.any(axis=0))[0]
    if len(rows) == 0:
        return mask
    # Centre the ink in columns 1..13 so outline and shadow stay inside the cell, and lift tall
    # glyphs (brackets, bars) just enough to keep rows 1..13.
    dx = (1 + MAX_BODY_WIDTH) // 2 - (cols[0] + cols[-1] + 1) // 2
    dy = min(0, LOWEST_BODY_ROW - rows[-1]) + max(0, 1 - rows[0])
    return np.roll(np.roll(mask, dx, axis=1), dy, axis=0)


def glyph_roles(ch):
    """A 16 x 16 array of pixel roles (EMPTY, OUTLINE, SHADOW, BODY_*) for one character."""
    body = _body(ch)
    roles = np.full((CELL, CELL), EMPTY, dtype=np.uint8)
    if not body.any():
        return roles
    outline = dilate(body, RING8) & ~body
    shadow = dilate(body | outline, [(1, 1)]) & ~(body | outline)
    roles[shadow] = SHADOW
    roles[outline] = OUTLINE
    rows = np.arange(CELL)[:, None].repeat(CELL, axis=1)
    roles[body & (rows <= 5)] = BODY_TOP
    roles[body & (rows >= 6) & (rows <= 8)] = BODY_MID
    roles[body & (rows >= 9)] = BODY_LOW
    return roles


def all_glyph_roles():
    """Roles of the 95 glyphs, code 32 first."""
    return [glyph_roles(chr(c)) for c in range(FIRST_CODE, LAST_CODE + 1)]


def strip(glyph_indices):
    """The font as one picture 16 wide and 95 x 16 tall whose 8 x 8 tiles, read row by row, are
    each glyph's top-left, top-right, bottom-left and bottom-right tiles in code order."""
    return np.concatenate(glyph_indices, axis=0)
