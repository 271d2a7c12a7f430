#!/usr/bin/env python3
"""Writes the programs' icons (wargame.ico, weaponbook.ico): 32 and 16 pixel
images of 32 bits drawn from simple shapes. Run by hand when they change."""
import struct

def image(size, paint):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b''
        for x in range(size):
            r, g, b, a = paint(x / size, y / size)
            row += bytes((b, g, r, a))
        rows.append(row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b''
    for y in range(size - 1, -1, -1):
        bits = 0
        out = bytearray(mask_stride)
        for x in range(size):
            if paint(x / size, y / size)[3] == 0:
                out[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(out)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b''.join(rows) + mask

def icon(paint):
    images = [(32, image(32, paint)), (16, image(16, paint))]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(d for _, d in images)

def hexagon(u, v):
    # A green hex field with a red flag: the game's map in one cell.
    x, y = u - 0.5, v - 0.5
    inside = abs(y) < 0.43 and abs(x) * 0.866 + abs(y) * 0.5 < 0.43
    if not inside:
        return (0, 0, 0, 0)
    if 0.45 < u < 0.5 and 0.2 < v < 0.75:
        return (60, 40, 20, 255)
    if 0.5 <= u < 0.72 and 0.2 < v < 0.4:
        return (200, 30, 30, 255)
    return (40, 140, 60, 255)

def book(u, v):
    # A dark blue book with a light page edge.
    if not (0.15 < u < 0.85 and 0.1 < v < 0.9):
        return (0, 0, 0, 0)
    if u > 0.75:
        return (230, 230, 210, 255)
    if 0.3 < u < 0.65 and 0.35 < v < 0.45:
        return (220, 190, 60, 255)
    return (30, 50, 120, 255)

open('wargame.ico', 'wb').write(icon(hexagon))
open('weaponbook.ico', 'wb').write(icon(book))
