#!/usr/bin/env python3
"""Runs per second of an experiment with one job and with every processor, and the peak memory
of each: 1000 seeds of 300 turns on generated maps, the summary only. The median of three, the
three after it, as a shared machine makes any one of them slower than the work.
    experiment_throughput.py TARVOLIN [FIRST_SEED-LAST_SEED] [TURNS]

With --against, the same experiment of both programs in rounds that take turns, each program
with every processor, with `--files summary` and then with `--files all` (or only the one
--files names); the medians of the rounds, and for each program the time of all its files over
that of the summary alone:
    experiment_throughput.py TARVOLIN [SEEDS] [TURNS] --against BEFORE [--rounds N]
                             [--files summary|all]
"""
import argparse
import os
import statistics
import subprocess
import tempfile


def timed(program, seeds, turns, jobs, out, files="summary"):
    """Seconds and peak memory in KiB of one experiment, as GNU time (Debian package time)
    measures the program alone."""
    measured = out + ".time"
    subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", measured, program, "--headless",
                    "--seeds", seeds, "--turns", turns, "--out", out, "--files", files,
                    "--jobs", str(jobs)], stderr=subprocess.DEVNULL, check=True)
    with open(measured) as text:
        seconds, kib = text.read().split()
    return float(seconds), int(kib)


def scratch_timed(program, seeds, turns, jobs, files="summary"):
    with tempfile.TemporaryDirectory() as scratch:
        return timed(program, seeds, turns, jobs, os.path.join(scratch, "out"), files)


def median_of_three(program, seeds, turns):
    first, _, last = seeds.partition("-")
    runs = int(last or first) - int(first) + 1
    for jobs in (1, os.cpu_count()):
        results = [scratch_timed(program, seeds, turns, jobs) for _ in range(3)]
        seconds = statistics.median(result[0] for result in results)
        print("jobs %d: median %.2f s (%s), %.0f runs/s, peak median %d KiB" % (
            jobs, seconds, " ".join("%.2f" % result[0] for result in results), runs / seconds,
            statistics.median(result[1] for result in results)))


def interleaved(programs, seeds, turns, rounds, kinds):
    """Medians of rounds in which each program runs each kind of files in turn."""
    measured = {(program, files): [] for program in programs for files in kinds}
    for _ in range(rounds):
        for program in programs:
            for files in kinds:
                measured[(program, files)].append(
                    scratch_timed(program, seeds, turns, os.cpu_count(), files))
    for program in programs:
        medians = {}
        for files in kinds:
            results = measured[(program, files)]
            medians[files] = statistics.median(seconds for seconds, _ in results)
            print("%s --files %s: median %.2f s (%s), peak median %d KiB" % (
                program, files, medians[files],
                " ".join("%.2f" % seconds for seconds, _ in results),
                statistics.median(kib for _, kib in results)))
        if len(kinds) == 2:
            print("%s: all over summary %.2f" % (program, medians["all"] / medians["summary"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("seeds", nargs="?", default="1-1000")
    parser.add_argument("turns", nargs="?", default="300")
    parser.add_argument("--against")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--files", choices=("summary", "all"))
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if args.against is None:
        median_of_three(program, args.seeds, args.turns)
        return
    kinds = [args.files] if args.files else ["summary", "all"]
    interleaved([os.path.abspath(args.against), program], args.seeds, args.turns, args.rounds,
                kinds)


if __name__ == "__main__":
    main()
