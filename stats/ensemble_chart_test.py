#!/usr/bin/env python3
"""Charts a real experiment of 50 headless runs and checks the summary and the picture.

Usage: ensemble_chart_test.py ensemble_chart TARVOLIN TARVOLIN_STATS SCRATCH_FOLDER (its one case)

Runs the simulation for seeds 1 to 50 in folders seed-1 ... seed-50 of the scratch folder, the
way an experiment keeps its runs. Then:
- the summary of tarvolin-stats --summary must equal the one this script works out from the
  logs' lines on its own;
- the medians the chart draws must be those of the living ants of the runs, turn by turn;
- the chart, rendered to PNG with rsvg-convert, must show the shaded bands of both species.
"""

import re
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "support"))
from harness import Cases, fail  # noqa: E402
from png_pixels import decode_png  # noqa: E402

CASES = Cases(needs=("rsvg-convert",))

RUNS = 50
TURNS = 600
SEPARATOR = b"\r\n-----------------NOVY TAH-----------------\r\n"
RECORD = re.compile(rb"^(NOVOROZENY-)?druh: ([12])poloha: ")
# The upper plot of the ensemble chart, in pixels of the 960 x 760 picture.
PLOT_LEFT, PLOT_RIGHT, PLOT_TOP, PLOT_BOTTOM = 80, 930, 90, 410
# A band must shade at least this many columns of the plot.
MIN_BAND_COLUMNS = 100


def run(command, folder, **options):
    result = subprocess.run(command, cwd=folder, capture_output=True, **options)
    if result.returncode != 0:
        fail(f"{command} exited with {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result


def living_per_turn(log):
    """[(living_1, living_2, newborn_1, newborn_2)] of every complete turn of the log."""
    turns = log.read_bytes().split(SEPARATOR)[:-1]
    counts = []
    for turn in turns:
        living, newborn = [0, 0], [0, 0]
        for line in filter(None, turn.split(b"\r\n")):
            match = RECORD.match(line)
            if match is None:
                fail(f"{log}: not a record: {line!r}")
            species = int(match.group(2)) - 1
            living[species] += 1
            newborn[species] += match.group(1) is not None
        counts.append((living[0], living[1], newborn[0], newborn[1]))
    return counts


def expected_summary_row(run_name, seed, counts):
    fields = [run_name, str(seed), str(len(counts))]
    last = counts[-1]
    fields += [str(last[0]), str(last[1])]
    fields += [str(max(turn[s] for turn in counts)) for s in (0, 1)]
    fields += [str(sum(turn[2 + s] for turn in counts[1:])) for s in (0, 1)]
    for s in (0, 1):
        living_turns = [i + 1 for i, turn in enumerate(counts) if turn[s] > 0]
        last_turn = living_turns[-1] if living_turns else 0
        fields.append("" if last_turn == len(counts) else str(last_turn))
    outcome = {(True, True): "both", (True, False): "1", (False, True): "2"}
    fields.append(outcome.get((last[0] > 0, last[1] > 0), "none"))
    return ",".join(fields)


def polyline_points(svg, colour):
    match = re.search(rf'<polyline [^>]*stroke="{colour}" points="([^"]*)"', svg)
    if match is None:
        fail(f"no line drawn in {colour}")
    return [tuple(float(v) for v in point.split(",")) for point in match.group(1).split()]


def check_medians(svg, counts_of_runs, colour, species):
    """The first line in the species' colour is its median; the axis top is its largest tick."""
    ticks = [float(value) for y, value in
             re.findall(r'<text x="71.0" y="([0-9.]+)" text-anchor="end">([0-9]+)</text>', svg)
             if float(y) < PLOT_BOTTOM + 10]
    top = max(ticks)
    last_turn = int(re.search(r"; turns 1 to ([0-9]+) shown", svg).group(1))
    points = polyline_points(svg, colour)
    checked = 0
    for x, y in points:
        turn = round(1 + (x - PLOT_LEFT) / (PLOT_RIGHT - PLOT_LEFT) * (last_turn - 1))
        values = [counts[turn - 1][species] for counts in counts_of_runs if len(counts) >= turn]
        median = statistics.median(values)
        expected_y = PLOT_BOTTOM - median / top * (PLOT_BOTTOM - PLOT_TOP)
        if abs(y - expected_y) > 0.06:
            fail(f"species {species + 1}, turn {turn}: median drawn at y {y}, "
                 f"expected {expected_y:.2f} for {median}")
        checked += 1
    print(f"species {species + 1}: {checked} medians as worked out from the logs")


def band_columns(rows, test):
    return {x for y in range(PLOT_TOP, PLOT_BOTTOM) for x in range(PLOT_LEFT, PLOT_RIGHT)
            if test(rows[y][x])}


def is_red_band(pixel):
    r, g, b = pixel
    return r >= 200 and r - g >= 25 and r - b >= 25


def is_blue_band(pixel):
    r, g, b = pixel
    return b >= 200 and b - r >= 25 and b - g >= 25


@CASES.case()
def test_ensemble_chart(tarvolin, stats, folder):
    tarvolin, stats, folder = Path(tarvolin), Path(stats), Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    converter = shutil.which("rsvg-convert")

    logs = []
    for seed in range(1, RUNS + 1):
        run_folder = folder / f"seed-{seed}"
        run_folder.mkdir()
        run([tarvolin, "--headless", "--seed", str(seed), "--turns", str(TURNS)], run_folder,
            stdin=subprocess.DEVNULL, timeout=120)
        logs.append(f"seed-{seed}/zazn.txt")

    summary = run([stats, "--summary", *logs], folder).stdout.decode().splitlines()
    counts_of_runs = [living_per_turn(folder / log) for log in logs]
    expected = [expected_summary_row(log, seed, counts)
                for seed, (log, counts) in enumerate(zip(logs, counts_of_runs), start=1)]
    if summary[1:] != expected:
        fail("the summary differs from the logs:\n" + "\n".join(summary[1:]) + "\nexpected:\n" +
             "\n".join(expected))
    print(f"summary of {RUNS} runs as worked out from their logs")

    run([stats, "--svg", "chart.svg", *logs], folder)
    svg = (folder / "chart.svg").read_text()
    if f">{RUNS} runs of {TURNS} turns, ants living until turn " not in svg:
        fail("the subtitle does not say how many runs and turns")
    check_medians(svg, counts_of_runs, "#aa0000", 0)
    check_medians(svg, counts_of_runs, "#0000aa", 1)

    run([converter, "-o", "chart.png", "chart.svg"], folder)
    width, height, rows = decode_png(folder / "chart.png")
    if (width, height) != (960, 760):
        fail(f"the picture is {width} x {height}, expected 960 x 760")
    for name, test in (("red", is_red_band), ("blue", is_blue_band)):
        columns = len(band_columns(rows, test))
        print(f"the {name} band shades {columns} columns of the plot")
        if columns < MIN_BAND_COLUMNS:
            fail(f"the {name} band shades only {columns} columns, expected {MIN_BAND_COLUMNS}")
    print(f"PASS: {folder / 'chart.png'} shows both species' bands over {RUNS} runs")


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(*arguments))
