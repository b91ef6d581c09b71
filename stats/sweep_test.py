#!/usr/bin/env python3
"""tarvolin-stats --sweep on an experiment over rule values made of real runs, as a user runs it.

Usage: sweep_test.py TARVOLIN TARVOLIN_STATS SCRATCH_FOLDER [--readme README]

- Runs `tarvolin --headless --seeds 1-100 --turns 300 --files summary --set food_per_turn=V
  --set max_age=W` for a few V and W and joins their summaries into the summary.csv of a sweep,
  each row after its V and W. The --sweep table must hold the figures this script works out from
  that summary.csv: the runs, each outcome's share with its Wilson bounds, the median and
  quartiles (nearest rank) of each species' last turn.
- Its chart, rendered to PNG by rsvg-convert, must show each curve where the figures put it: a
  mark in the species' colour at each point's share and median, and the shaded intervals.
- A folder without summary.csv, an unknown header, a malformed row: exit 1 with one line that
  names the file (and the line), nothing on standard output, an old chart kept.
With --readme, instead: the README's sweep, run as written, gives a table and the chart it shows
(docs/stats-sweep.png), checked the same way.
"""

import math
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "support"))
from png_pixels import decode_png  # noqa: E402

FOODS = (0, 20, 40)
AGES = (45, 90)
SEEDS = "1-100"
COLUMNS = ("seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,"
           "last_turn_2,outcome")
OUTCOMES = ("1", "2", "both", "none")
# The chart's plots, in pixels of the 960 x 760 picture.
LEFT, RIGHT = 80, 760
SHARE_TOP, SHARE_BOTTOM = 90, 370
TURN_TOP, TURN_BOTTOM = 440, 650
COLOURS = ((170, 0, 0), (0, 0, 170))
Z = 1.959963984540054
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def run(command, folder, **options):
    return subprocess.run([str(part) for part in command], cwd=folder, capture_output=True,
                          timeout=600, **options)


def wilson(count, total):
    n, p = total, count / total
    centre = (p + Z * Z / (2 * n)) / (1 + Z * Z / n)
    half = Z * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n)) / (1 + Z * Z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def nearest_rank(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(1, math.ceil(q * len(ordered))) - 1)]


def points_of(summary_path, varied):
    """{(V, W, ...): [row as a dict]} of a sweep's summary.csv."""
    lines = summary_path.read_text().splitlines()
    header = lines[0].split(",")
    points = {}
    for line in lines[1:]:
        row = dict(zip(header, line.split(",")))
        points.setdefault(tuple(int(row[rule]) for rule in varied), []).append(row)
    return points


def last_turn(row, species):
    value = row[f"last_turn_{species}"]
    return int(row["turns"]) if value == "" else int(value)


def expected_table(points):
    """{point: {column: value}} worked out from the rows."""
    table = {}
    for point, rows in points.items():
        figures = {"runs": len(rows)}
        for outcome in OUTCOMES:
            count = sum(row["outcome"] == outcome for row in rows)
            low, high = wilson(count, len(rows))
            figures[f"outcome_{outcome}"] = count / len(rows)
            figures[f"outcome_{outcome}_low"], figures[f"outcome_{outcome}_high"] = low, high
        for species in (1, 2):
            # Not a column: the runs in which the species lives to the end, for the chart.
            figures[f"lives_{species}"] = sum(row["outcome"] in (str(species), "both")
                                              for row in rows)
            turns = [last_turn(row, species) for row in rows]
            for name, q in (("median", 0.5), ("q1", 0.25), ("q3", 0.75)):
                figures[f"last_turn_{species}_{name}"] = nearest_rank(turns, q)
        table[point] = figures
    return table


