"""The formats of Tarvolin's files and texts, for every Python test: the grid and the screen,
the map file, the turn log, the survivors listing and the run-time error report.

A test puts tests/support on its path (see `support_path` in the tests) and imports this module
instead of spelling the formats out again.
"""
import os
import re

# The grid of the world, and the text screen it is drawn on.
COLUMNS, ROWS = 79, 49
SCREEN_COLUMNS, SCREEN_ROWS = COLUMNS + 1, ROWS + 1
CELL_CODES = ".zjxm"

MAP_NAME = "mapa.txt"
LOG_NAME = "zazn.txt"
# A saved map: 49 lines of 79 cell codes, each ending CR LF.
MAP_BYTES = ROWS * (COLUMNS + 2)

# The line that ends every turn of the log, and the whole end of a turn: an empty line, then it.
SEPARATOR_LINE = b"-----------------NOVY TAH-----------------\r\n"
TURN_END = b"\r\n" + SEPARATOR_LINE

_NUMBER = rb"(?:0|[1-9][0-9]*)"
# One record of the turn log, without its line end.
RECORD = (rb"(?:NOVOROZENY-)?druh: [12]poloha: #:# cil:#:# vule:# vzdalenost:# samicka: [0-4]"
          rb" vek:# energie# odstup:[0-3]{8}").replace(b"#", _NUMBER)
# Whole turns only: each is its records, every one a complete line, then the turn's end.
WHOLE_TURNS = re.compile(rb"(?:(?:" + RECORD + rb"\r\n)*" + re.escape(TURN_END) + rb")*\Z")

# A line of the survivors listing: species, column, row, female, age, energy.
LISTING_LINE = re.compile(
    r"druh: ([12]) poloha: (\d+):(\d+) samicka: ([0-4]) vek: (\d+) energie: (\d+)")

# "Runtime error 101 at 0003:0002.": the error number, the operation and the file.
REPORT = re.compile(r"^Runtime error ([0-9]{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\.$", re.M)
# The operation half of the report's location.
CREATING = "0001"
READING = "0002"
WRITING = "0003"


def count_turns(log):
    """The turns of a log that are separated, whole or not."""
    return log.count(SEPARATOR_LINE)


def log_records(log):
    """(turn, record) for every record line of a turn log, turns counted from 1."""
    for turn, text in enumerate(log.decode("ascii").split(TURN_END.decode("ascii")), start=1):
        for line in text.split("\r\n"):
            if line:
                yield turn, line


def parse_listing(lines):
    """(species, column, row, female, age, energy) for every listing line; AssertionError for a
    line of another form."""
    ants = []
    for line in lines:
        match = LISTING_LINE.fullmatch(line)
        if not match:
            raise AssertionError("not a survivors line: %r" % line)
        ants.append(tuple(int(value) for value in match.groups()))
    return ants


def read_map(data):
    """{(column, row): code} of a map file as the program saves it: 49 lines of 79 of the five
    codes, each ending CR LF. AssertionError for anything else."""
    lines = data.split(b"\r\n")
    if len(lines) != ROWS + 1 or lines[-1] != b"":
        raise AssertionError("not %d lines ending CR LF" % ROWS)
    cells = {}
    for row, line in enumerate(lines[:-1], start=1):
        if len(line) != COLUMNS:
            raise AssertionError("row %d has %d characters" % (row, len(line)))
        for column, code in enumerate(line.decode("ascii"), start=1):
            if code not in CELL_CODES:
                raise AssertionError("row %d column %d holds %r" % (row, column, code))
            cells[(column, row)] = code
    return cells


def map_bytes(cells):
    """A map file from {(column, row): code}; every other cell is empty."""
    lines = []
    for row in range(1, ROWS + 1):
        line = "".join(cells.get((column, row), ".") for column in range(1, COLUMNS + 1))
        lines.append(line.encode("ascii") + b"\r\n")
    return b"".join(lines)


def walled(cells):
    """`cells` with the wall border around them."""
    border = {(column, row): "z" for column in range(1, COLUMNS + 1)
              for row in range(1, ROWS + 1)
              if column in (1, COLUMNS) or row in (1, ROWS)}
    border.update(cells)
    return border


def ant_cells_in_scan_order(cells):
    """The ant cells of a map, row by row from the top, each row from the left."""
    return [(column, row) for row in range(1, ROWS + 1) for column in range(1, COLUMNS + 1)
            if cells.get((column, row)) == "m"]


# The fields of an experiment's record that differ between two makings of the same experiment:
# when it started, and the command line, which names its folder.
RECORD_NAME = "experiment.json"
RECORD_OWN_FIELDS = re.compile(rb'^  "(started|command_line)": .*\n', re.MULTILINE)


def experiment_files(top):
    """{relative name: bytes} of every file below an experiment's folder, its record without the
    fields that differ between two makings of the same experiment."""
    found = {}
    for folder, _, names in os.walk(top):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as data:
                content = data.read()
            if name == RECORD_NAME and folder == top:
                content = RECORD_OWN_FIELDS.sub(b"", content)
            found[os.path.relpath(path, top)] = content
    return found
