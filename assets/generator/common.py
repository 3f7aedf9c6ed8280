"""Shared helpers of the art generator: 15-bit colours, indexed PNG output, glyph rendering."""

import struct
import zlib

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def snap15(rgb):
    """Rounds 8-bit components to the nearest multiple of 8 the console can show (0..248)."""
    a = np.asarray(rgb, dtype=float)
    return (np.clip(np.round(a / 8.0), 0, 31) * 8).astype(np.uint8)


def save_indexed(path, indices, palette):
    """Writes an 8-bit indexed PNG: `indices` a 2-D array of palette indices, `palette` Nx3 with
    N <= 256 entries, all of them written (a 16-colour picture gets a 16-entry palette)."""
    pal = np.asarray(palette, dtype=np.uint8).reshape(-1, 3)
    idx = np.asarray(indices, dtype=np.uint8)
    assert len(pal) <= 256 and idx.max() < len(pal)
    h, w = idx.shape

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\0" + idx[y].tobytes() for y in range(h))  # filter type 0 on every row
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
           + chunk(b"PLTE", pal.tobytes()) + chunk(b"IDAT", zlib.compress(rows, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def to_rgb(indices, palette):
    """The picture an indexed array shows through `palette`."""
    pal = np.asarray(palette, dtype=np.uint8)
    return pal[np.asarray(indices)]


def save_preview(path, rgb, scale=3):
    """Writes an enlarged RGB copy for looking at the result (kept out of the tree)."""
    im = Image.fromarray(np.asarray(rgb, dtype=np.uint8), mode="RGB")
    im.resize((im.width * scale, im.height * scale), Image.NEAREST).save(path)


def glyph_mask(ch, font_file, size, cell_w, cell_h, baseline, supersample=8, threshold=0.5,
               x_shift=0.0):
    """A character rendered into a cell as a boolean mask, centred horizontally.

    The glyph is drawn `supersample` times larger and box-filtered down, which keeps stroke
    weights even at small sizes; `baseline` is the cell row the letters stand on.
    """
    s = supersample
    font = ImageFont.truetype(FONT_DIR + font_file, size * s)
    im = Image.new("L", (cell_w * s, cell_h * s), 0)
    draw = ImageDraw.Draw(im)
    width = draw.textlength(ch, font=font)
    draw.text(((cell_w * s - width) / 2 + x_shift * s, baseline * s), ch, font=font, fill=255,
              anchor="ls")
    small = np.asarray(im.resize((cell_w, cell_h), Image.BOX), dtype=float) / 255.0
    return small >= threshold


def dilate(mask, offsets):
    """The mask grown by every (dy, dx) of `offsets` (shifts fall off the edges, never wrap)."""
    h, w = mask.shape
    out = np.zeros_like(mask)
    for dy, dx in offsets:
        ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
        xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
        out[yd, xd] |= mask[ys, xs]
    return out


RING8 = [(dy, dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
RING4 = [(0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)]
