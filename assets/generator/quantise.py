"""Palette building for the rendered pictures: 15-bit colours, fixed entries kept exact."""

import numpy as np
from PIL import Image

from common import snap15


def median_cut(rgb_pixels, count):
    """Up to `count` representative 15-bit colours of an Nx3 array of pixels (no duplicates)."""
    if count <= 0 or len(rgb_pixels) == 0:
        return np.zeros((0, 3), np.uint8)
    strip = np.asarray(rgb_pixels, np.uint8).reshape(1, -1, 3)
    q = Image.fromarray(strip, "RGB").quantize(colors=count, method=Image.Quantize.MEDIANCUT,
                                                 dither=Image.Dither.NONE)
    pal = np.asarray(q.getpalette()[: 3 * count], np.uint8).reshape(-1, 3)
    used = np.unique(np.asarray(q).reshape(-1))
    return np.unique(snap15(pal[used]), axis=0)


def nearest(rgb, palette, allowed):
    """Index (into `palette`) of the nearest allowed entry for every pixel of an Nx3 array,
    by a weighted RGB distance that favours green and red as the eye does."""
    cand = np.asarray(allowed)
    pal = np.asarray(palette, float)[cand]
    w = np.array([0.30, 0.59, 0.11]) ** 0.5 * 2
    px = np.asarray(rgb, float)
    out = np.empty(len(px), np.int64)
    for start in range(0, len(px), 8192):
        chunk = px[start:start + 8192]
        d = (((chunk[:, None, :] - pal[None, :, :]) * w) ** 2).sum(-1)
        out[start:start + 8192] = cand[np.argmin(d, axis=1)]
    return out


def ordered_dither(rgb, strength):
    """Adds a 4 x 4 Bayer offset (in 8-bit units, +-strength/2) to an HxWx3 picture."""
    bayer = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0 - 0.5
    h, w = rgb.shape[:2]
    off = np.tile(bayer, (h // 4 + 1, w // 4 + 1))[:h, :w] * strength
    return np.asarray(rgb, float) + off[:, :, None]


def palette_for(rgb_pixels, count, iterations=12):
    """Up to `count` distinct 15-bit colours for an Nx3 array of pixels: median cut refined by a
    weighted k-means over the pixels' 15-bit colours, empty slots given to the worst-served ones."""
    px = snap15(rgb_pixels).reshape(-1, 3)
    colours, weights = np.unique(px, axis=0, return_counts=True)
    if len(colours) <= count:
        return colours
    cols = colours.astype(float)
    centres = median_cut(px, count).astype(float)
    for _ in range(iterations):
        while len(centres) < count:  # seed a missing slot with the colour served worst
            err = _distances(cols, centres).min(axis=1) * weights
            centres = np.vstack([centres, cols[np.argmax(err)]])
        owner = _distances(cols, centres).argmin(axis=1)
        sums = np.zeros_like(centres)
        np.add.at(sums, owner, cols * weights[:, None])
        totals = np.bincount(owner, weights=weights, minlength=len(centres))
        keep = totals > 0
        centres = sums[keep] / totals[keep, None]
        centres = np.unique(snap15(centres), axis=0).astype(float)
    return centres.astype(np.uint8)


def _distances(a, b):
    w = np.array([0.30, 0.59, 0.11]) ** 0.5 * 2
    out = np.empty((len(a), len(b)))
    for start in range(0, len(a), 4096):
        chunk = a[start:start + 4096]
        out[start:start + 4096] = (((chunk[:, None, :] - b[None, :, :]) * w) ** 2).sum(-1)
    return out
