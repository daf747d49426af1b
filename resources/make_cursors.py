#!/usr/bin/env python3
"""Writes the map cursors (.cur, 32x32 monochrome) and the program icon (.ico, 32x32 32-bit).

Run it from anywhere; it rewrites the files next to itself. The files are kept in the repository,
so building needs no Python.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
N = 32


def blank():
    return [[None] * N for _ in range(N)]  # None = transparent, 0 = black, 1 = white


def put(img, x, y, v):
    if 0 <= x < N and 0 <= y < N:
        img[y][x] = v


def ring(img, cx, cy, r, width=2, fill=None):
    for y in range(N):
        for x in range(N):
            d = math.hypot(x - cx, y - cy)
            if d <= r + 0.5 and d >= r - width + 0.5:
                img[y][x] = 0
            elif fill is not None and d < r - width + 0.5:
                img[y][x] = fill


def hline(img, x0, x1, y, v=0):
    for x in range(x0, x1 + 1):
        put(img, x, y, v)


def vline(img, x, y0, y1, v=0):
    for y in range(y0, y1 + 1):
        put(img, x, y, v)


def magnifier(plus):
    img = blank()
    ring(img, 12, 12, 9, 2, fill=1)
    hline(img, 8, 16, 12)
    if plus:
        vline(img, 12, 8, 16)
    for i in range(8):  # handle
        for w in range(3):
            put(img, 19 + i + w - 1, 19 + i, 0)
            put(img, 19 + i, 19 + i + w - 1, 0)
    return img, (12, 12)


def crosshair_with(mark):
    img = blank()
    hline(img, 0, 31, 15)
    vline(img, 15, 0, 31)
    mark(img)
    return img, (15, 15)


def stop_mark(img):
    ring(img, 15, 15, 5, 2, fill=1)


def stoptime_mark(img):
    ring(img, 15, 15, 6, 2, fill=1)
    vline(img, 15, 11, 15)
    hline(img, 15, 18, 15)


def pnr_mark(img):
    for y in range(10, 21):
        for x in range(10, 21):
            edge = x in (10, 20) or y in (10, 20)
            img[y][x] = 0 if edge else 1
    vline(img, 13, 12, 18)
    hline(img, 13, 17, 12)
    hline(img, 13, 17, 15)
    vline(img, 17, 12, 15)


def arrows(img):
    for d in range(5):
        hline(img, 15 - d, 15 + d, 2 + d)
        hline(img, 15 - d, 15 + d, 29 - d)
        vline(img, 2 + d, 15 - d, 15 + d)
        vline(img, 29 - d, 15 - d, 15 + d)


def move_stop():
    img, hot = crosshair_with(stop_mark)
    arrows(img)
    return img, hot


def move_pnr():
    img, hot = crosshair_with(pnr_mark)
    arrows(img)
    return img, hot


def write_cur(name, img, hot):
    xor_rows, and_rows = [], []
    for y in reversed(range(N)):  # bottom-up
        xb = ab = 0
        for x in range(N):
            v = img[y][x]
            bit = 1 << (31 - x)
            if v is None:
                ab |= bit
            elif v == 1:
                xb |= bit
        xor_rows.append(struct.pack(">I", xb))
        and_rows.append(struct.pack(">I", ab))
    bih = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    data = bih + palette + b"".join(xor_rows) + b"".join(and_rows)
    head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", N, N, 2, 0, hot[0], hot[1], len(data), 22)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(head + data)


def write_ico(name):
    # A bus-stop sign: green disc with a white "V" on a transparent ground.
    px = []
    for y in reversed(range(N)):
        for x in range(N):
            d = math.hypot(x - 15.5, y - 15.5)
            if d > 15:
                px.append((0, 0, 0, 0))
                continue
            in_v = abs(abs(x - 15.5) - (22 - y) * 0.45) < 1.8 and 8 <= y <= 23
            px.append((255, 255, 255, 255) if in_v else (40, 140, 40, 255))
    xor = b"".join(struct.pack("<BBBB", b, g, r, a) for (r, g, b, a) in px)
    andmask = b"\0" * (4 * N)
    bih = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 32, 0, 0, 0, 0, 0, 0)
    data = bih + xor + andmask
    head = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", N, N, 0, 0, 1, 32, len(data), 22)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(head + data)


if __name__ == "__main__":
    write_cur("zoomin.cur", *magnifier(True))
    write_cur("zoomout.cur", *magnifier(False))
    write_cur("stop.cur", *crosshair_with(stop_mark))
    write_cur("movestop.cur", *move_stop())
    write_cur("stoptime.cur", *crosshair_with(stoptime_mark))
    write_cur("pnr.cur", *crosshair_with(pnr_mark))
    write_cur("movepnr.cur", *move_pnr())
    write_ico("velomark.ico")
