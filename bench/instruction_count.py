#!/usr/bin/env python3
"""Instructions of headless runs by callgrind, which the machine's load does not change.

  instruction_count.py TARVOLIN MAP [TURNS] [--seed N]

MAP is copied into a scratch folder as mapa.txt ("generate" lets the program make one). A run of
TURNS turns (default 28) and one of 0 turns are counted; the turns alone are their difference,
spread over the log records of the longer run, each of which is one ant-turn. Every count is the
same on every run, so each run is made once.
"""
import argparse
import os
import subprocess

from process_rate import headless_command, log_records, scratch_folder


def instructions(command, folder):
    """Runs the program under callgrind, from its start to its end; gives the file of its counts."""
    log = os.path.join(folder, "zazn.txt")
    if os.path.exists(log):
        os.remove(log)
    counts = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + counts] + command,
                   cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return counts


def total(counts):
    """The instructions the program ran."""
    with open(counts) as text:
        for line in text:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise SystemExit("callgrind gave no total")


def idle_and_whole(measure):
    """The command line of the counting scripts (PROGRAM MAP [TURNS] [--seed N]), a 0-turn run and
    one of TURNS turns under callgrind, `measure` of the counts of each, and the ant-turns of the
    longer one."""
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("map")
    parser.add_argument("turns", type=int, nargs="?", default=28)
    parser.add_argument("--seed", default="1")
    args = parser.parse_args()
    program = os.path.realpath(args.program)
    with scratch_folder(args.map) as folder:
        idle = measure(instructions(headless_command(program, args.seed, 0), folder))
        whole = measure(instructions(headless_command(program, args.seed, args.turns), folder))
        records = log_records(os.path.join(folder, "zazn.txt"))
    return idle, whole, records


def main():
    idle, whole, records = idle_and_whole(total)
    print(f"ant-turns            {records}")
    print(f"0-turn run           {idle} instructions")
    print(f"whole run            {whole} instructions")
    if records:
        print(f"per ant-turn         {(whole - idle) / records:.0f} instructions")


if __name__ == "__main__":
    main()
