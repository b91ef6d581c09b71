#!/usr/bin/env python3
"""The built program run without a terminal: the map it generates or loads, the survivors
listing, the turn log of its first turn, repeatable runs, and the command lines it refuses.

    headless_test.py CASE PATH_TO_TARVOLIN

`headless_test.py --list` names the cases. Every run happens in a scratch folder of its own.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile

# The tests run from the source tree, which keeps no compiled modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tarvolin_formats import (COLUMNS, ROWS, SEPARATOR_LINE as SEPARATOR,  # noqa: E402
                              ant_cells_in_scan_order, map_bytes, parse_listing, walled)
import tarvolin_formats  # noqa: E402
from harness import Cases, check, wait_for  # noqa: E402

CASES = Cases()
RUN_TIMEOUT = 120
FIRST_RECORD = re.compile(
    r"NOVOROZENY-druh: ([12])poloha: (\d+):(\d+) cil:\d+:\d+ vule:\d+ vzdalenost:\d+"
    r" samicka: ([01]) vek:1 energie30 odstup:[0-3]{8}")
# The walls every generated map has besides its border: (first column, last column, first row,
# last row) of each.
FIXED_WALLS = [(39, 79, 24, 24), (26, 26, 1, 24), (19, 59, 36, 36)]


class Program:
    def __init__(self, path):
        self.path = path

    def run(self, folder, *args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, env=None):
        return subprocess.run([self.path, *args], cwd=folder, stdin=stdin, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=RUN_TIMEOUT, env=env)

    def headless(self, folder, seed, turns):
        """A headless run that must succeed; returns its survivors listing as lines."""
        done = self.run(folder, "--headless", "--seed", str(seed), "--turns", str(turns))
        check(done.returncode == 0, "exit code %d, stderr %r" % (done.returncode, done.stderr))
        check(done.stderr == b"tarvolin: seed %d\n" % seed, "stderr %r" % done.stderr)
        check(b"\r" not in done.stdout, "the listing has CR in its line ends")
        return done.stdout.decode("ascii").splitlines()


def read_map(data):
    """{(column, row): code} of a map file that the program wrote."""
    try:
        return tarvolin_formats.read_map(data)
    except AssertionError as error:
        raise AssertionError("mapa.txt: %s" % error) from None


def write_file(folder, name, data):
    with open(os.path.join(folder, name), "wb") as file:
        file.write(data)


def read_file(folder, name):
    with open(os.path.join(folder, name), "rb") as file:
        return file.read()


@CASES.case()
def test_generated_map(program, scratch):
    """No map: one is generated with its walls and saved; the next run loads it unchanged."""
    first = os.path.join(scratch, "first")
    os.mkdir(first)
    listing = parse_listing(program.headless(first, 7, 0))
    check(sorted(os.listdir(first)) == ["mapa.txt", "zazn.txt"], os.listdir(first))
    check(read_file(first, "zazn.txt") == b"", "the log of a run of no turns is not empty")
    saved = read_file(first, "mapa.txt")
    check(len(saved) == 49 * 81, "mapa.txt has %d bytes" % len(saved))
    cells = read_map(saved)
    for column in range(1, COLUMNS + 1):
        for row in range(1, ROWS + 1):
            on_border = column in (1, COLUMNS) or row in (1, ROWS)
            on_fixed = any(first_column <= column <= last_column and first_row <= row <= last_row
                           for first_column, last_column, first_row, last_row in FIXED_WALLS)
            if on_border or on_fixed:
                check(cells[(column, row)] == "z", "no wall at %d:%d" % (column, row))
    for code in "jm":
        check(code in cells.values(), "the generated map holds no %r" % code)
    for species, _, _, female, age, energy in listing:
        check(species in (1, 2) and female in (0, 1) and age == 1 and energy == 30,
              "a new ant listed as %r" % ((species, female, age, energy),))
    positions = [(column, row) for _, column, row, _, _, _ in listing]
    check(positions == ant_cells_in_scan_order(cells)[::-1],
          "the listing does not name the map's ant cells, last one first")

    # Loading draws no random numbers, so species and sexes come out otherwise than when the
    # map was generated; the cells are what the file says, whatever the seed.
    for seed in (7, 8):
        again = parse_listing(program.headless(first, seed, 0))
        check(read_file(first, "mapa.txt") == saved, "a second run changed mapa.txt")
        check([(column, row) for _, column, row, _, _, _ in again] == positions,
              "seed %d on the saved map lists other ant positions" % seed)

    for seed, same in ((7, True), (8, False)):
        fresh = os.path.join(scratch, "fresh%d" % seed)
        os.mkdir(fresh)
        program.headless(fresh, seed, 0)
        check((read_file(fresh, "mapa.txt") == saved) == same,
              "seed %d in an empty folder: generated map %s" %
              (seed, "differs from seed 7's" if same else "equals seed 7's"))


@CASES.case()
def test_population_order(program, scratch):
    """A hand-made map: the listing names the ants newest first, the last ant cell first."""
    ants = [(5, 2), (3, 4), (7, 4), (40, 25), (41, 25), (2, 48), (10, 48), (78, 48)]
    cells = walled({position: "m" for position in ants})
    # Letters and signs other than the five codes read as empty cells, capital M included.
    cells.update({(20, 10): "M", (21, 10): "#", (22, 10): "j", (23, 10): "x", (24, 10): "Z"})
    write_file(scratch, "mapa.txt", map_bytes(cells))
    listing = parse_listing(program.headless(scratch, 11, 0))
    check([(column, row) for _, column, row, _, _, _ in listing] == ants[::-1],
          "listing order %r" % listing)


@CASES.case()
def test_first_turn(program, scratch):
    """The log of turn 1: every ant once, newest first, with its first-visit prefix."""
    # No two ants touch, so none can be hurt before its own visit in the first turn.
    ants = [(column, row) for row in range(4, 46, 6) for column in range(5, 76, 7)]
    write_file(scratch, "mapa.txt", map_bytes(walled({position: "m" for position in ants})))
    start = parse_listing(program.headless(scratch, 3, 0))
    check(len(start) == len(ants), "%d ants listed for %d ant cells" % (len(start), len(ants)))
    program.headless(scratch, 3, 1)
    log = read_file(scratch, "zazn.txt")
    check(log.endswith(b"\r\n" + SEPARATOR), "turn 1 does not end with the separator")
    records = log[:-len(b"\r\n" + SEPARATOR)].split(b"\r\n")
    check(records[-1] == b"", "the last record has no CR LF")
    records = [record.decode("ascii") for record in records[:-1]]
    check(len(records) == len(start), "%d records for %d ants" % (len(records), len(start)))
    for record, (species, column, row, female, _, _) in zip(records, start):
        match = FIRST_RECORD.fullmatch(record)
        check(match, "not a first-turn record: %r" % record)
        check(tuple(int(value) for value in match.groups()) == (species, column, row, female),
              "record %r for the listed ant %r" % (record, (species, column, row, female)))


@CASES.case()
def test_repeatable(program, scratch):
    """The same seed and map give the same run to the byte; another seed gives another run."""
    # Ants three and four cells apart meet, mate and fight within the 60 turns.
    ants = {(column, row): "m" for row in range(3, 48, 3) for column in range(3, 78, 4)}
    food = {(column, row): "j" for row in range(5, 48, 9) for column in range(4, 78, 9)}
    map_data = map_bytes(walled({**ants, **food}))
    runs = {}
    for name, seed in (("a", 7), ("b", 7), ("c", 8)):
        folder = os.path.join(scratch, name)
        os.mkdir(folder)
        write_file(folder, "mapa.txt", map_data)
        listing = program.headless(folder, seed, 60)
        runs[name] = (read_file(folder, "zazn.txt"), listing)
        check(read_file(folder, "mapa.txt") == map_data, "the run changed the loaded map")
    log = runs["a"][0]
    check(log.count(SEPARATOR) == 60, "%d separators after 60 turns" % log.count(SEPARATOR))
    check(b"\n" not in log.replace(b"\r\n", b""), "a line of the log does not end CR LF")
    check(runs["a"] == runs["b"], "two runs of seed 7 differ")
    check(runs["c"][0] != log, "seeds 7 and 8 write the same log")


REFUSED = [
    (["--bogus"], "--bogus"),
    (["--seed"], "--seed"),
    (["--seed", "x", "--headless", "--turns", "1"], "--seed"),
    (["--seed", "4294967296"], "--seed"),
    (["--seed", "-1"], "--seed"),
    (["--delay", "60001"], "--delay"),
    (["--delay", "fast"], "--delay"),
    (["--turns", "ten", "--headless"], "--turns"),
    (["--headless"], "--turns"),
    (["--headless", "--turns", "1", "--turns", "2"], "--turns"),
    (["--headless", "--turns", "3", "extra"], "extra"),
    (["--headless", "--turns", "3", "--", "--seed", "1"], "--seed"),
]


def folder_state(folder):
    state = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        state[name] = (os.stat(path).st_mtime_ns, read_file(folder, name))
    return state


TRY_HELP = "Try 'tarvolin --help'."


def expect_refused(program, folder, args, fragment, usage=True, **streams):
    """A usage error is one line naming the fault and a second pointing to --help; a refusal
    for want of a terminal is the one line."""
    before = folder_state(folder)
    done = program.run(folder, *args, **streams)
    what = "tarvolin %s" % " ".join(args)
    check(done.returncode == 2, "%s: exit code %d" % (what, done.returncode))
    message = done.stderr.decode("utf-8", "replace")
    lines = message.split("\n")
    check(lines[-1] == "" and lines[1:-1] == ([TRY_HELP] if usage else []),
          "%s: stderr is not the message%s: %r" % (what, " and the hint" if usage else "", message))
    check(fragment in lines[0], "%s: the message does not name %r: %r" % (what, fragment, message))
    if done.stdout is not None:
        check(done.stdout == b"", "%s: stdout %r" % (what, done.stdout))
    check(folder_state(folder) == before, "%s touched the files of its folder" % what)


@CASES.case()
def test_command_line(program, scratch):
    """Bad options and values: exit code 2, one line naming the fault, no file touched."""
    empty = os.path.join(scratch, "empty")
    with_map = os.path.join(scratch, "with_map")
    os.mkdir(empty)
    os.mkdir(with_map)
    write_file(with_map, "mapa.txt", map_bytes(walled({(10, 10): "m"})))
    for args, fragment in REFUSED:
        for folder in (empty, with_map):
            expect_refused(program, folder, args, fragment)
    for option, expected in (("--help", b"--headless"), ("--version", b"tarvolin"),
                             ("-h", b"--headless"), ("-V", b"tarvolin")):
        done = program.run(empty, option)
        check(done.returncode == 0 and expected in done.stdout,
              "%s: exit code %d, output %r" % (option, done.returncode, done.stdout))
        check(os.listdir(empty) == [], "%s created a file" % option)


def terminal_type(value):
    """The environment with TERM set to `value`, or without TERM when it is None."""
    environment = {name: text for name, text in os.environ.items() if name != "TERM"}
    if value is not None:
        environment["TERM"] = value
    return environment


@CASES.case()
def test_no_terminal(program, scratch):
    """The interactive run without a terminal, or in one whose type takes no escape sequences
    (TERM unset, empty or dumb), points to --headless and touches no file."""
    write_file(scratch, "mapa.txt", map_bytes(walled({(10, 10): "m"})))
    write_file(scratch, "zazn.txt", b"the log of an earlier run\r\n")
    expect_refused(program, scratch, ["--seed", "3"], "--headless", usage=False)
    expect_refused(program, scratch, ["--turns", "5"], "--headless", usage=False)
    master, slave = os.openpty()
    try:
        expect_refused(program, scratch, ["--seed", "3"], "--headless", usage=False, stdin=slave)
        expect_refused(program, scratch, ["--seed", "3"], "--headless", usage=False,
                       stdout=slave)
        for value, named in ((None, "TERM is not set"), ("", "TERM is not set"),
                             ("dumb", "TERM=dumb")):
            expect_refused(program, scratch, ["--seed", "3"], named, usage=False, stdin=slave,
                           stdout=slave, env=terminal_type(value))
    finally:
        os.close(slave)
        os.close(master)


def zazn_a_folder(folder):
    os.mkdir(os.path.join(folder, "zazn.txt"))


def zazn_on_a_full_disk(folder):
    os.symlink("/dev/full", os.path.join(folder, "zazn.txt"))


def mapa_a_folder(folder):
    os.remove(os.path.join(folder, "mapa.txt"))
    os.mkdir(os.path.join(folder, "mapa.txt"))


# (what is wrong, listing to /dev/full, error number, report location or None, subject).
FAILURES = [
    (zazn_a_folder, False, 5, "0001:0002", "zazn.txt"),
    (zazn_on_a_full_disk, False, 101, "0003:0002", "zazn.txt"),
    (mapa_a_folder, False, 5, "0002:0001", "mapa.txt"),
    (None, True, 101, None, "standard output"),
]


@CASES.case()
def test_run_time_errors(program, scratch):
    """A file that cannot be written stops the run with the report and its error number as the
    exit code, never with success."""
    for number, (spoil, listing_to_full, error, location, subject) in enumerate(FAILURES):
        folder = os.path.join(scratch, str(number))
        os.mkdir(folder)
        write_file(folder, "mapa.txt", map_bytes(walled({(10, 10): "m", (30, 30): "m"})))
        if spoil:
            spoil(folder)
        with open("/dev/full" if listing_to_full else os.devnull, "wb") as listing:
            done = program.run(folder, "--headless", "--seed", "1", "--turns", "3",
                               stdout=listing)
        lines = done.stderr.decode("utf-8", "replace").splitlines()
        what = "%s: exit code %d, stderr %r" % (subject, done.returncode, lines)
        check(done.returncode == error and len(lines) == 3, what)
        report = re.fullmatch(r"Runtime error (\d{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\.", lines[0])
        check(report and int(report.group(1)) == error, what)
        check(location is None or report.group(2) == location, what)
        check(lines[1].startswith(subject + ": ") and lines[2] == "tarvolin: seed 1", what)


@CASES.case()
def test_one_run_per_folder(program, scratch):
    """A run started in a folder where another run is going on stops with exit code 75 and one
    line, before it changes any file; the lock goes with its process, even after kill -9. An
    experiment's --out folder is locked the same way."""
    write_file(scratch, "mapa.txt", map_bytes(walled({(10, 10): "m", (30, 30): "m"})))
    first = subprocess.Popen([program.path, "--headless", "--seed", "1", "--turns", "100000",
                              "--delay", "100"], cwd=scratch, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: os.path.exists(os.path.join(scratch, "zazn.txt")), "the first run's log",
                 seconds=60)
        first.send_signal(signal.SIGSTOP)  # its files stay as they are while the second tries
        before = folder_state(scratch)
        for args in (["--headless", "--seed", "2", "--turns", "5"],
                     ["--headless", "--turns", "5", "--stop-when", "extinct"]):
            done = program.run(scratch, *args)
            lines = done.stderr.decode().splitlines()
            check(done.returncode == 75 and len(lines) == 1 and "another run" in lines[0],
                  "%r: exit %d, %r" % (args, done.returncode, lines))
            check(folder_state(scratch) == before, "%r touched the folder's files" % args)
    finally:
        first.kill()
        first.wait()
    done = program.run(scratch, "--headless", "--seed", "2", "--turns", "5")
    check(done.returncode == 0, "after kill -9 the folder stays locked: %r" % done.stderr)

    out = os.path.join(scratch, "experiment")
    experiment = [program.path, "--headless", "--seeds", "1-100000", "--turns", "300", "--out",
                  out, "--jobs", "1"]
    running = subprocess.Popen(experiment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: os.path.exists(os.path.join(out, "seed-1")), "the experiment's first run",
                 seconds=60)
        done = subprocess.run(experiment, capture_output=True, timeout=RUN_TIMEOUT)
        check(done.returncode == 75 and b"another experiment" in done.stderr, repr(done.stderr))
    finally:
        running.kill()
        running.wait()


