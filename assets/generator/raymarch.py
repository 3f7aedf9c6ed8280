"""A small numpy ray marcher for the dice pictures: rounded-cube dice with pips and a dice cup
standing on a felt table, seen by an orthographic camera from above at an angle.

Colours come out as float RGB (0..255) together with each pixel's object coverage, so that the
caller can keep untouched felt pixels exactly equal to the backdrop tile.
"""

import math

import numpy as np

# Pip centres on a face, in units of the face's half-size, for the values 1..6.
PIPS = {
    1: [(0, 0)],
    2: [(-0.5, -0.5), (0.5, 0.5)],
    3: [(-0.5, -0.5), (0, 0), (0.5, 0.5)],
    4: [(-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5)],
    5: [(-0.5, -0.5), (0.5, -0.5), (0, 0), (-0.5, 0.5), (0.5, 0.5)],
    6: [(-0.5, -0.55), (0.5, -0.55), (-0.5, 0), (0.5, 0), (-0.5, 0.55), (0.5, 0.55)],
}
# Face values of a die by local axis and sign; opposite faces add up to 7.
FACE_VALUE = {(0, 1): 3, (0, -1): 4, (1, 1): 2, (1, -1): 5, (2, 1): 1, (2, -1): 6}


def rotation(yaw, pitch, roll):
    """Rotation matrix from angles in degrees: roll about x, then pitch about y, then yaw about z."""
    a, b, c = (math.radians(v) for v in (yaw, pitch, roll))
    rz = np.array([[math.cos(a), -math.sin(a), 0], [math.sin(a), math.cos(a), 0], [0, 0, 1]])
    ry = np.array([[math.cos(b), 0, math.sin(b)], [0, 1, 0], [-math.sin(b), 0, math.cos(b)]])
    rx = np.array([[1, 0, 0], [0, math.cos(c), -math.sin(c)], [0, math.sin(c), math.cos(c)]])
    return rz @ ry @ rx


def _normalise(v):
    return v / np.linalg.norm(v, axis=-1, keepdims=True)


class Die:
    """A rounded cube: centre (world units), half-size, edge radius, rotation and colours."""

    def __init__(self, centre, half, rot, body, pip, radius=0.22, pip_radius=0.19, red_one=False):
        self.c = np.asarray(centre, float)
        self.h = float(half)
        self.r = radius * half
        self.rot = np.asarray(rot, float)
        self.body = np.asarray(body, float)
        self.pip = np.asarray(pip, float)
        self.pip_r = pip_radius
        self.red_one = red_one

    def local(self, p):
        return (p - self.c) @ self.rot  # rows: world -> local (rot is orthonormal)

    def sdf(self, p):
        q = np.abs(self.local(p)) - (self.h - self.r)
        outside = np.linalg.norm(np.maximum(q, 0), axis=-1)
        inside = np.minimum(q.max(axis=-1), 0)
        return outside + inside - self.r

    def albedo(self, p):
        """Body or pip colour at surface points p, with a soft dark rim around each pip."""
        lp = self.local(p) / self.h
        axis = np.argmax(np.abs(lp), axis=-1)
        sign = np.where(np.take_along_axis(lp, axis[:, None], -1)[:, 0] >= 0, 1, -1)
        others = np.array([[1, 2], [0, 2], [0, 1]])[axis]
        uv = np.stack([np.take_along_axis(lp, others[:, :1], -1)[:, 0],
                       np.take_along_axis(lp, others[:, 1:], -1)[:, 0]], -1)
        colour = np.repeat(self.body[None], len(p), axis=0)
        for (ax, sg), value in FACE_VALUE.items():
            on_face = (axis == ax) & (sign == sg)
            if not on_face.any():
                continue
            dmin = np.full(on_face.sum(), 9.0)
            for pu, pv in PIPS[value]:
                d = np.hypot(uv[on_face, 0] - pu, uv[on_face, 1] - pv)
                dmin = np.minimum(dmin, d)
            pip_colour = np.array([200, 24, 32], float) if (value == 1 and self.red_one) else self.pip
            t = np.clip((dmin - self.pip_r) / 0.05, 0, 1)[:, None]
            colour[on_face] = pip_colour * (1 - t) + colour[on_face] * t
        return colour


class Cup:
    """A dice cup (an open cylinder with a rim band), axis along its rotation's local z."""

    def __init__(self, base, radius, height, rot, leather, band, inside):
        self.base = np.asarray(base, float)
        self.R = float(radius)
        self.H = float(height)
        self.rot = np.asarray(rot, float)
        self.wall = 0.09 * radius
        self.leather = np.asarray(leather, float)
        self.band = np.asarray(band, float)
        self.inside = np.asarray(inside, float)

    def local(self, p):
        return (p - self.base) @ self.rot

    def sdf(self, p):
        lp = self.local(p)
        radial = np.hypot(lp[:, 0], lp[:, 1])
        # A slight flare: wider at the mouth (z = H) than at the bottom.
        rr = self.R * (0.86 + 0.14 * np.clip(lp[:, 2] / self.H, 0, 1))
        shell = np.abs(radial - rr) - self.wall
        solid = radial - rr
        z_cap = np.abs(lp[:, 2] - self.H / 2) - self.H / 2
        outer = np.maximum(np.minimum(shell, np.maximum(solid, lp[:, 2] - self.wall * 2)), z_cap)
        return outer - 0.01

    def albedo(self, p):
        lp = self.local(p)
        radial = np.hypot(lp[:, 0], lp[:, 1])
        rr = self.R * (0.86 + 0.14 * np.clip(lp[:, 2] / self.H, 0, 1))
        z = lp[:, 2] / self.H
        colour = np.repeat(self.leather[None], len(p), axis=0)
        band = ((z > 0.80) & (z < 0.93)) | ((z > 0.05) & (z < 0.13))
        colour[band] = self.band
        # Stitching: light dashes just below the upper band.
        ang = np.arctan2(lp[:, 1], lp[:, 0])
        stitch = (z > 0.74) & (z < 0.77) & (np.sin(ang * 40) > 0.3)
        colour[stitch] = self.band * 0.9
        inner = radial < rr - self.wall * 0.5
        colour[inner & (lp[:, 2] > self.wall * 2.5)] = self.inside
        return colour


