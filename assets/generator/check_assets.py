#!/usr/bin/python3
"""Checks the committed asset files: sizes, palettes, index ranges and the sample's format.

Run alone (`assets/generator/check_assets.py`) or at the end of make_art.py; prints one line per
file and stops at the first file that breaks its rule.
"""

import os
import sys
import wave

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))

# name: (width, height, most colours used, index 0 transparent)
PICTURES = {
    "myfont": (16, 95 * 16, 16, True),
    "working_background": (96, 128, 256, False),
    "tumbler_splash": (240, 160, 255, False),
    "font": (128, 24, 3, True),
    "logo25_left": (64, 64, 16, True),
    "logo25_right": (64, 64, 16, True),
    "logo25_h": (8, 32, 16, True),
    "logo25_ball": (8, 8, 16, True),
}


def load(assets, name):
    im = Image.open(f"{assets}/{name}.png")
    assert im.mode == "P", f"{name}: not an indexed PNG ({im.mode})"
    pal = np.asarray(im.getpalette(), np.uint8).reshape(-1, 3)
    return np.asarray(im), pal


def check_picture(assets, name):
    w, h, most, _ = PICTURES[name]
    idx, pal = load(assets, name)
    assert idx.shape == (h, w), f"{name}: {idx.shape[1]}x{idx.shape[0]}, not {w}x{h}"
    used = np.unique(idx)
    assert len(used) <= most, f"{name}: {len(used)} colours used, at most {most}"
    assert (pal[used] % 8 == 0).all(), f"{name}: colours not on the 15-bit grid"
    print(f"{name}.png: {w}x{h}, indices {used.min()}..{used.max()}, {len(used)} used, "
          f"{len(pal)} palette entries")
    return idx, pal


def check(assets):
    pics = {name: check_picture(assets, name) for name in PICTURES}
    font, font_pal = pics["myfont"]
    bg, bg_pal = pics["working_background"]
    assert (font_pal[:256] == bg_pal[:256]).all(), "myfont and working_background palettes differ"
    assert not font[:16].any(), "the space glyph must be blank"
    assert not (bg == 0).any(), "the background picture should be opaque (no index 0)"
    backdrop = np.tile(bg[:8, :8], (16, 12))
    assert (bg[:8] == backdrop[:8]).all() and (bg[:, :8] == backdrop[:, :8]).all(), \
        "the picture's top tile row and left tile column must be bare backdrop, so that its top " \
        "and left edges meet the repeated first tile without a seam"
    splash, _ = pics["tumbler_splash"]
    assert (splash < 255).all(), "the splash must not use entry 255 (the fade leaves it alone)"
    lib_font, _ = pics["font"]
    assert set(np.unique(lib_font)) <= {0, 1, 2} and not lib_font[:8, :8].any()
    logo_pal = pics["logo25_left"][1][:16]
    for name in ("logo25_right", "logo25_h", "logo25_ball"):
        assert (pics[name][1][:16] == logo_pal).all(), f"{name}: palette differs from the logo's"
        assert pics[name][0].max() < 16
    with wave.open(f"{assets}/pong.wav") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
    assert params == (1, 1, 11025, 465), f"pong.wav: {params}"
    print("pong.wav: mono, 8-bit unsigned PCM, 11025 Hz, 465 samples")


if __name__ == "__main__":
    check(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE))
