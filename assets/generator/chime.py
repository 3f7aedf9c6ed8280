"""The intro's sample: a short bell-like "ping" of exactly 465 samples at 11,025 Hz.

A C6 tone with a soft octave and a faint inharmonic bell partial, a 2 ms attack and a quick
exponential decay that is brought to silence before the last sample, so it never clicks.
"""

import math
import wave

import numpy as np

RATE = 11025
LENGTH = 465
PARTIALS = [(1046.5, 1.00, 0.014), (2093.0, 0.30, 0.009), (2888.3, 0.16, 0.006),
            (3139.5, 0.06, 0.005)]  # (Hz, level, decay time in seconds)


def samples():
    """The chime as floats in -1..1."""
    t = np.arange(LENGTH) / RATE
    s = np.zeros(LENGTH)
    for freq, level, tau in PARTIALS:
        s += level * np.sin(2 * math.pi * freq * t) * np.exp(-t / tau)
    attack = int(0.002 * RATE)
    s[:attack] *= 0.5 - 0.5 * np.cos(np.linspace(0, math.pi, attack))
    tail = 48
    s[-tail:] *= 0.5 + 0.5 * np.cos(np.linspace(0, math.pi, tail))
    return 0.85 * s / np.abs(s).max()


def write(path):
    """Writes the chime as an 8-bit unsigned mono PCM WAV file."""
    data = np.clip(np.round(128 + 127 * samples()), 0, 255).astype(np.uint8)
    assert len(data) == LENGTH and data[-1] == 128
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())