def check_table(printed, points, varied, what):
    lines = printed.splitlines()
    header = lines[0].split(",")
    check(header[:len(varied) + 1] == [*varied, "runs"] and len(header) == len(varied) + 19,
          f"{what}: the header {lines[0]}")
    expected = expected_table(points)
    check([tuple(int(v) for v in line.split(",")[:len(varied)]) for line in lines[1:]] ==
          sorted(expected), f"{what}: one row per point, in the order of the points")
    wrong = []
    for line in lines[1:]:
        fields = line.split(",")
        point = tuple(int(v) for v in fields[:len(varied)])
        for name, text in zip(header[len(varied):], fields[len(varied):]):
            want = expected[point][name]
            if isinstance(want, float):
                good = re.fullmatch(r"[01]\.\d{4}", text) and abs(float(text) - want) <= 0.00005
            else:
                good = text == str(want)
            if not good:
                wrong.append(f"{point} {name}: {text}, expected {want}")
    check(not wrong, f"{what}: every figure of {len(lines) - 1} points as worked out from "
          f"summary.csv {wrong[:5]}")
    return expected


def tick_step(span):
    decade = 1
    while True:
        for factor in (1, 2, 5):
            if span <= decade * factor * 10:
                return decade * factor
        decade *= 10


def axis_top(peak):
    """The value at the top of a plot whose highest point is `peak`: the first tick above it."""
    top = max(math.ceil(peak), 1)
    step = tick_step(top)
    return (top + step - 1) // step * step


def is_species(pixel, colour):
    return all(abs(a - b) <= 40 for a, b in zip(pixel, colour))


def mark_at(rows, x, y, colour):
    """A pixel of the colour within the mark drawn at (x, y), which a line crossing it cannot
    cover whole."""
    return any(is_species(rows[row][column], colour)
               for row in range(round(y) - 2, round(y) + 3)
               for column in range(round(x) - 2, round(x) + 3))


def check_chart(png, expected, what):
    """Each species' mark at each point's share of survival and at its median last turn. A mark
    may be hidden under another one drawn at nearly the same place (the two species at one share,
    say); every other mark must be seen."""
    width, height, rows = decode_png(png)
    check((width, height) == (960, 760), f"{what}: the picture is {width} x {height}")
    firsts = sorted({point[0] for point in expected})
    span = max(firsts[-1] - firsts[0], 1)
    peak = max(max(figures["last_turn_1_median"], figures["last_turn_2_median"], 1)
               for figures in expected.values())
    top = axis_top(peak)
    highest = max(wilson(figures[f"lives_{species}"], figures["runs"])[1]
                  for figures in expected.values() for species in (1, 2))
    share_top = axis_top(100 * highest) / 100
    marks = []
    for point, figures in expected.items():
        x = LEFT + (point[0] - firsts[0]) / span * (RIGHT - LEFT)
        for species, colour in zip((1, 2), COLOURS):
            lives = figures[f"lives_{species}"] / figures["runs"]
            median = figures[f"last_turn_{species}_median"]
            marks.append((point, species, colour, x,
                          SHARE_BOTTOM - lives / share_top * (SHARE_BOTTOM - SHARE_TOP)))
            marks.append((point, species, colour, x,
                          TURN_BOTTOM - median / top * (TURN_BOTTOM - TURN_TOP)))
    seen, hidden, missing = 0, 0, []
    for point, species, colour, x, y in marks:
        if mark_at(rows, x, y, colour):
            seen += 1
        elif any((other[:2] != (point, species) and abs(other[3] - x) < 1 and
                  abs(other[4] - y) <= 8) for other in marks):
            hidden += 1
        else:
            missing.append(f"{point} species {species} at {x:.0f},{y:.0f}")
    check(not missing and seen >= 2 * hidden,
          f"{what}: {seen} of {len(marks)} marks seen where the figures put them, {hidden} "
          f"under another {missing[:5]}")
    shaded = {column for row in rows[SHARE_TOP:SHARE_BOTTOM] for column, pixel in
              enumerate(row[LEFT:RIGHT]) if pixel != (255, 255, 255) and pixel[0] > 200 and
              pixel[0] - pixel[2] >= 15}
    check(len(shaded) > (RIGHT - LEFT) / 2, f"{what}: species 1's interval shaded over "
          f"{len(shaded)} columns")


