"""The title picture shown before the dice screen: 240 x 160, 255 colours, bitmap mode 4.

A leather dice cup lies tipped over on a lit felt table with dice tumbling out of it; above them
the title "GBA Tumbler" in gold. Palette entry 255 is black and unused: the splash's fade-out
blackens entries 0..254 and leaves 255 alone, so no pixel of the picture depends on it.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import dice_screen
from common import FONT_DIR, save_indexed
from quantise import nearest, ordered_dither, palette_for
from raymarch import Cup, Die, Scene, rotation

W, H = 240, 160
SS = 3
TITLE_SS = 4
COLOURS = 255  # entries 0..254; 255 stays black and unused

IVORY, INK, RED, WHITE = dice_screen.IVORY, dice_screen.INK, dice_screen.RED, dice_screen.WHITE
LEATHER, BAND, INSIDE = (120, 56, 32), (216, 168, 64), (40, 20, 16)
GOLD_TOP, GOLD_LOW, GOLD_SHINE = (255, 248, 208), (200, 112, 24), 70
TITLE_EDGE = (32, 16, 8)


def _axis_frame(z):
    """A rotation whose local z axis points along `z`."""
    z = np.asarray(z, float) / np.linalg.norm(z)
    x = np.cross([0.0, 0.0, 1.0], z)
    x /= np.linalg.norm(x)
    return np.stack([x, np.cross(z, x), z], axis=1)


def scene():
    a = math.radians(-38)
    radius = 1.3
    return Scene([
        Cup((-4.6, 1.3, radius * 0.95), radius, 3.0, _axis_frame([math.cos(a), math.sin(a), 0]),
            LEATHER, BAND, INSIDE),
        Die((-0.6, -0.6, 0.8), 0.8, rotation(25, 0, 0), IVORY, INK, red_one=True),
        Die((1.5, 0.8, 0.8), 0.8, rotation(-20, 0, 90), RED, WHITE),
        Die((3.4, -1.0, 0.8), 0.8, rotation(60, 90, 0), IVORY, INK, red_one=True),
        Die((1.3, -2.6, 2.3), 0.7, rotation(40, 35, 20), RED, WHITE),
    ], light=(-0.5, 0.45, 0.74))


def render_table():
    """The cup and dice on felt under a spotlight, as float RGB."""
    tile = dice_screen.FELT[dice_screen.felt_tile()].astype(float)

    def felt(xs, ys):
        x, y = xs / SS, ys / SS
        spot = np.hypot((x - 118) / 150, (y - 100) / 105)
        return tile[(ys // SS) % 8, (xs // SS) % 8] * np.clip(1.3 - 0.95 * spot ** 2, 0.22, 1.3)[:, None]

    rgb, _, _ = scene().render(W * SS, H * SS, 1 / (17 * SS), (-0.3, 1.9, 0), felt)
    return rgb.reshape(H, SS, W, SS, 3).mean(axis=(1, 3))


def _text_image(text, font_file, size, centre_x, baseline, spacing=0.0):
    s = TITLE_SS
    font = ImageFont.truetype(FONT_DIR + font_file, size * s)
    im = Image.new("L", (W * s, H * s), 0)
    draw = ImageDraw.Draw(im)
    widths = [draw.textlength(ch, font=font) for ch in text]
    x = centre_x * s - (sum(widths) + spacing * s * (len(text) - 1)) / 2
    for ch, w in zip(text, widths):
        draw.text((x, baseline * s), ch, font=font, fill=255, anchor="ls")
        x += w + spacing * s
    return im


def _down(im):
    a = np.asarray(im, float) / 255
    return a.reshape(H, TITLE_SS, W, TITLE_SS).mean(axis=(1, 3))


def _gold(body):
    """A vertical gold gradient over the rows the text covers, with a bright band near the top."""
    rows = np.nonzero(body.max(axis=1) > 0.5)[0]
    g = np.clip((np.arange(H)[:, None] - rows[0]) / max(1, rows[-1] - rows[0]), 0, 1)
    col = np.asarray(GOLD_TOP, float) * (1 - g[..., None]) + np.asarray(GOLD_LOW, float) * g[..., None]
    col += GOLD_SHINE * np.exp(-((g - 0.36) / 0.08) ** 2)[..., None]
    return np.broadcast_to(np.clip(col, 0, 255), (H, W, 3))


def _lay(out, text_im, colour, edge_px, shadow):
    """Draws text over `out`: a soft drop shadow, a dark edge `edge_px` wide, then the face."""
    s = TITLE_SS
    edge_im = text_im.filter(ImageFilter.MaxFilter(2 * edge_px * s + 1))
    if shadow:
        sh = Image.fromarray(np.roll(np.asarray(edge_im), (3 * s, 2 * s), axis=(0, 1)))
        out *= 1 - 0.65 * _down(sh.filter(ImageFilter.GaussianBlur(2 * s)))[..., None]
    edge = _down(edge_im)[..., None]
    out[:] = out * (1 - edge) + np.asarray(TITLE_EDGE, float) * edge
    body = _down(text_im)
    out[:] = out * (1 - body[..., None]) + colour * body[..., None]


def title(out):
    """Adds "GBA Tumbler": "GBA" in spaced capitals between two gold rules, "Tumbler" large."""
    big = _text_image("Tumbler", "DejaVuSans-Bold.ttf", 40, 120, 56, spacing=-0.5)
    _lay(out, big, _gold(_down(big)), 2, True)
    small = _text_image("GBA", "DejaVuSans-Bold.ttf", 15, 120, 20, spacing=4)
    rules = Image.new("L", small.size, 0)
    draw = ImageDraw.Draw(rules)
    s = TITLE_SS
    for x0, x1 in ((70, 100), (140, 170)):
        draw.rectangle((x0 * s, 13 * s, x1 * s, 15 * s - 1), fill=255)
    both = Image.fromarray(np.maximum(np.asarray(small), np.asarray(rules)))
    _lay(out, both, _gold(_down(both)), 1, True)


def picture():
    """The splash in RGB (floats)."""
    out = render_table()
    title(out)
    return np.clip(out, 0, 255)


def build(out_dir):
    """Writes tumbler_splash.png."""
    rgb = picture()
    palette = np.zeros((256, 3), np.uint8)
    colours = palette_for(rgb.reshape(-1, 3), COLOURS)
    palette[: len(colours)] = colours
    usable = list(range(len(colours)))
    dithered = ordered_dither(rgb, 6).reshape(-1, 3)
    pic = nearest(dithered, palette, usable).reshape(H, W)
    assert pic.max() < 255
    save_indexed(f"{out_dir}/tumbler_splash.png", pic, palette)
    return palette, pic
