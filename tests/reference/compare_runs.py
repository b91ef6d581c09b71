#!/usr/bin/env python3
"""Runs the built program headless and the independent model on the same seeds
and maps, and compares the turn logs (and generated maps) byte for byte.

    python3 compare_runs.py reference_model_matches_program PATH_TO_TARVOLIN
                            [--only SUBSTRING] [--keep DIR]

It is the script's one case. Each run of the two runs in a scratch folder of its own. On a
mismatch it prints the first differing turn and line of both logs and the case fails.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))

import tarvolin_model as model  # noqa: E402
from tarvolin_formats import COLUMNS, MAP_BYTES, TURN_END as SEPARATOR  # noqa: E402
from harness import Cases, check  # noqa: E402

CASES = Cases()

MAPS = os.path.join(HERE, "maps")
PROGRAM_TIMEOUT = 120


class Case:
    """One headless run. map_file None: no "mapa.txt", so both sides generate
    the map; then_seed: a second run in the same folder, which must load the
    map the first one saved."""

    def __init__(self, name, seed, turns, map_file=None, then_seed=None, stale_log=False,
                 map_bytes=None, rules=None):
        self.name = name
        self.rules = rules or {}
        self.seed = seed
        self.turns = turns
        self.map_file = map_file
        self.map_bytes = map_bytes
        self.then_seed = then_seed
        self.stale_log = stale_log


RUNS = [
    Case("generated map, seed 1", 1, 300),
    Case("generated map, seed 7", 7, 300),
    Case("generated map, seed 42", 42, 300),
    Case("generated map, seed 2026", 2026, 300),
    Case("generated map, seed 0", 0, 200),
    Case("generated map, largest seed", 4294967295, 200),
    # A seed whose ants fight past age 40, where the age term of strength
    # turns negative.
    Case("generated map, seed 196", 196, 300),
    # A seed in which an ant's fear lands on exactly 200, which stays.
    Case("generated map, seed 33", 33, 300),
    Case("second run loads the first run's map", 1, 150, then_seed=99),
    # Hundreds of ants in walls: fights, flight, food drops that fail.
    Case("crowded map", 5, 300, "crowded.txt", stale_log=True),
    # Pillars, diagonal lines and rooms: line of sight decides targets.
    Case("walls that cast shadows", 3, 400, "shadows.txt"),
    # No wall border: ants see, wander, flee and give birth at the edges.
    Case("map without a wall border", 4, 400, "borderless.txt"),
    Case("map without a wall border, other seed", 2, 300, "borderless.txt"),
    # Few ants and much food: mating and births over many generations.
    Case("food-rich map", 5, 400, "meadow.txt"),
    Case("food-rich map, other seed", 1, 400, "meadow.txt"),
    # Lines past 79 and past 255 characters, short lines, odd characters,
    # lone line feeds, CR-only ends and an end-of-text byte.
    Case("long lines and odd characters", 5, 300, "long_lines.txt"),
    Case("lines ending with CR alone", 5, 300, "cr_only.txt"),
    Case("lines ending with LF alone", 3, 300, "lf_only.txt"),
    # Mostly wall: short sight lines, and food drops that give up items.
    Case("tunnels in solid wall", 6, 300, "warren.txt"),
    # Read as a map with no ants: no records, no food drops.
    Case("empty map file", 8, 50, "empty.txt", stale_log=True),
]
# A sweep of generated maps, for the rarer turns of the rules that no chosen
# case happens to reach.
RUNS += [Case("generated map, seed %d" % seed, seed, 300) for seed in range(100, 140)]


def random_map(number):
    """A map file of random make-up: densities, border or none, line lengths,
    line ends and the odd stray byte all vary with the number."""
    rng = random.Random(number)
    border = rng.random() < 0.5
    ants, food, walls, corpses = (rng.random() * limit for limit in (0.3, 0.4, 0.3, 0.1))
    rows = []
    for y in range(rng.randrange(30, 60)):
        length = rng.choice([79, 79, 79, rng.randrange(0, 300)])
        row = bytearray()
        for x in range(length):
            v = rng.random()
            if border and (x in (0, 78) or y in (0, 48)):
                row += b"z"
            elif v < ants:
                row += b"m"
            elif v < ants + food:
                row += b"j"
            elif v < ants + food + walls:
                row += b"z"
            elif v < ants + food + walls + corpses:
                row += b"x"
            elif rng.random() < 0.01:
                row.append(rng.choice(b". MZ\n\x1a\xff"))
            else:
                row += b"."
        rows.append(bytes(row) + rng.choice([b"\r\n", b"\r\n", b"\r", b"\n\r"]))
    return b"".join(rows)


RUNS += [Case("random map %d" % number, 1000 + number, 200, map_bytes=random_map(number))
          for number in range(30)]


def random_rules(number, extreme):
    """Rules for case `number`. With `extreme`, one rule at the lowest (even numbers) or the
    highest (odd numbers) value of its range, in turn. The others at their defaults, at an end of
    their ranges now and then, and otherwise anywhere up to a few times their defaults, where a
    population lives long enough for the rules to meet."""
    rng = random.Random(7000 + 100 * extreme + number)
    names = list(model.DEFAULT_RULES)
    rules = {}
    for place, name in enumerate(names):
        low, high = model.RULE_RANGES[name]
        default = model.DEFAULT_RULES[name]
        if extreme and place == number // 2 % len(names):
            rules[name] = low if number % 2 == 0 else high
            continue
        choice = rng.random()
        if choice < 0.3:
            continue
        if choice < 0.35:
            rules[name] = low
        elif choice < 0.4 and not name.startswith("map_"):
            rules[name] = high
        else:
            rules[name] = rng.randint(low, min(high, 3 * default + 5))
    return rules


# Rules away from their defaults, every rule at both ends of its range, on generated maps (where
# the map's rules act) and on maps of random make-up.
RUNS += [Case("random rules %d, %s" % (number, "extreme" if extreme else "moderate"),
               3000 + number, 120, rules=random_rules(number, extreme),
               map_bytes=None if number % 3 else random_map(100 + number))
          for extreme in (True, False) for number in range(2 * len(model.DEFAULT_RULES))]


def rule_options(rules):
    options = []
    for name, value in rules.items():
        options += ["--set", "%s=%d" % (name, value)]
    return options


def run_program(program, folder, seed, turns, rules):
    started = time.monotonic()
    result = subprocess.run(
        [program, "--headless", "--seed", str(seed), "--turns", str(turns)] + rule_options(rules),
        cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=PROGRAM_TIMEOUT,
    )
    if result.returncode != 0:
        raise RuntimeError(
            "the program exited with %d\nstderr: %s"
            % (result.returncode, result.stderr.decode("latin-1").strip())
        )
    return time.monotonic() - started


def read(path):
    with open(path, "rb") as f:
        return f.read()


def split_turns(log):
    """The log's turns, each as its list of lines (the separator's own lines
    excluded); a trailing part without a separator counts as one more turn."""
    parts = log.split(SEPARATOR)
    if parts and parts[-1] == b"":
        parts.pop()
    return [part.split(b"\r\n") if part else [] for part in parts]


def describe_log_difference(expected, actual):
    """Where two different logs first differ, by turn and line."""
    model_turns = split_turns(expected)
    program_turns = split_turns(actual)
    for number in range(max(len(model_turns), len(program_turns))):
        want = model_turns[number] if number < len(model_turns) else None
        got = program_turns[number] if number < len(program_turns) else None
        if want == got:
            continue
        if want is None or got is None:
            return "turn %d: the %s log ends before it (model %d turns, program %d)" % (
                number + 1, "model" if want is None else "program",
                len(model_turns), len(program_turns))
        for line in range(max(len(want), len(got))):
            w = want[line] if line < len(want) else b"<no line>"
            g = got[line] if line < len(got) else b"<no line>"
            if w != g:
                return "turn %d, line %d:\n  model:   %s\n  program: %s" % (
                    number + 1, line + 1, w.decode("latin-1"), g.decode("latin-1"))
    offset = next(
        (i for i in range(min(len(expected), len(actual))) if expected[i] != actual[i]),
        min(len(expected), len(actual)),
    )
    return "the logs differ at byte %d (model %d bytes, program %d bytes)" % (
        offset, len(expected), len(actual))


def describe_map_difference(expected, actual):
    if len(expected) != len(actual):
        return "mapa.txt is %d bytes, the model's %d" % (len(actual), len(expected))
    offset = next(i for i in range(len(expected)) if expected[i] != actual[i])
    row, column = divmod(offset, COLUMNS + 2)
    return "mapa.txt differs first at row %d, column %d: model %r, program %r" % (
        row + 1, column + 1, expected[offset:offset + 1], actual[offset:offset + 1])


def check_case(program, case, folder):
    """Returns a list of failure texts; empty when the program matches the model."""
    failures = []
    map_path = os.path.join(folder, "mapa.txt")
    log_path = os.path.join(folder, "zazn.txt")
    map_bytes = None
    if case.map_file is not None:
        shutil.copyfile(os.path.join(MAPS, case.map_file), map_path)
        map_bytes = read(map_path)
    elif case.map_bytes is not None:
        with open(map_path, "wb") as f:
            f.write(case.map_bytes)
        map_bytes = case.map_bytes
    if case.stale_log:
        # An old log must be emptied, not partly overwritten.
        with open(log_path, "wb") as f:
            f.write(b"left over from an earlier run\r\n" * 20000)

    program_time = run_program(program, folder, case.seed, case.turns, case.rules)
    expected_log, expected_map = model.run_simulation(case.seed, case.turns, map_bytes, case.rules)
    if not os.path.exists(map_path):
        failures.append("the program left no mapa.txt")
    elif read(map_path) != expected_map:
        what = "generated" if map_bytes is None else "loaded (it must stay unchanged)"
        failures.append("map %s: %s" % (what, describe_map_difference(expected_map, read(map_path))))
    if map_bytes is None and len(expected_map) != MAP_BYTES:
        failures.append("the model's generated map is %d bytes, not %d" % (len(expected_map),
                                                                            MAP_BYTES))
    actual_log = read(log_path) if os.path.exists(log_path) else b""
    if actual_log != expected_log:
        failures.append("turn log: " + describe_log_difference(expected_log, actual_log))

    if case.then_seed is not None and not failures:
        first_map = read(map_path)
        program_time += run_program(program, folder, case.then_seed, case.turns, case.rules)
        expected_log, _ = model.run_simulation(case.then_seed, case.turns, first_map, case.rules)
        if read(map_path) != first_map:
            failures.append("second run: the saved map was changed")
        actual_log = read(log_path)
        if actual_log != expected_log:
            failures.append("second run, turn log: " + describe_log_difference(expected_log, actual_log))
    return failures, program_time


def check_model():
    """Guards the model itself against a broken generator or shadow table."""
    gen = model.MT19937(5489)
    for _ in range(9999):
        gen.next_u32()
    value = gen.next_u32()
    if value != 4123659995:
        return ["the model's MT19937 gives %d as the 10000th output of seed 5489" % value]
    return []


@CASES.case()
def test_reference_model_matches_program(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="path of the built tarvolin")
    parser.add_argument("--only", help="run only the cases whose name holds this text")
    parser.add_argument("--keep", help="keep each case's folder under this directory")
    args = parser.parse_args(arguments)
    program = os.path.abspath(args.program)

    failed = check_model()
    for text in failed:
        print("FAIL model:", text)
    started = time.monotonic()
    cases = [case for case in RUNS if not args.only or args.only in case.name]
    # The cases are independent, each in a folder of its own: the model, the slow side, runs on
    # every processor.
    with concurrent.futures.ProcessPoolExecutor() as pool:
        outcomes = pool.map(run_case, [(program, case, args.keep) for case in cases])
        for case, (failures, program_time, took) in zip(cases, outcomes):
            report(case, failures, program_time, took)
            if failures:
                failed.append(case.name)
    print("%d case(s) failed; %.1f s in all" % (len(failed), time.monotonic() - started))
    check(not failed, "the program and the model differ: %s" % ", ".join(failed))


def run_case(work):
    program, case, keep = work
    case_started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="tarvolin-reference-") as folder:
        try:
            failures, program_time = check_case(program, case, folder)
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            failures, program_time = [str(error)], 0.0
        if keep:
            shutil.copytree(folder, os.path.join(keep, case.name.replace(" ", "_")),
                            dirs_exist_ok=True)
    return failures, program_time, time.monotonic() - case_started


def report(case, failures, program_time, took):
    status = "FAIL" if failures else "ok  "
    print("%s %s (seed %d, %d turns%s): %.1f s, program %.2f s" % (
        status, case.name, case.seed, case.turns,
        ", map " + case.map_file if case.map_file else "", took, program_time))
    for text in failures:
        print("     " + text.replace("\n", "\n     "))


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(arguments))