class Scene:
    """Objects on a felt floor (z = 0), one light, an orthographic camera."""

    def __init__(self, objects, light=(-0.55, -0.35, 0.76), elevation=58.0, ambient=0.38):
        self.objects = objects
        self.light = _normalise(np.asarray(light, float))
        self.el = math.radians(elevation)
        self.ambient = ambient

    def sdf(self, p):
        d = np.full(len(p), 1e9)
        idx = np.full(len(p), -1)
        for i, obj in enumerate(self.objects):
            di = obj.sdf(p)
            closer = di < d
            d = np.where(closer, di, d)
            idx = np.where(closer, i, idx)
        return d, idx

    def normal(self, p):
        e = 1e-3
        n = np.zeros_like(p)
        for k in range(3):
            off = np.zeros(3)
            off[k] = e
            n[:, k] = self.sdf(p + off)[0] - self.sdf(p - off)[0]
        return _normalise(n)

    def shadow(self, p, k=10.0):
        """Soft shadow factor (1 lit, 0 dark) of points p towards the light."""
        res = np.ones(len(p))
        t = np.full(len(p), 0.02)
        for _ in range(48):
            d, _ = self.sdf(p + self.light * t[:, None])
            res = np.minimum(res, k * d / t)
            t += np.clip(d, 0.01, 0.5)
        return np.clip(res, 0, 1)

    def rays(self, width, height, scale, centre):
        """Origins and direction of the camera rays through every pixel centre."""
        f = np.array([0, math.cos(self.el), -math.sin(self.el)])
        r = np.array([1.0, 0, 0])
        u = np.cross(r, f)
        ys, xs = np.mgrid[0:height, 0:width]
        sx = (xs + 0.5 - width / 2) * scale
        sy = (ys + 0.5 - height / 2) * scale
        cam = np.asarray(centre, float) - f * 20
        o = cam + sx.reshape(-1, 1) * r - sy.reshape(-1, 1) * u
        return o, f

    def render(self, width, height, scale, centre, felt):
        """Renders the scene. `felt(xs, ys)` gives the floor colour at screen pixels (float RGB).

        Returns (rgb, coverage, lit): rgb float HxWx3, coverage 1 where an object was hit,
        lit the floor's shadow factor (1 where the floor is fully lit).
        """
        o, f = self.rays(width, height, scale, centre)
        n = len(o)
        t_floor = (o[:, 2]) / math.sin(self.el)
        t = np.zeros(n)
        hit = np.full(n, -1)
        active = np.arange(n)
        for _ in range(160):
            if len(active) == 0:
                break
            p = o[active] + f * t[active, None]
            d, idx = self.sdf(p)
            done_hit = d < 1e-3
            hit[active[done_hit]] = idx[done_hit]
            t[active] += d
            keep = (~done_hit) & (t[active] < t_floor[active])
            active = active[keep]
        rgb = np.zeros((n, 3))
        coverage = (hit >= 0).astype(float)
        lit = np.ones(n)
        # Floor.
        floor = np.nonzero(hit < 0)[0]
        pf = o[floor] + f * t_floor[floor, None]
        pf[:, 2] = 0
        lit[floor] = self.shadow(pf + np.array([0, 0, 1e-3]))
        xs = floor % width
        ys = floor // width
        floor_rgb = felt(xs, ys)
        shade = 0.42 + 0.58 * lit[floor]
        rgb[floor] = floor_rgb * shade[:, None]
        # Objects.
        objs = np.nonzero(hit >= 0)[0]
        if len(objs):
            p = o[objs] + f * t[objs, None]
            nrm = self.normal(p)
            albedo = np.zeros((len(objs), 3))
            for i, obj in enumerate(self.objects):
                sel = hit[objs] == i
                if sel.any():
                    albedo[sel] = obj.albedo(p[sel])
            sh = self.shadow(p + nrm * 2e-3)
            diff = np.clip(nrm @ self.light, 0, 1) * sh
            half = _normalise(self.light - f)
            spec = np.clip(nrm @ half, 0, 1) ** 40 * sh
            # Ambient: sky from above, green bounce light from the felt below.
            sky = np.array([1.0, 1.0, 1.05])
            bounce = np.array([0.55, 0.95, 0.7])
            up = (nrm[:, 2:3] + 1) / 2
            amb = self.ambient * (sky * up + bounce * (1 - up))
            col = albedo * (amb + 0.72 * diff[:, None]) + 200 * 0.55 * spec[:, None]
            rgb[objs] = col
        return (np.clip(rgb, 0, 255).reshape(height, width, 3), coverage.reshape(height, width),
                lit.reshape(height, width))
