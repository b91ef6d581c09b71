#!/usr/bin/env python3
"""Makes the hand-made maps in maps/ that compare_runs.py runs both sides on.

The maps are kept in the repository as made; run this again only to change
them on purpose (Python's random.Random(seed).random() and choice() are
stable across versions, so an unchanged script remakes the same files).
"""
import os
import random
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(here, '..', 'support'))
from tarvolin_formats import COLUMNS as W, ROWS as H  # noqa: E402

out = os.path.join(here, 'maps')


def blank(border=True):
    """An empty map as rows of cells, with or without the wall border."""
    g = [['.'] * W for _ in range(H)]
    if border:
        for x in range(W): g[0][x] = g[H-1][x] = 'z'
        for y in range(H): g[y][0] = g[y][W-1] = 'z'
    return g


def save(name, g, end=b'\r\n'):
    with open(os.path.join(out, name), 'wb') as f:
        for row in g:
            f.write(''.join(row).encode() + end)


# crowded: many ants, food and wall pieces
r = random.Random(11)
g = blank()
for y in range(1, H-1):
    for x in range(1, W-1):
        v = r.random()
        g[y][x] = 'm' if v < 0.22 else 'j' if v < 0.40 else 'z' if v < 0.45 else 'x' if v < 0.48 else '.'
for _ in range(12):
    x, y = r.randrange(3, W-12), r.randrange(3, H-4)
    if r.random() < 0.5:
        for i in range(r.randrange(4, 10)): g[y][x+i] = 'z'
    else:
        for i in range(r.randrange(3, 4)): g[y+i][x] = 'z'
save('crowded.txt', g)

# shadows: pillars, diagonal lines, rooms with doorways, lines, with ants and food around them
r = random.Random(23)
g = blank()
for y in range(4, 20, 4):
    for x in range(4, 30, 4): g[y][x] = 'z'
for i in range(12):
    g[5+i][35+i] = 'z'; g[5+i][65-i] = 'z'
for x in range(10, 30): g[30][x] = 'z'
for y in range(24, 45): g[y][40] = 'z'
for x in range(50, 72): g[28][x] = g[42][x] = 'z'
for y in range(28, 43): g[y][50] = g[y][71] = 'z'
g[28][60] = g[42][55] = g[35][50] = g[33][71] = '.'
for (x, y) in [(6, 38), (7, 40), (8, 39), (12, 42), (30, 40), (33, 41), (44, 10), (45, 12), (60, 20), (62, 22)]:
    g[y][x] = 'z'
for y in range(1, H-1):
    for x in range(1, W-1):
        if g[y][x] == '.':
            v = r.random()
            g[y][x] = 'm' if v < 0.03 else 'j' if v < 0.25 else 'x' if v < 0.27 else '.'
save('shadows.txt', g)

# borderless: no walls on the border, ants and food crowd the edges and corners
r = random.Random(37)
g = blank(border=False)
for y in range(H):
    for x in range(W):
        edge = min(x, y, W-1-x, H-1-y)
        p = 0.10 if edge <= 1 else 0.015
        v = r.random()
        g[y][x] = 'm' if v < p else 'j' if v < p + 0.25 else '.'
for (x, y) in [(0, 0), (W-1, 0), (0, H-1), (W-1, H-1), (1, 0), (0, 1)]:
    g[y][x] = 'm'
for x in range(20, 60): g[24][x] = 'z'
for y in range(10, 40): g[y][39] = 'z'
# Pairs of ants along the right column and the bottom row: an ant whose
# straight step is blocked by its neighbour is offered a step off the grid.
for y in range(2, H - 6, 5):
    g[y][W-1] = g[y+1][W-1] = 'm'
    g[y+2][W-1] = g[y+3][W-1] = '.'
for x in range(2, W - 6, 5):
    g[H-1][x] = g[H-1][x+1] = 'm'
    g[H-1][x+2] = g[H-1][x+3] = '.'
save('borderless.txt', g)

# cr_only: lines end with a carriage return alone
r = random.Random(41)
g = blank()
for y in range(1, H-1):
    for x in range(1, W-1):
        v = r.random()
        g[y][x] = 'm' if v < 0.08 else 'j' if v < 0.2 else 'z' if v < 0.23 else '.'
save('cr_only.txt', g, end=b'\r')

# lf_only: lines ending with a lone line feed, as a Unix editor writes them
r = random.Random(43)
lines = []
for y in range(H):
    lines.append(''.join(r.choice('mmjj..z') for _ in range(W)))
with open(os.path.join(out, 'lf_only.txt'), 'wb') as f:
    f.write('\n'.join(lines).encode() + b'\n')

# long_lines: lines past 79 and past 255 characters, short lines, odd characters,
# lone line feeds, CR-only and CR LF ends, and an end-of-text byte before the last rows
r = random.Random(47)
rows = []
odd = b'MZJX#0123456789 \t\xdb\xb0\x7f\x00ABCmzjx.'
for y in range(40):
    base = bytearray(r.choice(b'mjjx.....z') for _ in range(W))
    kind = y % 8
    if kind == 0:   # longer than 255: the tail must be ignored, ants in it too
        line = base + bytes(r.choice(b'mmmzj') for _ in range(300))
    elif kind == 1: # 80 to 255 characters
        line = base + b'mmmm' * r.randrange(1, 40)
    elif kind == 2: # short line: the rest of the row is empty
        line = base[:r.randrange(0, 60)]
    elif kind == 3: # odd characters all over
        line = bytearray(r.choice(odd) for _ in range(W + 20))
    elif kind == 4: # a lone line feed inside the line is a character
        line = base[:30] + b'\n' + base[31:]
    else:
        line = base
    end = b'\r' if y % 3 == 0 else b'\r\n'
    rows.append(bytes(line) + end)
rows.append(b'\r\n')       # an empty line
rows.append(b'\r\r\n')     # CR then CR LF: two lines
rows.append(b'mmjjmm' * 13 + b'\x1a' + b'mmmmmmmmmm\r\n' * 5)  # byte 26 ends the text
with open(os.path.join(out, 'long_lines.txt'), 'wb') as f:
    f.write(b''.join(rows))

# meadow: few ants and much food, so that the population lives, mates and
# gives birth for a few hundred turns
r = random.Random(53)
g = blank()
for y in range(1, H-1):
    for x in range(1, W-1):
        v = r.random()
        g[y][x] = 'm' if v < 0.01 else 'j' if v < 0.31 else 'z' if v < 0.33 else '.'
save('meadow.txt', g)

# warren: mostly wall, with tunnels and small rooms; most food drops land on a
# wall, so items are given up after nine failed draws, and every sight line is short
r = random.Random(59)
g = [['z'] * W for _ in range(H)]
x, y = W // 2, H // 2
for _ in range(1400):
    g[y][x] = '.'
    dx, dy = r.choice([(1, 0), (-1, 0), (0, 1), (0, -1)])
    x = min(max(x + dx, 1), W - 2)
    y = min(max(y + dy, 1), H - 2)
for _ in range(8):
    cx, cy = r.randrange(3, W - 6), r.randrange(3, H - 5)
    for yy in range(cy, cy + 3):
        for xx in range(cx, cx + 4):
            g[yy][xx] = '.'
for yy in range(1, H - 1):
    for xx in range(1, W - 1):
        if g[yy][xx] == '.':
            v = r.random()
            g[yy][xx] = 'm' if v < 0.12 else 'j' if v < 0.30 else '.'
save('warren.txt', g)

# empty: a map file with nothing in it reads as a map with no ants
open(os.path.join(out, 'empty.txt'), 'wb').close()
