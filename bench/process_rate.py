#!/usr/bin/env python3
"""Whole-process figures of headless runs: processor time, ant-turns per second, peak memory.

  process_rate.py TARVOLIN MAP TURNS [--seed N] [--runs R] [--cpu C]

MAP is copied into a scratch folder as mapa.txt ("generate" lets the program make one). The run
is repeated R times (default 10), pinned to processor C (default 2), and both the best run and
the median are given: the machine's processors are shared, so a run can only come out slower
than its work, never faster, and the median says what a run takes on the day. A run of 0 turns on
the same map is timed the same way, in turns with it, so that the turns alone can be told apart
from start-up. Every log record is one ant-turn.

The processor time is the task clock of `perf stat`, from the program's start to its end: the
usage the kernel reports for a child also counts the work of starting it, before its program
was loaded, which varies with the process that starts it.
"""
import argparse
import contextlib
import os
import shutil
import statistics
import subprocess
import tempfile

SEPARATOR = b"-----------------NOVY TAH-----------------"


def timed_run(command, folder):
    """Processor time (seconds) of one run, started as in a fresh folder: truncating the log of
    the run before, which the kernel does while opening the log, is that run's cost, not this
    one's."""
    log = os.path.join(folder, "zazn.txt")
    if os.path.exists(log):
        os.remove(log)
    result = subprocess.run(["perf", "stat", "-x", ",", "-e", "task-clock"] + command, cwd=folder,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            check=True)
    for line in result.stderr.splitlines():
        fields = line.split(",")
        if len(fields) > 2 and fields[2].startswith("task-clock"):
            return float(fields[0]) / 1e3
    raise SystemExit("perf stat gave no task clock:\n" + result.stderr)


def peak_memory(command, folder):
    """Peak resident memory (KiB) of one run, by /usr/bin/time: a child of this process would be
    charged with the memory of the interpreter it was started from."""
    report = os.path.join(folder, "time.txt")
    subprocess.run(["/usr/bin/time", "-o", report, "-f", "%M"] + command, cwd=folder,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(report) as text:
        return int(text.read().split()[-1])


@contextlib.contextmanager
def scratch_folder(map_path):
    """A scratch folder holding the map as mapa.txt; "generate" leaves it to the program."""
    with tempfile.TemporaryDirectory() as folder:
        if map_path != "generate":
            shutil.copy(map_path, os.path.join(folder, "mapa.txt"))
        yield folder


def headless_command(program, seed, turns):
    return [program, "--headless", "--seed", seed, "--turns", str(turns)]


def log_records(path):
    with open(path, "rb") as log:
        lines = log.read().split(b"\r\n")
    return sum(1 for line in lines if line and line != SEPARATOR)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("map")
    parser.add_argument("turns", type=int)
    parser.add_argument("--seed", default="1")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--cpu", default="2")
    args = parser.parse_args()
    program = os.path.realpath(args.program)
    with scratch_folder(args.map) as folder:
        # Pinned from here, so that no pinning program's own start is counted with the run.
        os.sched_setaffinity(0, {int(args.cpu)})

        def command(turns):
            return headless_command(program, args.seed, turns)

        # The two runs take turns, so that both meet the same spells of load on the shared
        # machine and the turns alone, their difference, are not skewed by a change between.
        idles = []
        wholes = []
        for _ in range(args.runs):
            idles.append(timed_run(command(0), folder))
            wholes.append(timed_run(command(args.turns), folder))
        memory = peak_memory(command(args.turns), folder)
        records = log_records(os.path.join(folder, "zazn.txt"))
    print(f"ant-turns            {records}")
    for name, pick in (("best", min), ("median", statistics.median)):
        idle = pick(idles)
        whole = pick(wholes)
        print(f"{name}")
        print(f"  0-turn run         {idle * 1e3:.2f} ms")
        print(f"  whole run          {whole * 1e3:.2f} ms")
        if records:
            print(f"  whole process      {records / whole / 1e6:.2f} M ant-turns per second")
        if records and whole > idle:
            turns = whole - idle
            print(f"  turns only         {records / turns / 1e6:.2f} M ant-turns per second, "
                  f"{turns / records * 1e9:.0f} ns per ant-turn")
    print(f"peak memory          {memory / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
