#!/usr/bin/env python3
"""Writes the asset converter's fixtures for the on-target test assets_test: fixture.png (16x16,
four-colour palette; tiles A, A mirrored left to right, A upside down, and a blue tile) and
fixture.wav (five 8-bit samples at 11025 Hz). Run it here to make them again."""
import struct
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def tile_a(x, y):
    # An L with a dot: neither mirror image equals it.
    return 1 if x == 0 or y == 7 else 2 if (x, y) == (2, 1) else 0


def pixel(x, y):
    tx, ty, px, py = x // 8, y // 8, x % 8, y % 8
    if (tx, ty) == (0, 0):
        return tile_a(px, py)
    if (tx, ty) == (1, 0):
        return tile_a(7 - px, py)
    if (tx, ty) == (0, 1):
        return tile_a(px, 7 - py)
    return 3


def write_png(path):
    rows = b"".join(b"\0" + bytes(pixel(x, y) for x in range(16)) for y in range(16))
    palette = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", palette))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def write_wav(path):
    samples = bytes([128, 255, 0, 128, 192])
    fmt = struct.pack("<HHIIHH", 1, 1, 11025, 11025, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(samples)) + samples + b"\0"
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


write_png("fixture.png")
write_wav("fixture.wav")
