"""What every Python test script shares: its checks, its waits and its cases.

A script puts tests/support on its path and imports this module:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    from harness import Cases, check, fail, wait_for

Checks
    check(condition, message) fails the case with `message` when `condition` is false, and
    fail(message) fails it at once: both raise AssertionError, which ends the script with its
    traceback and exit code 1. A case that goes on past a failed check, to report every one,
    keeps a Tally: its check prints each outcome, and `verdict` fails the case at the end with
    all that failed.

Waits
    A test waits for what it can observe, never for a time it hopes is enough:
    wait_for(condition, what) polls `condition` until it returns something true and returns that;
    TurnClock measures how long the program takes for a turn from its log, so that a test of
    "nothing happens" holds its watch for a number of those turns (holds_for);
    waiting(pid) tells whether a process sleeps in the kernel waiting for input or time, and
    woke_up(pid) counts how often it has gone back to sleep, from /proc.

Cases
    Cases is a script's registry of its cases. Each case is a function, registered by name:

        CASES = Cases(needs=("tmux",))

        @CASES.case()
        def test_journey(program, scratch): ...      # the case "journey"

        @CASES.case(needs=("man",))
        def test_man_pages(arguments): ...

        if __name__ == "__main__":
            CASES.main(lambda case, arguments: case(arguments[0], ...))

    `script.py --list` prints one line per case: its name, then the programs it needs. CMake
    reads that list when it configures (tarvolin_add_script_cases in cmake/OptionalTools.cmake),
    registers every case as a test and skips those whose programs are missing; no case is named
    on the CMake side. `script.py CASE ARGUMENTS...` runs one case: `main` hands the case's
    function and the remaining arguments to the script's own runner, which calls it in the way
    the script's cases expect. A case that finds a program gone at run time exits with SKIPPED.
    The programs a case needs are executables, looked for on PATH (or a full path such as
    /usr/bin/time) and known to cmake/OptionalTools.cmake by the same name; what is no program,
    such as pandas, is named in the NEEDS of tarvolin_add_script_cases instead.

    A script of unittest classes takes the registry up with one case per class, the function of
    each running its class with unittest and failing when the class did not pass; the arguments
    the classes share are the script's runner's to parse, as they are for any script.
"""
import os
import platform
import shutil
import sys
import time

# CTest's code for a test that skips itself.
SKIPPED = 77
POLL_SECONDS = 0.02


def check(condition, message):
    """Fails the case with `message` when `condition` is false."""
    if not condition:
        raise AssertionError(message)


def fail(message):
    """Fails the case with `message`."""
    raise AssertionError(message)


class Tally:
    """Checks that go on past a failure: each outcome printed, the failures kept for `verdict`."""

    def __init__(self):
        self.failures = []

    def check(self, condition, what):
        print(("ok   " if condition else "FAIL ") + what)
        if not condition:
            self.failures.append(what)

    def verdict(self):
        check(not self.failures, "%d failed:\n%s" % (len(self.failures), "\n".join(self.failures)))


def wait_for(condition, what, seconds=20.0, session=None):
    """Polls `condition` until it returns something true, and returns that. On the deadline the
    case fails with `what`, and the picture of `session` (a tmux Session) when one is given."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            picture = ("\n" + session.picture()) if session else ""
            raise AssertionError("timed out after %.0f s waiting for %s%s" % (
                seconds, what, picture))
        time.sleep(POLL_SECONDS)


def holds_for(condition, what, seconds):
    """Checks `condition` over and over for `seconds`, failing the moment it is false: for what
    must stay so, such as a paused run."""
    deadline = time.monotonic() + seconds
    while True:
        check(condition(), what)
        if time.monotonic() > deadline:
            return
        time.sleep(POLL_SECONDS)


class TurnClock:
    """The pace of a running program as its turn log shows it: `count` returns the turns logged
    so far, and every call of `turns` notes when the count rose. `turn_seconds` is the longest
    time seen between two rises, the program's pace in the machine's present load, from which a
    test reckons how long a watch of a few turns lasts."""

    def __init__(self, count):
        self.count = count
        self.rises = []

    def turns(self):
        turns = self.count()
        if not self.rises or turns > self.rises[-1][0]:
            self.rises.append((turns, time.monotonic()))
        return turns

    def wait_for_turns(self, at_least, session=None):
        """Waits until the log holds `at_least` turns, noting the pace on the way. Asked for two
        turns or more, the program runs turn after turn, and the wait lasts until it has seen
        one of them whole, from the rise before it to its own."""
        def logged():
            return self.turns() >= at_least and (at_least < 2 or self.gaps())
        wait_for(logged, "%d turns in the log" % at_least, seconds=60, session=session)

    def gaps(self):
        """The seconds per turn between rises of the count; the first turn, which waits for the
        program's start, is not among them."""
        return [(later_time - earlier_time) / (later - earlier)
                for (earlier, earlier_time), (later, later_time) in zip(self.rises, self.rises[1:])
                if earlier > 0]

    def turn_seconds(self):
        gaps = self.gaps()
        check(gaps, "no two turns seen to measure the pace by")
        return max(gaps)

    def holds_for_turns(self, condition, what, turns=3):
        """Checks `condition` throughout the time the program takes for `turns` turns."""
        holds_for(condition, what, turns * self.turn_seconds())


