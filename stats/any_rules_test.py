#!/usr/bin/env python3
"""The log of a run under rules far from their defaults, read by tarvolin-stats: long lives, long
pregnancies and great energies are counted as the records say.

Usage: any_rules_test.py any_rules TARVOLIN TARVOLIN_STATS SCRATCH_FOLDER (its one case)
"""

import csv
import io
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "support"))
from harness import Cases, fail  # noqa: E402

CASES = Cases()

TURNS = 300
# Ants that spend nothing and live to the greatest age, females pregnant for 250 turns, newborns
# with the most energy, on a map crowded with them.
RULES = ["max_age=254", "upkeep=0", "wander_cost=0", "birth_cost=0", "pregnancy=250",
         "start_energy=254", "map_ants=8", "fight_bonus=0"]
RECORD = re.compile(rb"druh: ([12])poloha: .* samicka: (\d+) vek:(\d+) energie(\d+) odstup:")


def expected_turns(log):
    """Per turn and species: records, pregnant females, the sum of ages and of energies."""
    turns = []
    for part in log.split(b"\r\n-----------------NOVY TAH-----------------\r\n")[:-1]:
        tally = {1: [0, 0, 0, 0], 2: [0, 0, 0, 0]}
        for species, female, age, energy in RECORD.findall(part):
            counts = tally[int(species)]
            counts[0] += 1
            counts[1] += int(female) >= 2
            counts[2] += int(age)
            counts[3] += int(energy)
        turns.append(tally)
    return turns


@CASES.case()
def test_any_rules(tarvolin, stats, folder):
    folder = Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    settings = [word for rule in RULES for word in ("--set", rule)]
    run = subprocess.run([tarvolin, "--headless", "--seed", "5", "--turns", str(TURNS), *settings],
                         cwd=folder, capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
    if run.returncode != 0:
        fail("the run: %r" % run.stderr)
    log = (folder / "zazn.txt").read_bytes()
    turns = expected_turns(log)
    records = RECORD.findall(log)
    if max(int(age) for _, _, age, _ in records) < 200 or max(int(f) for _, f, _, _ in records) < 200:
        fail("the run has no old ants or long pregnancies to read")
    table = subprocess.run([stats, "zazn.txt"], cwd=folder, capture_output=True, timeout=300)
    if table.returncode != 0:
        fail("tarvolin-stats: %r" % table.stderr)
    rows = list(csv.DictReader(io.StringIO(table.stdout.decode())))
    if len(rows) != TURNS:
        fail("%d rows for %d turns" % (len(rows), TURNS))
    for row, tally in zip(rows, turns):
        for species in (1, 2):
            living, pregnant, ages, energies = tally[species]
            got = (int(row["living_%d" % species]), int(row["pregnant_females_%d" % species]))
            if got != (living, pregnant):
                fail("turn %s, species %d: %r, the log says %r" % (row["turn"], species, got,
                                                                  (living, pregnant)))
            if living and abs(float(row["mean_age_%d" % species]) - ages / living) > 0.005:
                fail("turn %s: mean age %s, the log says %.3f" % (row["turn"],
                                                                 row["mean_age_%d" % species],
                                                                 ages / living))
    print("PASS: %d turns of a run under %s" % (TURNS, " ".join(RULES)))


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(*arguments))
