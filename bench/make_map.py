#!/usr/bin/env python3
"""Writes a map file for timing runs: a crowded world, an open one, or either without a border.

  make_map.py crowded|mixed|open [--borderless] [--seed N] [--ants SHARE] OUTPUT

Crowded: a third of the cells ants, a tenth walls, a tenth food. Mixed: an eighth ants, a
twentieth walls, a tenth food. Open: no inner walls, one ant in fifty cells, one food in forty.
--ants gives the ants another share of the cells, the rest of the mix kept. With a border the
outer cells are walls, as in a generated map.
"""
import argparse
import random

COLUMNS, ROWS = 79, 49
MIXES = {
    "crowded": [("m", 1 / 3), ("z", 0.10), ("j", 0.10)],
    "mixed": [("m", 1 / 8), ("z", 1 / 20), ("j", 1 / 10)],
    "open": [("m", 1 / 50), ("j", 1 / 40)],
}


def cell(rng, mix):
    draw = rng.random()
    for code, share in mix:
        if draw < share:
            return code
        draw -= share
    return "."


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=sorted(MIXES))
    parser.add_argument("output")
    parser.add_argument("--borderless", action="store_true")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--ants", type=float)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    mix = MIXES[args.kind]
    if args.ants is not None:
        mix = [("m", args.ants)] + mix[1:]
    lines = []
    for row in range(1, ROWS + 1):
        line = ""
        for column in range(1, COLUMNS + 1):
            border = column in (1, COLUMNS) or row in (1, ROWS)
            line += "z" if border and not args.borderless else cell(rng, mix)
        lines.append(line)
    with open(args.output, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))


if __name__ == "__main__":
    main()
