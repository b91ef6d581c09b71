#!/usr/bin/env python3
"""Runs per second of an experiment with one job and with every processor, and the peak memory
of each: 1000 seeds of 300 turns on generated maps, the summary only. Best of three.
    experiment_throughput.py TARVOLIN [FIRST_SEED-LAST_SEED] [TURNS]
"""
import os
import subprocess
import sys
import tempfile


def timed(program, seeds, turns, jobs, out):
    """Seconds and peak memory in KiB of one experiment, as GNU time (Debian package time)
    measures the program alone."""
    measured = out + ".time"
    subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", measured, program, "--headless",
                    "--seeds", seeds, "--turns", turns, "--out", out, "--files", "summary",
                    "--jobs", str(jobs)], stderr=subprocess.DEVNULL, check=True)
    with open(measured) as text:
        seconds, kib = text.read().split()
    return float(seconds), int(kib)


def main():
    program = os.path.abspath(sys.argv[1])
    seeds = sys.argv[2] if len(sys.argv) > 2 else "1-1000"
    turns = sys.argv[3] if len(sys.argv) > 3 else "300"
    first, _, last = seeds.partition("-")
    runs = int(last or first) - int(first) + 1
    for jobs in (1, os.cpu_count()):
        best = None
        for attempt in range(3):
            with tempfile.TemporaryDirectory() as scratch:
                result = timed(program, seeds, turns, jobs, os.path.join(scratch, "out"))
            best = result if best is None or result[0] < best[0] else best
        print("jobs %d: %.2f s, %.0f runs/s, peak %d KiB" % (jobs, best[0], runs / best[0],
                                                              best[1]))


if __name__ == "__main__":
    main()
