"""What the fault tests share: the program under test, scratch folders and headless runs. The
formats of the map file, the turn log and the run-time error report come from tests/support."""
import contextlib
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

# The tests run from the source tree, which keeps no compiled modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tarvolin_formats import (COLUMNS, CREATING, LOG_NAME, MAP_BYTES, MAP_NAME,  # noqa: E402,F401
                              READING, REPORT, ROWS, TURN_END as SEPARATOR, WHOLE_TURNS, WRITING,
                              count_turns)

NOBODY = 65534
RUN_TIMEOUT = 600

program = None
sanitized = False


def take_arguments():
    """The program under test is the first argument; "--sanitized" says it was built with the
    sanitizers. The rest is left to unittest."""
    global program, sanitized
    if len(sys.argv) < 2:
        sys.exit("usage: %s PATH_TO_TARVOLIN [--sanitized] [unittest options]" % sys.argv[0])
    program = os.path.abspath(sys.argv[1])
    sanitized = "--sanitized" in sys.argv[2:]
    return [sys.argv[0]] + [a for a in sys.argv[2:] if a != "--sanitized"]


@contextlib.contextmanager
def scratch():
    with tempfile.TemporaryDirectory(prefix="tarvolin-faults-") as folder:
        try:
            yield folder
        finally:
            # A test may leave the folder read-only; it must still go.
            os.chmod(folder, 0o700)


def arguments(turns, seed, delay=0):
    return [program, "--headless", "--turns", str(turns), "--seed", str(seed),
            "--delay", str(delay)]


def run(folder, turns, seed, **options):
    return subprocess.run(arguments(turns, seed), cwd=folder, capture_output=True,
                          timeout=RUN_TIMEOUT, **options)


def as_nobody(folder):
    """Options that run the program as an unprivileged user who may read the folder but not
    write to it, and an explanation when that cannot be arranged (None when it can)."""
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        return {}, None
    os.chmod(folder, 0o755)
    probe = subprocess.run([program, "--help"], capture_output=True, user=NOBODY, group=NOBODY,
                           extra_groups=[], cwd=folder)
    if probe.returncode != 0:
        return {}, "the program cannot run as user %d" % NOBODY
    return {"user": NOBODY, "group": NOBODY, "extra_groups": []}, None


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as file:
        return file.read()


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as file:
        file.write(data)


def crowded_map(seed):
    """A walled map with about a third of its cells ants and a third food."""
    draw = random.Random(seed)
    lines = []
    for row in range(1, ROWS + 1):
        cells = ""
        for column in range(1, COLUMNS + 1):
            if column in (1, COLUMNS) or row in (1, ROWS):
                cells += "z"
            else:
                cells += draw.choice("mmmjjj....")
        lines.append(cells + "\r\n")
    return "".join(lines).encode()


def generated_map(seed):
    """The map that the program generates and saves for this seed."""
    with scratch() as folder:
        done = run(folder, 1, seed)
        if done.returncode != 0:
            raise AssertionError("a clean run failed: %r" % done.stderr)
        return read(folder, MAP_NAME)


def reference_log(map_bytes, seed, turns):
    """The turn log of an undisturbed run of this many turns on this map."""
    with scratch() as folder:
        write(folder, MAP_NAME, map_bytes)
        done = run(folder, turns, seed)
        if done.returncode != 0:
            raise AssertionError("a clean run failed: %r" % done.stderr)
        return read(folder, LOG_NAME)


def without_core_file():
    """For a program that is to die of a signal that dumps core: no core file is written."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def program_pid(pid):
    """The program's own process: `pid` itself, or the one child that a wrapper started."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            if os.path.realpath("/proc/%d/exe" % pid) == os.path.realpath(program):
                return pid
            with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
                found = children.read().split()
            if found:
                pid = int(found[0])
                continue
        except OSError:
            pass
        time.sleep(0.01)
    raise AssertionError("the program's process is not found")


def whole_map_problems(data):
    """Why data is not a whole map as the program saves it; empty when it is one."""
    if len(data) != MAP_BYTES:
        return ["%d bytes instead of %d" % (len(data), MAP_BYTES)]
    lines = data.split(b"\r\n")
    if lines[-1] != b"" or len(lines) != ROWS + 1:
        return ["not %d lines ending CR LF" % ROWS]
    problems = []
    for row, line in enumerate(lines[:-1], 1):
        if len(line) != COLUMNS or line.translate(None, b".zjxm"):
            problems.append("row %d is %r" % (row, line))
        elif row in (1, ROWS) and line != b"z" * COLUMNS:
            problems.append("row %d lacks its wall" % row)
        elif line[:1] != b"z" or line[-1:] != b"z":
            problems.append("row %d lacks its wall at the sides" % row)
    return problems


def report_of(completed):
    """The error number and the operation of the run-time error report on standard error."""
    found = REPORT.search(completed.stderr.decode(errors="replace"))
    return (int(found.group(1)), found.group(2)) if found else None


def wait_for_turns(folder, turns, process, timeout=120):
    """Polls the turn log until it holds this many separated turns; False if the time ran out
    or the program ended first."""
    deadline = time.monotonic() + timeout
    path = os.path.join(folder, LOG_NAME)
    while time.monotonic() < deadline and process.poll() is None:
        try:
            if count_turns(read(folder, LOG_NAME)) >= turns:
                return True
        except FileNotFoundError:
            pass
        time.sleep(0.005 if os.path.exists(path) else 0.02)
    return False
