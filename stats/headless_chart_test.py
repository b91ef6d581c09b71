#!/usr/bin/env python3
"""Charts a real headless run and checks that the picture shows both species' curves.

Usage: headless_chart_test.py headless_chart TARVOLIN TARVOLIN_STATS SCRATCH_FOLDER (its one case)

Runs 2000 turns of the simulation in the scratch folder, turns its log into a table and an
SVG chart, renders the chart to PNG with rsvg-convert, and looks for red and blue pixels
across the plot area. Only the standard library is used: png_pixels decodes the PNG with zlib.
"""

import csv
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "support"))
from harness import Cases, fail  # noqa: E402
from png_pixels import decode_png  # noqa: E402

CASES = Cases(needs=("rsvg-convert",))

TURNS = 2000
# The plot area of the chart, in pixels of the 960 x 560 picture.
PLOT_LEFT, PLOT_RIGHT, PLOT_TOP, PLOT_BOTTOM = 80, 930, 65, 455
# A curve must colour at least this share of the plot's columns.
MIN_COLUMN_SHARE = 0.8


def run(command, folder, **options):
    print("$", " ".join(str(part) for part in command), flush=True)
    result = subprocess.run(command, cwd=folder, capture_output=True, **options)
    if result.returncode != 0:
        fail(f"{command[0]} exited with {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result


def is_red(pixel):
    r, g, b = pixel
    return r >= 140 and g <= 70 and b <= 70


def is_blue(pixel):
    r, g, b = pixel
    return b >= 140 and r <= 70 and g <= 70


def coloured_columns(rows, test):
    return {
        x
        for y in range(PLOT_TOP, PLOT_BOTTOM)
        for x in range(PLOT_LEFT, PLOT_RIGHT + 1)
        if test(rows[y][x])
    }


def check_table(table_path):
    with table_path.open(newline="") as table:
        rows = list(csv.DictReader(table))
    if len(rows) != TURNS:
        fail(f"the table has {len(rows)} turns, expected {TURNS}")
    if [int(row["turn"]) for row in rows] != list(range(1, TURNS + 1)):
        fail("the turns of the table are not numbered 1 to 2000")
    first = rows[0]
    if int(first["living_1"]) == 0 or int(first["living_2"]) == 0:
        fail(f"the first turn lacks a species: {first}")
    if int(first["newborn_1"]) != int(first["living_1"]):
        fail("not every ant of the first turn is marked as a newborn")


@CASES.case()
def test_headless_chart(tarvolin, stats, folder):
    tarvolin, stats, folder = Path(tarvolin), Path(stats), Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    converter = shutil.which("rsvg-convert")

    run([tarvolin, "--headless", "--seed", "7", "--turns", str(TURNS)], folder,
        stdin=subprocess.DEVNULL, timeout=540)
    table = run([stats, "--svg", "chart.svg", "zazn.txt"], folder).stdout
    (folder / "table.csv").write_bytes(table)
    check_table(folder / "table.csv")
    run([converter, "-o", "chart.png", "chart.svg"], folder)

    width, height, rows = decode_png(folder / "chart.png")
    if (width, height) != (960, 560):
        fail(f"the picture is {width} x {height}, expected 960 x 560")
    needed = MIN_COLUMN_SHARE * (PLOT_RIGHT - PLOT_LEFT)
    for name, test in (("red", is_red), ("blue", is_blue)):
        columns = len(coloured_columns(rows, test))
        print(f"{name} curve colours {columns} columns of the plot")
        if columns < needed:
            fail(f"the {name} curve colours only {columns} columns, expected at least {needed:.0f}")
    print(f"PASS: {folder / 'chart.png'} shows both species over {TURNS} turns")


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(*arguments))
