#!/usr/bin/python3
"""Makes the program's artwork in assets/: run by hand, `assets/generator/make_art.py [PREVIEW_DIR]`.

Needs Debian's python3-pil, python3-numpy and fonts-dejavu-core. Writes the PNG and WAV sources
next to this directory and checks them; with PREVIEW_DIR it also writes enlarged previews there
(the dice screen and the intro composed as the console shows them), which stay out of the tree.
"""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_assets  # noqa: E402
import chime  # noqa: E402
import dice_screen  # noqa: E402
import intro  # noqa: E402
import splash  # noqa: E402
import text_font  # noqa: E402
from common import save_indexed  # noqa: E402


def main():
    out = os.path.dirname(HERE)
    dice_screen.build(out)
    splash.build(out)
    save_indexed(f"{out}/font.png", text_font.sheet(), text_font.PALETTE)
    left, right = intro.halves()
    save_indexed(f"{out}/logo25_left.png", left, intro.PALETTE)
    save_indexed(f"{out}/logo25_right.png", right, intro.PALETTE)
    save_indexed(f"{out}/logo25_h.png", intro.paddle(), intro.PALETTE)
    save_indexed(f"{out}/logo25_ball.png", intro.ball(), intro.PALETTE)
    chime.write(f"{out}/pong.wav")
    check_assets.check(out)
    if len(sys.argv) > 1:
        import previews
        previews.write_all(out, sys.argv[1])


if __name__ == "__main__":
    main()