# The system calls in which a process waits for input, a signal or time, by machine.
WAITING_CALLS = {
    "x86_64": {0, 7, 23, 34, 35, 61, 230, 232, 270, 271, 281},
    "aarch64": {63, 72, 73, 101, 115, 260},
}


def waiting(pid):
    """True while the process sleeps in a system call that waits for input, a signal or time:
    it has written what it had to write and looks for nothing more to do. Reading the call needs
    the right to trace the process: a process of the same user where Yama allows it, or root."""
    try:
        with open("/proc/%d/stat" % pid) as file:
            state = file.read().rsplit(")", 1)[1].split()[0]
        with open("/proc/%d/syscall" % pid) as file:
            call = file.read().split()[0]
    except OSError:
        return False
    check(platform.machine() in WAITING_CALLS, "no waiting calls known for " + platform.machine())
    return state == "S" and call.isdigit() and int(call) in WAITING_CALLS[platform.machine()]


def woke_up(pid):
    """How many times the process has gone to sleep of its own accord so far: a program that
    waits with a timeout, over and over, counts up by one each time."""
    with open("/proc/%d/status" % pid) as file:
        for line in file:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError("no count of sleeps for process %d" % pid)


def foreground_group(pid):
    """(the process's own group, the group that has its terminal) from /proc."""
    with open("/proc/%d/stat" % pid) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return int(fields[2]), int(fields[5])


class Case:
    """One case of a script: its function and the programs it needs beyond the script's."""

    def __init__(self, function, needs):
        self.function, self.needs = function, tuple(needs)


class Cases:
    """A script's cases by name, which CMake asks for with --list and a test runs by name."""

    def __init__(self, needs=()):
        self.needs = tuple(needs)
        self.by_name = {}

    def case(self, needs=(), name=None):
        """Registers the decorated function as a case, named after it without "test_"."""
        def register(function):
            case_name = name or function.__name__.removeprefix("test_")
            check(case_name not in self.by_name, "two cases named %s" % case_name)
            self.by_name[case_name] = Case(function, needs)
            return function
        return register

    def listing(self):
        return "".join(" ".join((name,) + self.needs + case.needs) + "\n"
                       for name, case in self.by_name.items())

    def main(self, run, arguments=None):
        """`--list`, or CASE then the script's arguments: `run(function, arguments)` runs the
        case, skipped when a program it needs is missing."""
        arguments = sys.argv[1:] if arguments is None else arguments
        if arguments == ["--list"]:
            sys.stdout.write(self.listing())
            return
        if not arguments or arguments[0] not in self.by_name:
            sys.exit("usage: %s CASE ARGUMENTS...; the cases: %s" % (
                os.path.basename(sys.argv[0]), ", ".join(self.by_name)))
        name = arguments[0]
        case = self.by_name[name]
        missing = [tool for tool in self.needs + case.needs if shutil.which(tool) is None]
        if missing:
            print("skipped: needs %s" % ", ".join(missing))
            sys.exit(SKIPPED)
        status = run(case.function, arguments[1:])
        if status:
            sys.exit(status)
        print("%s: passed" % name)