def make_sweep(tarvolin, folder):
    exp = folder / "exp"
    exp.mkdir()
    lines = ["food_per_turn,max_age," + COLUMNS]
    for food in FOODS:
        for age in AGES:
            out = folder / f"runs-{food}-{age}"
            done = run([tarvolin, "--headless", "--seeds", SEEDS, "--turns", 300, "--files",
                        "summary", "--out", out, "--set", f"food_per_turn={food}", "--set",
                        f"max_age={age}"], folder, stdin=subprocess.DEVNULL)
            if not check(done.returncode == 0, f"the experiment at {food}, {age} ran"):
                sys.exit(1)
            rows = (out / "summary.csv").read_text().splitlines()
            check(rows[0] == COLUMNS, f"the summary at {food}, {age} has the summary's columns")
            lines += [f"{food},{age},{row}" for row in rows[1:]]
    (exp / "summary.csv").write_text("\n".join(lines) + "\n")
    return exp


def check_real_sweep(tarvolin, stats, converter, folder):
    exp = make_sweep(tarvolin, folder)
    done = run([stats, "--sweep", "exp", "--svg", "chart.svg"], folder)
    check(done.returncode == 0 and done.stderr == b"", f"--sweep exp: {done.stderr}")
    varied = ["food_per_turn", "max_age"]
    expected = check_table(done.stdout.decode(), points_of(exp / "summary.csv", varied), varied,
                           "the sweep of real runs")
    moved = [expected[(FOODS[-1], 90)]["outcome_none"], expected[(FOODS[0], 45)]["outcome_none"]]
    check(moved[0] < moved[1], f"more food and a longer life leave fewer runs without an ant: "
          f"{moved}")
    check(run([converter, "-o", "chart.png", "chart.svg"], folder).returncode == 0,
          "rsvg-convert renders the chart")
    check_chart(folder / "chart.png", expected, "the chart of real runs")
    svg = (folder / "chart.svg").read_text()
    check(">food_per_turn</text>" in svg and ">max_age</text>" in svg and ">= 45</text>" in svg
          and ">= 90</text>" in svg, "the axis and the legend name the rules and their values")


def bad_summaries(folder):
    """(what, folder, expected message) for summaries that must be refused."""
    cases = []
    good = ["a," + COLUMNS, "1,1,300,0,0,5,5,0,0,10,20,none", "1,2,300,3,0,5,5,0,0,,40,1"]
    contents = {
        "no-summary": None,
        "unknown-header": ["a,run," + COLUMNS, *good[1:]],
        "malformed-row": [*good, "1,3,300,0,0,5,5,0,0,10,20,both"],
        "short-row": [good[0], "1,1,300,0,0"],
        "empty": [],
    }
    messages = {
        "no-summary": "{}: cannot open: No such file or directory",
        "unknown-header": "{}:1: not a summary header: 'run' is not the name of a rule",
        "malformed-row": "{}:4: not a summary row: outcome 'both', but living_1 0 and living_2 0 "
                         "make it none",
        "short-row": "{}:2: not a summary row: 5 columns, not 12",
        "empty": "{}: empty: no header",
    }
    for name, lines in contents.items():
        case = folder / "bad" / name
        case.mkdir(parents=True)
        if lines is not None:
            (case / "summary.csv").write_text("".join(line + "\n" for line in lines))
        cases.append((name, case, messages[name].format(case / "summary.csv")))
    missing = folder / "bad" / "no-folder"
    cases.append(("no-folder", missing,
                  f"{missing / 'summary.csv'}: cannot open: No such file or directory"))
    folder_case = folder / "bad" / "summary-a-folder"
    (folder_case / "summary.csv").mkdir(parents=True)
    cases.append(("summary-a-folder", folder_case,
                  f"{folder_case / 'summary.csv'}: cannot read: Is a directory"))
    return cases