RULES_REFUSED = [
    (["--set", "food_per_turn=256", "--headless", "--turns", "1"], "food_per_turn"),
    (["--set", "upkeep=-1", "--headless", "--turns", "1"], "upkeep"),
    (["--set", "speed=1", "--headless", "--turns", "1"], "speed"),
    (["--set", "max_age=50", "--set=max_age=50", "--headless", "--turns", "1"], "max_age"),
    (["--rules", "missing.rules", "--headless", "--turns", "1"], "missing.rules"),
]


def run_files(folder):
    return read_file(folder, "mapa.txt"), read_file(folder, "zazn.txt")


@CASES.case()
def test_rules(program, scratch):
    """The rules' numbers: --show-rules makes a file that --rules reads back as the defaults; a
    run off the defaults names its rules on the seed line, which alone repeats it; bad rules are
    refused before anything is written."""
    defaults = os.path.join(scratch, "defaults")
    os.mkdir(defaults)
    shown = program.run(defaults, "--show-rules")
    check(shown.returncode == 0 and shown.stderr == b"", "--show-rules: %r" % (shown,))
    check(os.listdir(defaults) == [], "--show-rules created a file")
    write_file(scratch, "my.rules", shown.stdout)
    program.headless(defaults, 11, 40)
    from_file = os.path.join(scratch, "from_file")
    os.mkdir(from_file)
    done = program.run(from_file, "--headless", "--seed", "11", "--turns", "40",
                       "--rules", os.path.join(scratch, "my.rules"))
    check(done.returncode == 0 and done.stderr == b"tarvolin: seed 11\n", "%r" % (done,))
    check(run_files(from_file) == run_files(defaults), "the shown rules are not the defaults")

    changed = os.path.join(scratch, "changed")
    os.mkdir(changed)
    done = program.run(changed, "--headless", "--seed", "11", "--turns", "40",
                       "--set", "max_age=90", "--set=food_per_turn=30")
    seed_line = done.stderr.decode("ascii")
    check(seed_line == "tarvolin: seed 11 --set food_per_turn=30 --set max_age=90\n",
          "the seed line %r" % seed_line)
    check(run_files(changed) != run_files(defaults), "the rules changed nothing")
    again = os.path.join(scratch, "again")
    os.mkdir(again)
    repeated = seed_line.split()[3:]
    done = program.run(again, "--headless", "--turns", "40", "--seed", *seed_line.split()[2:3],
                       *repeated)
    check(done.returncode == 0, "repeating from the seed line: %r" % (done,))
    check(run_files(again) == run_files(changed), "the seed line does not repeat the run")

    shown = program.run(changed, "--show-rules", "--rules", os.path.join(scratch, "my.rules"),
                        "--set", "max_age=90")
    check(b"\nmax_age = 90\n" in shown.stdout and b"\nfood_per_turn = 2\n" in shown.stdout,
          "--show-rules does not show the rules in effect: %r" % shown.stdout)

    empty = os.path.join(scratch, "refused")
    os.mkdir(empty)
    for args, fragment in RULES_REFUSED:
        expect_refused(program, empty, args, fragment)
    bad = os.path.join(scratch, "bad.rules")
    write_file(scratch, "bad.rules", b"# mine\nmax_age = 60\nmax_age = 61\n")
    expect_refused(program, empty, ["--rules", bad, "--headless", "--turns", "1"],
                   bad + ":3: max_age is set twice")


def run_case(case, arguments):
    program, = arguments
    with tempfile.TemporaryDirectory(prefix="tarvolin-headless-") as scratch:
        case(Program(os.path.abspath(program)), scratch)


if __name__ == "__main__":
    CASES.main(run_case)
