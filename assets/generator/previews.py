"""Enlarged previews of the written assets, composed as the console shows them (not committed)."""

import os

import numpy as np
from PIL import Image

from common import save_preview


def load(path):
    im = Image.open(path)
    pal = np.asarray(im.getpalette(), np.uint8).reshape(-1, 3)
    return np.asarray(im), pal


def draw_text(layer, font, row, col, text):
    """Writes glyphs into a tile-index canvas the way the application's text routine does."""
    x, y = 2 * col, 2 * row
    for ch in text:
        g = font[(ord(ch) - 32) * 16:(ord(ch) - 31) * 16]
        layer[y * 8:y * 8 + 16, x * 8:x * 8 + 16] = g
        if x >= 28:
            y, x = y + 2, 1
        else:
            x += 2


def dice_screen(assets, scroll_y=0):
    pic, pal = load(f"{assets}/working_background.png")
    font, _ = load(f"{assets}/myfont.png")
    bg = np.tile(pic[:8, :8], (64, 64))
    bg[32:32 + 128, 144:144 + 96] = pic
    text = np.zeros((512, 512), np.uint8)
    draw_text(text, font, 0, 0, "GBA Tumbler")
    for i, label in enumerate(["1D4+0", "1D6+0", "1D8+0", "1D10+0", "1D12+0", "1D20+0",
                               "1D100+0", "99D100+99"]):
        draw_text(text, font, i + 1, 1, label)
    draw_text(text, font, 3, 0, ">")
    draw_text(text, font, 9, 0, "Rolled: 1234  ")
    draw_text(text, font, 10, 0, "[3] [6] [1] [5] +2 gjpqy")
    screen = np.where(text > 0, text, bg)[scroll_y:scroll_y + 160, :240]
    return pal[screen]


def write_all(assets, out):
    os.makedirs(out, exist_ok=True)
    save_preview(f"{out}/dice_screen.png", dice_screen(assets))
    save_preview(f"{out}/dice_screen_b.png", dice_screen(assets, 160))
    for name in ("working_background", "myfont", "tumbler_splash", "font", "logo25_left",
                 "logo25_right", "logo25_h", "logo25_ball"):
        path = f"{assets}/{name}.png"
        if os.path.exists(path):
            idx, pal = load(path)
            save_preview(f"{out}/{name}.png", pal[idx], 3 if idx.shape[0] < 1000 else 2)