def check_bad_summaries(stats, folder):
    (folder / "old.svg").write_bytes(b"old chart")
    for name, case, message in bad_summaries(folder):
        done = run([stats, "--sweep", case, "--svg", "old.svg"], folder)
        check(done.returncode == 1 and done.stdout == b"" and
              done.stderr.decode() == f"tarvolin-stats: {message}\n" and
              (folder / "old.svg").read_bytes() == b"old chart",
              f"{name}: exit 1, one line, the old chart kept: {done.stderr.decode()!r}")
    plain = folder / "plain"
    plain.mkdir()
    (plain / "summary.csv").write_text(COLUMNS + "\n1,300,0,0,5,5,0,0,10,20,none\n")
    done = run([stats, "--sweep", plain], folder)
    check(done.returncode == 0 and done.stdout.decode().splitlines()[1].startswith("1,0.0000,"),
          "without varied rules the whole experiment is one row")
    done = run([stats, "--sweep", plain, "--svg", "plain.svg"], folder)
    check(done.returncode == 1 and b"varies no rule" in done.stderr and
          not (folder / "plain.svg").exists(), "without varied rules no chart: exit 1")
    done = run([stats, "--sweep", plain, "--svg", plain / "summary.csv"], folder)
    check(done.returncode == 2 and b"is the log" in done.stderr,
          "the summary itself as the chart: refused with exit 2")


def readme_sweep(readme):
    """The commands of the README's sweep: the first indented block under its heading."""
    text = readme.read_text()
    section = text[text.index("### Sweeps"):]
    block = re.search(r"\n\n((?:    .*\n)+)", section).group(1)
    return "".join(line[4:] + "\n" for line in block.splitlines())


def check_readme_sweep(tarvolin, stats, readme, folder):
    case = folder / "readme"
    case.mkdir()
    programs = case / "bin"
    programs.mkdir()
    for program in (tarvolin, stats):
        os.symlink(program.resolve(), programs / program.name)
    environment = dict(os.environ, PATH=f"{programs}:/usr/bin:/bin")
    done = run(["bash", "-e", "-o", "pipefail", "-c", readme_sweep(readme)], case,
               env=environment, stdin=subprocess.DEVNULL)
    if not check(done.returncode == 0, f"the README's sweep ran: {done.stderr.decode()[-500:]}"):
        return
    varied = ["food_per_turn", "max_age"]
    points = points_of(case / "sweep" / "summary.csv", varied)
    check(sorted(points) == [(food, age) for food in range(0, 41, 5) for age in (45, 90)] and
          all(len(rows) == 200 for rows in points.values()),
          "the README's sweep: 200 runs at each of 18 points")
    expected = check_table((case / "response.csv").read_text(), points, varied,
                           "the README's sweep")
    check_chart(case / "sweep.png", expected, "the README's chart as its commands make it")
    check_chart(readme.parent / "docs" / "stats-sweep.png", expected,
                "the README's picture, docs/stats-sweep.png")


def main():
    arguments = sys.argv[1:]
    if len(arguments) not in (3, 5) or (len(arguments) == 5 and arguments[3] != "--readme"):
        print(__doc__)
        sys.exit(2)
    tarvolin, stats, folder = (Path(argument) for argument in arguments[:3])
    tarvolin, stats = tarvolin.resolve(), stats.resolve()
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    converter = shutil.which("rsvg-convert")
    if converter is None:
        print("FAIL: rsvg-convert is missing (Debian package librsvg2-bin)")
        sys.exit(1)
    if len(arguments) == 5:
        check_readme_sweep(tarvolin, stats, Path(arguments[4]).resolve(), folder)
    else:
        check_real_sweep(tarvolin, stats, converter, folder)
        check_bad_summaries(stats, folder)
    if failures:
        print(f"{len(failures)} failed")
        sys.exit(1)
    print("all passed")


if __name__ == "__main__":
    main()
