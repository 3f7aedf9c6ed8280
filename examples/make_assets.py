#!/usr/bin/env python3
"""Writes the example programs' pictures and sound, the same bytes on every run:
template/assets/ball.png, showcase/assets/orb.png (16 x 16 indexed PNGs, colour 0 transparent)
and showcase/assets/bounce.wav (8-bit mono PCM at 11025 Hz). Python's standard library only."""
import math
import os
import struct
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, rows, palette):
    """An 8-bit indexed PNG of `rows` (lists of indices) with `palette` ((r, g, b) each)."""
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b''.join(b'\x00' + bytes(row) for row in rows)
    header = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 3, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                chunk(b'PLTE', b''.join(bytes(c) for c in palette)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def ball(rim, body, light):
    """A 16 x 16 ball: colour 0 around it, a rim, a body and a highlight up to the left."""
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            d = math.hypot(x - 7.5, y - 7.5)
            if d > 7.6:
                row.append(0)
            elif d > 6.3:
                row.append(rim)
            elif math.hypot(x - 5.5, y - 5) < 2.3:
                row.append(light)
            else:
                row.append(body)
        rows.append(row)
    return rows


def bounce_wav(path):
    """0.12 s: a tone falling from 880 to 330 Hz that dies away."""
    rate = 11025
    count = int(rate * 0.12)
    phase = 0.0
    samples = bytearray()
    for k in range(count):
        t = k / count
        phase += 2 * math.pi * (880 - 550 * t) / rate
        samples.append(128 + round(110 * (1 - t) ** 2 * math.sin(phase)))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(bytes(samples))


def main():
    ball_palette = [(0, 0, 0), (24, 16, 64), (224, 80, 40), (248, 200, 96)] + [(0, 0, 0)] * 12
    write_png(os.path.join(HERE, 'template', 'assets', 'ball.png'), ball(1, 2, 3), ball_palette)
    orb_palette = [(0, 0, 0), (16, 24, 48), (64, 144, 232), (216, 240, 248)] + [(0, 0, 0)] * 12
    write_png(os.path.join(HERE, 'showcase', 'assets', 'orb.png'), ball(1, 2, 3), orb_palette)
    bounce_wav(os.path.join(HERE, 'showcase', 'assets', 'bounce.wav'))


if __name__ == '__main__':
    main()
