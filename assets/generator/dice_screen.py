"""The dice screen: felt backdrop tile, dice picture (96 x 128), the large font, one palette.

Layer 0 repeats the picture's top-left tile over the whole screen, so that tile is a felt tile
that repeats seamlessly and every picture pixel that shows bare, unshadowed felt is exactly that
tile. The font is shown through the same palette, so both pictures are saved with it.
"""

import numpy as np

import dice_font
from common import save_indexed, snap15
from quantise import nearest, palette_for
from raymarch import Die, Scene, rotation

PIC_W, PIC_H = 96, 128
SS = 4  # supersampling of the render
PX_PER_UNIT = 15  # screen pixels per world unit (a die is 2 units wide)

FELT = snap15([[24, 88, 56], [16, 72, 48], [32, 104, 64], [24, 80, 48]])
BACKDROP = FELT[1]


def felt_tile():
    """8 x 8 indices into FELT: a fine cloth weave that repeats without seams."""
    t = np.zeros((8, 8), np.uint8)
    for y in range(8):
        for x in range(8):
            if (x // 2 + y // 2) % 2 == 0 and (x + y) % 2 == 0:
                t[y, x] = 3
            if (x % 4 == 0 and y % 4 == 2) or (x % 4 == 2 and y % 4 == 0):
                t[y, x] = 2
    return t


FONT_COLOURS = {
    dice_font.OUTLINE: (16, 24, 32),
    dice_font.SHADOW: (8, 16, 16),
    dice_font.BODY_TOP: (248, 248, 232),
    dice_font.BODY_MID: (248, 232, 176),
    dice_font.BODY_LOW: (240, 200, 112),
}
FONT_ROLE_ORDER = [dice_font.OUTLINE, dice_font.SHADOW, dice_font.BODY_TOP, dice_font.BODY_MID,
                   dice_font.BODY_LOW]

IVORY, INK, RED, WHITE = (236, 228, 208), (24, 24, 32), (176, 32, 40), (240, 236, 228)


def scene():
    """Two dice come to rest and a third is still tumbling above the felt."""
    return Scene([
        Die((1.05, 1.55, 1.0), 1.0, rotation(28, 0, 0), IVORY, INK, red_one=True),
        Die((-0.55, -0.95, 1.0), 1.0, rotation(-18, 0, 90), RED, WHITE),
        Die((0.55, -3.55, 2.5), 0.85, rotation(40, 35, 20), IVORY, INK, red_one=True),
    ], light=(-0.5, 0.45, 0.74))


def render_picture():
    """The picture in RGB and a mask of the pixels that are bare felt (exact tile colours)."""
    tile_rgb = FELT[felt_tile()].astype(float)

    def felt(xs, ys):
        return tile_rgb[(ys // SS) % 8, (xs // SS) % 8]

    rgb, cov, lit = scene().render(PIC_W * SS, PIC_H * SS, 1 / (PX_PER_UNIT * SS), (0.3, -0.2, 0),
                                   felt)

    def down(a):
        return a.reshape(PIC_H, SS, PIC_W, SS, *a.shape[2:]).mean(axis=(1, 3))

    bare = (down(cov) == 0) & (down(lit) > 0.995)
    return down(rgb), bare


def font_indices(glyph_roles):
    """Palette indices for the font's colours, chosen so that the font's bytes, read as a 16-colour
    text map and tiles, only ever name blank tiles. Background 2 stays switched on in mode 0 over
    the first 2 KiB of video memory, where the font begins; with these indices it shows nothing.

    A byte pair (even pixel a, odd pixel b) names 4-bit tile a + 256 * (b & 3), that is bytes
    32 * a .. 32 * a + 31 of the font; with indices that are multiples of 4 this is the upper half
    of glyph a // 8's top-left (a % 8 == 0) or bottom-left (a % 8 == 4) tile.
    """
    tiles = _font_tiles(glyph_roles)
    blank = [p for p in range(4, 256, 4) if not tiles[p // 2][:4].any()]
    assert len(blank) >= len(FONT_ROLE_ORDER), f"too few blank-tile indices: {blank}"
    return dict(zip(FONT_ROLE_ORDER, blank))


def _font_tiles(glyph_roles):
    """The font's 8 x 8 tiles in memory order (top-left, top-right, bottom-left, bottom-right)."""
    out = []
    for g in glyph_roles:
        out += [g[:8, :8], g[:8, 8:], g[8:, :8], g[8:, 8:]]
    return out


def check_background2_blank(font_bytes):
    """Asserts that every entry of the first 2 KiB read as a text map names an all-zero 4-bit tile."""
    entries = font_bytes[0:2048:2].astype(int) | (font_bytes[1:2048:2].astype(int) << 8)
    for tile in np.unique(entries & 0x3FF):
        chunk = font_bytes[32 * tile:32 * tile + 32]
        assert len(chunk) == 32 and not chunk.any(), f"background 2 would show tile {tile}"


def build(out_dir):
    """Writes working_background.png and myfont.png (one shared palette); returns both previews."""
    roles = dice_font.all_glyph_roles()
    role_index = font_indices(roles)
    lut = np.zeros(256, np.uint8)
    for role, index in role_index.items():
        lut[role] = index
    font = dice_font.strip([lut[g] for g in roles])
    check_background2_blank(np.concatenate([t.reshape(-1) for t in _font_tiles(
        [lut[g] for g in roles])]))

    palette = np.zeros((256, 3), np.uint8)
    palette[0] = BACKDROP
    reserved = {0}
    for role, index in role_index.items():
        palette[index] = snap15(FONT_COLOURS[role])
        reserved.add(index)
    felt_idx = [i for i in range(1, 256) if i not in reserved][: len(FELT)]
    palette[felt_idx] = FELT
    reserved.update(felt_idx)
    free = [i for i in range(1, 256) if i not in reserved]

    rgb, bare = render_picture()
    extra = palette_for(rgb[~bare], len(free))
    palette[free[: len(extra)]] = extra
    usable = sorted(set(felt_idx) | set(free[: len(extra)]))
    pic = nearest(rgb.reshape(-1, 3), palette, usable).reshape(PIC_H, PIC_W)
    felt_map = np.array(felt_idx, np.uint8)[felt_tile()]
    tiled = np.tile(felt_map, (PIC_H // 8, PIC_W // 8))
    pic[bare] = tiled[bare]
    assert (pic[:8, :8] == felt_map).all(), "the picture's first tile must be the felt tile"

    save_indexed(f"{out_dir}/working_background.png", pic, palette)
    save_indexed(f"{out_dir}/myfont.png", font, palette)
    return palette, pic, font, role_index
