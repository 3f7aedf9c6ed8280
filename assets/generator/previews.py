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


def intro_frame(assets, paddle_y, ball_xy):
    """The intro as the console shows it: logo halves, ball, paddle and the two captions."""
    screen = np.zeros((160, 240, 3), np.uint8)
    pal = None
    for name, (x, y) in (("logo25_left", (56, 48)), ("logo25_right", (120, 48)),
                         ("logo25_ball", ball_xy), ("logo25_h", (74, paddle_y))):
        idx, pal = load(f"{assets}/{name}.png")
        h, w = idx.shape
        region = screen[y:y + h, x:x + w]
        ink = idx[:region.shape[0], :region.shape[1]] > 0
        region[ink] = pal[idx[:region.shape[0], :region.shape[1]][ink]]
    tiles, _ = load(f"{assets}/font.png")
    text_pal = np.array([[0, 0, 0], [248, 248, 248], [0, 0, 0]], np.uint8)
    order = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?/.,\":$()-"
    for col, text in ((0, "MULTIBOOT"), (25, "V2.8")):
        for i, ch in enumerate(text):
            t = order.index(ch) + 1
            glyph = tiles[(t // 16) * 8:(t // 16) * 8 + 8, (t % 16) * 8:(t % 16) * 8 + 8]
            cell = screen[152:160, (col + i) * 8:(col + i) * 8 + 8]
            cell[glyph > 0] = text_pal[glyph[glyph > 0]]
    return screen


def write_all(assets, out):
    os.makedirs(out, exist_ok=True)
    save_preview(f"{out}/dice_screen.png", dice_screen(assets))
    save_preview(f"{out}/dice_screen_b.png", dice_screen(assets, 160))
    save_preview(f"{out}/intro.png", np.concatenate(
        [intro_frame(assets, 70, (40, 117)), intro_frame(assets, 84, (73, 105))], axis=1), 2)
    for name in ("working_background", "myfont", "tumbler_splash", "font", "logo25_left",
                 "logo25_right", "logo25_h", "logo25_ball"):
        path = f"{assets}/{name}.png"
        if os.path.exists(path):
            idx, pal = load(path)
            save_preview(f"{out}/{name}.png", pal[idx], 3 if idx.shape[0] < 1000 else 2)
