#!/usr/bin/env python3
"""Instructions per ant-turn by part of a turn, by callgrind, which the machine's load does not
change.

  instruction_parts.py TARVOLIN MAP [TURNS] [--seed N]

As instruction_count.py, a run of TURNS turns (default 28) and one of 0 turns; each function's
own instructions are summed by part, the 0-turn run's taken off, over the longer run's log
records. Perception is Perceive and what is inlined into it (the sight grid's copy, sort and
shadow pass); the record is the turn log's code, its text pieces and their copies; the action
and the walk are the rest of the walk (the action, the grid's moves, the draws, the food drop).
"""
import re
import subprocess
from collections import defaultdict

from instruction_count import idle_and_whole

LINE = re.compile(r"\s*([\d,]+)\s+\([^)]*\)\s+([^:]*):(.*)")


def part(source, function):
    if re.search(r"Perceive|Planes|SightGrid|CastShadows", function):
        return "perception"
    if re.search(r"turn_log|text_pieces|ant_state_text|string_fortified|char_traits", source):
        return "the record"
    if re.search(r"WalkPopulation|Ant::|ants::|Grid<|MoveCell|Random|DropFood|Population",
                 function):
        return "action and the walk"
    return "other"


def parts(counts):
    """Each part's instructions, from callgrind_annotate's table of functions."""
    table = subprocess.run(["callgrind_annotate", "--threshold=100", counts],
                           capture_output=True, text=True, check=True).stdout
    sums = defaultdict(int)
    started = False
    for line in table.splitlines():
        if "file:function" in line:
            started = True
            continue
        if started and not line.strip() and sums:
            break
        match = LINE.match(line) if started else None
        if match:
            sums[part(match.group(2), match.group(3))] += int(match.group(1).replace(",", ""))
    return sums


def main():
    idle, whole, records = idle_and_whole(parts)
    for name in ("perception", "action and the walk", "the record", "other"):
        print("%-20s %6.0f per ant-turn" % (name, (whole[name] - idle[name]) / records))


if __name__ == "__main__":
    main()
